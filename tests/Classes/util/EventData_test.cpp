/*
 * Checks the event functions: who is called, in what order, with which object, and when a payload
 * is let go. Listeners write into one shared record, which the tests compare with the expected
 * sequence. Immediate dispatches call their listeners before they return, while delayed ones are
 * kept as numbered records until a timer or a call by number fires them. Dispatching with the
 * release flag hands over the caller's reference, which is dropped at the end of the frame, so
 * those tests run a stage frame before looking at the payload.
 */
#include "util/EventData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/release_pool.h"
#include "support/stage.h"

namespace {

// Records every call it gets, as "<listener>:<event>", with the object it was called with.
struct Calls {
    // Both lists get one entry per call, so the same index in each describes the same call.
    std::vector<std::string> names;
    std::vector<engine::Ref*> objects;
};

// A listener bound to one event name. It is not registered until listen() is called, so a test
// chooses the registration order independently of the order of construction.
class Listener : public engine::Ref {
public:
    Listener(Calls& calls, std::string id, std::string event) : calls_(calls), id_(std::move(id)), event_(std::move(event)) {}
    // Unregisters on destruction, so a listener that goes out of scope leaves no entry pointing at
    // it for a later dispatch.
    ~Listener() override { EventData::removeEventListener(this, event_.c_str()); }

    void listen(engine::Ref* sender = nullptr) {
        // The event functions store handlers as a member pointer of the common base type, so the
        // pointer has to be cast. That is valid because the target passed with it really is a
        // Listener.
        EventData::addEventListener(this, static_cast<EventHandler>(&Listener::onEvent), event_.c_str(), sender);
    }
    void onEvent(engine::Ref* object) {
        // The call is recorded before the listener removes itself or runs its hook, so anything
        // the hook sets off is recorded after it.
        calls_.names.push_back(id_ + ":" + event_);
        calls_.objects.push_back(object);
        if (removeSelf_) EventData::removeEventListener(this, event_.c_str());
        if (onCall_) onCall_(object);
    }

    bool removeSelf_ = false;
    std::function<void(engine::Ref*)> onCall_;

private:
    // A reference, so the record has to outlive the listener. Here it is a fixture member while
    // the listeners are locals of the tests.
    Calls& calls_;
    std::string id_;
    std::string event_;
};

// Reports its own destruction through a flag outside itself, since the object cannot be asked once
// it is gone.
class Payload : public engine::Ref {
public:
    explicit Payload(bool& destroyed) : destroyed_(destroyed) {}
    ~Payload() override { destroyed_ = true; }

private:
    bool& destroyed_;
};

class EventDataTest : public ::testing::Test {
protected:
    // A test without a stage has no frame end to empty the pool, and references left in it would
    // be dropped in the middle of a later test.
    void TearDown() override { engine::ReleasePool::getInstance().drain(); }
    Calls calls;
};

TEST_F(EventDataTest, ListenersRunInRegistrationOrderForTheirExactName) {
    Listener second(calls, "b", "ready"), first(calls, "a", "ready"), other(calls, "c", "Ready");
    second.listen();
    first.listen();
    other.listen();
    EventData::dispatchevent("ready");
    EXPECT_EQ(calls.names, (std::vector<std::string>{"b:ready", "a:ready"}));
}

// Registering twice neither doubles the calls nor has to be undone twice: one removal leaves
// nothing to call.
TEST_F(EventDataTest, IdenticalRegistrationCountsOnceAndOneRemovalClearsIt) {
    Listener listener(calls, "a", "ready");
    listener.listen();
    listener.listen();
    EventData::dispatchevent("ready");
    EXPECT_EQ(calls.names.size(), 1u);
    EventData::removeEventListener(&listener, "ready");
    EventData::dispatchevent("ready");
    EXPECT_EQ(calls.names.size(), 1u);
}

TEST_F(EventDataTest, HandlerThatRemovesItselfIsNotCalledByTheNextDispatch) {
    Listener quitter(calls, "a", "ready"), stayer(calls, "b", "ready");
    quitter.removeSelf_ = true;
    quitter.listen();
    stayer.listen();
    EventData::dispatchevent("ready");
    EventData::dispatchevent("ready");
    // In the first dispatch "a" removes itself while the listeners are being called, and "b" must
    // still get its turn. In the second only "b" is left.
    EXPECT_EQ(calls.names, (std::vector<std::string>{"a:ready", "b:ready", "b:ready"}));
}

TEST_F(EventDataTest, ListenerAddedDuringADispatchFirstHearsTheNextOne) {
    Listener late(calls, "late", "ready"), early(calls, "early", "ready");
    // The hook runs again in the second dispatch and registers "late" once more. As that is an
    // identical registration it changes nothing, and "late" is heard once there.
    early.onCall_ = [&late](engine::Ref*) { late.listen(); };
    early.listen();
    EventData::dispatchevent("ready");
    EXPECT_EQ(calls.names, (std::vector<std::string>{"early:ready"}));
    EventData::dispatchevent("ready");
    EXPECT_EQ(calls.names, (std::vector<std::string>{"early:ready", "early:ready", "late:ready"}));
}

TEST_F(EventDataTest, ListenersGetThePayloadOrTheirSenderFilterWhenThereIsNone) {
    bool destroyed = false;
    Payload sender(destroyed), payload(destroyed);
    Listener filtered(calls, "a", "ready"), open(calls, "b", "ready");
    filtered.listen(&sender);
    open.listen();
    EventData::dispatchevent("ready");
    EventData::dispatchevent("ready", &payload, false);
    EventData::dispatchevent("ready", &sender, false);
    EXPECT_EQ(calls.names, (std::vector<std::string>{"a:ready", "b:ready", "b:ready", "a:ready", "b:ready"}));
    // Without a payload both are called, the filtered one with its filter object and the open one
    // with null. With another payload the filtered one is left out. With its own sender as payload
    // both are called with that object.
    EXPECT_EQ(calls.objects, (std::vector<engine::Ref*>{&sender, nullptr, &payload, &sender, &sender}));
}

TEST_F(EventDataTest, ReleaseFlagDefersTheDispatchersReferenceToTheEndOfTheFrame) {
    struct Case {
        bool release;
        bool listenerRetains;
        bool destroyedAtFrameEnd;
    };
    // In the first case the dispatcher's reference is the last one, so the payload goes at the
    // frame end. In the second the listener's reference keeps it alive, and in the third the test
    // still holds its own.
    for (const Case& c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "release " << c.release << ", retained " << c.listenerRetains);
        test_support::Stage stage;
        bool destroyed = false;
        auto* payload = new Payload(destroyed);
        Listener keeper(calls, "a", "ready");
        engine::RefPtr<engine::Ref> kept;
        keeper.onCall_ = [&](engine::Ref* object) {
            if (c.listenerRetains) kept.reset(object);
        };
        keeper.listen();
        EventData::dispatchevent("ready", payload, c.release);
        EXPECT_FALSE(destroyed) << "alive until the frame ends";
        stage.frame();
        EXPECT_EQ(destroyed, c.destroyedAtFrameEnd);
        kept.reset();
        // A reference given away with the flag is no longer the test's to release, and in the
        // first case the object is already gone. Only without the flag does the creator's
        // reference remain.
        if (!c.release) payload->release();
        EXPECT_TRUE(destroyed);
    }
}

TEST_F(EventDataTest, NullPayloadIgnoresTheReleaseFlag) {
    Listener listener(calls, "a", "ready");
    listener.listen();
    EventData::dispatchevent("ready", nullptr, true);
    EXPECT_EQ(calls.objects, (std::vector<engine::Ref*>{nullptr}));
    // Nothing may be queued for release when there is no object, or the end of the frame would act
    // on a null pointer.
    EXPECT_EQ(engine::ReleasePool::getInstance().size(), 0u);
}

TEST_F(EventDataTest, DeferredDispatchFiresOnceAfterItsDelay) {
    test_support::Stage stage;
    Listener listener(calls, "a", "later");
    listener.listen();
    // The counter is global and never assumed to start at 0, so the test works with the
    // difference. The record made by the next call gets before + 1.
    const int before = eventid;
    EventData::dispatcheventDelay(30.f, "later", nullptr, true);
    const int record = eventid;
    EXPECT_EQ(record, before + 1);
    EXPECT_EQ(envenNameMap[record], "later");
    stage.runUntil(29.9);
    EXPECT_TRUE(calls.names.empty());
    stage.runUntil(30.1);
    EXPECT_EQ(calls.names.size(), 1u);
    // The record has fired already, so asking for it by number must do nothing. Running on to 60
    // gives a repeating timer the time to fire again.
    EventData::dispatcheventByID(record);
    stage.runUntil(60);
    EXPECT_EQ(calls.names.size(), 1u);
    // Looked up with count(), since the index operator would create the missing entry.
    EXPECT_EQ(envenNameMap.count(record), 0u);
}

TEST_F(EventDataTest, RisingDelaysFireInTheOrderOfTheirDelays) {
    test_support::Stage stage;
    Listener listener(calls, "a", "sdk_payComplete");
    listener.listen();
    // Dispatched out of order; each payload names its delay.
    const std::vector<float> delays{0.5f, 3.f, 1.f, 10.f, 2.f, 30.f, 5.f, 60.f};
    std::vector<engine::RefPtr<engine::Ref>> payloads;
    bool destroyed = false;
    for (float delay : delays) {
        auto* payload = new Payload(destroyed);
        payloads.emplace_back(payload);
        // The smart pointer holds a reference of its own by now, so the one from creation is given
        // back. The list then keeps the payloads alive, and the addresses compared below stay
        // unique.
        payload->release();
        EventData::dispatcheventDelay(delay, "sdk_payComplete", payload, false);
    }
    stage.runUntil(61);
    ASSERT_EQ(calls.objects.size(), delays.size());
    std::vector<float> firedDelays;
    for (engine::Ref* object : calls.objects) {
        for (std::size_t i = 0; i < payloads.size(); ++i) {
            // Turns each received object back into the delay it was sent with. The result has to
            // be 0.5, 1, 2, 3, 5, 10, 30, 60.
            if (payloads[i].get() == object) firedDelays.push_back(delays[i]);
        }
    }
    std::vector<float> sorted = delays;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(firedDelays, sorted);
}

TEST_F(EventDataTest, DispatchByIdFiresARecordOnceAndGivesUpAReleasedPayload) {
    test_support::Stage stage;
    Listener listener(calls, "a", "now");
    listener.listen();
    bool destroyed = false;
    auto* payload = new Payload(destroyed);
    EventData::dispatcheventDelay(100.f, "now", payload, true);
    const int record = eventid;
    // Fires at once although 100 seconds are left. The second call finds the record used up, so
    // one object is recorded.
    EventData::dispatcheventByID(record);
    EventData::dispatcheventByID(record);
    EXPECT_EQ(calls.objects, (std::vector<engine::Ref*>{payload}));
    // The release flag was set, so the payload lives through the dispatch and goes at the end of
    // this frame.
    stage.frame();
    EXPECT_TRUE(destroyed);
    stage.runUntil(101);
    EXPECT_EQ(calls.objects.size(), 1u) << "the timer finds its record cleared";
}

TEST_F(EventDataTest, RecordWithoutANameFiresNothingButReleasesItsPayload) {
    test_support::Stage stage;
    // Registered under the same name as the record, so an event that did go out would be recorded.
    Listener listener(calls, "a", "");
    listener.listen();
    bool destroyed = false;
    EventData::dispatcheventDelay(0.f, "", new Payload(destroyed), true);
    // Leaves time for the zero delay to run out and for the deferred release to follow. The
    // payload must be freed although nobody was called.
    stage.frames(2);
    EXPECT_TRUE(calls.names.empty());
    EXPECT_TRUE(destroyed);
}

}  // namespace

// The script side of the event bus: "respondEvent" after the native listeners, with the
// text of a JsonObject payload.
#include "util/EventData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/base/ref.h"
#include "util/json/JsonObject.h"
#include "Classes_lua/lua_host_fixture.h"

namespace {

using test_support::LuaHostTest;

// What happened, in order: native listener calls and respondEvent calls as Lua saw them.
std::vector<std::string> happenings;

// Scripts call this as note(text). It returns 0 because it leaves no results for Lua, and
// luaL_checkstring raises a Lua error if the argument is not a string or number.
int noteFromLua(lua_State* L) {
    happenings.push_back(std::string("lua ") + luaL_checkstring(L, 1));
    return 0;
}

// Registers itself when built and removes itself when destroyed, so a listener on a test's stack
// hears events exactly as long as it is in scope. The cast to EventHandler ties the signature of
// onEvent to a single engine::Ref pointer.
class NativeListener : public engine::Ref {
public:
    explicit NativeListener(const char* event) : event_(event) {
        EventData::addEventListener(this, static_cast<EventHandler>(&NativeListener::onEvent), event, nullptr);
    }
    // event_ is the object's own copy of the name, so removal uses the same name as registration
    // even if the caller's text is gone by then.
    ~NativeListener() override { EventData::removeEventListener(this, event_.c_str()); }
    void onEvent(engine::Ref*) { happenings.push_back("native " + event_); }

private:
    std::string event_;
};

// A payload that is a Ref but no JsonObject, used to show that such a payload has no text for the
// scripts.
class Payload : public engine::Ref {};

class EventsInScripts : public LuaHostTest {
protected:
    // happenings is shared by all tests here and must start empty. respondEvent reports the
    // argument count first and then each argument, parted by '|', so a trailing nil would differ
    // from a missing argument. The event "loaded" alone is noted as "lua 1|loaded".
    void SetUp() override {
        LuaHostTest::SetUp();
        happenings.clear();
        lua_register(L, "note", noteFromLua);
        run(R"(
          function respondEvent(...)
            local parts = { tostring(select('#', ...)) }
            for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
            note(table.concat(parts, '|'))
          end)");
    }
};

TEST_F(EventsInScripts, ScriptsHearAnEventAfterItsNativeListeners) {
    NativeListener listener("gameinfo_login");
    EventData::dispatchevent("gameinfo_login");
    EXPECT_EQ(happenings, (std::vector<std::string>{"native gameinfo_login", "lua 1|gameinfo_login"}));
}

// The text must reach Lua exactly as it was set, including the space after the comma, which
// parsing and writing it again could change. The other payload and the null one both leave
// respondEvent with just the name.
TEST_F(EventsInScripts, JsonPayloadTravelsAsItsTextOtherPayloadsDoNot) {
    JsonObject* json = JsonObject::create();
    json->setInfo(std::string("{\"tag\":\"icon\", \"ok\":true}"));
    Payload other;
    EventData::dispatchevent("loaded", json, false);
    EventData::dispatchevent("loaded", &other, false);
    EventData::dispatchevent("loaded", nullptr, true);
    EXPECT_EQ(happenings, (std::vector<std::string>{"lua 2|loaded|{\"tag\":\"icon\", \"ok\":true}", "lua 1|loaded",
                                                    "lua 1|loaded"}));
}

TEST_F(EventsInScripts, MissingRespondEventIsLoggedAfterTheListenersRan) {
    // The function is removed after the fixture defined it. The native listener must still run,
    // and the missing function ends as one log line, not as a failed dispatch.
    run("respondEvent = nil");
    NativeListener listener("tryLinkAgain");
    EventData::dispatchevent("tryLinkAgain");
    EXPECT_EQ(happenings, std::vector<std::string>{"native tryLinkAgain"});
    EXPECT_EQ(luaErrors(), std::vector<std::string>{"[LUA ERROR] name 'respondEvent' does not represent a Lua function"});
}

TEST_F(EventsInScripts, EventRaisedByAScriptFromRespondEventRunsNested) {
    NativeListener first("first"), second("second");
    // The lambda captures nothing, so it converts to the plain function pointer that lua_register
    // needs.
    lua_register(L, "dispatchSecond", [](lua_State*) {
        EventData::dispatchevent("second");
        return 0;
    });
    // The old function is kept in a local because the new one replaces the global of the same
    // name. The test on the name ends the recursion: "second" comes back through this function but
    // dispatches nothing more.
    run(R"(
      local plain = respondEvent
      function respondEvent(name, ...)
        plain(name, ...)
        if name == 'first' then dispatchSecond() end
      end)");
    EventData::dispatchevent("first");
    // The inner event runs through both its native and its script side while the outer
    // respondEvent call is still active. It is neither queued nor dropped.
    EXPECT_EQ(happenings, (std::vector<std::string>{"native first", "lua 1|first", "native second", "lua 1|second"}));
}

}  // namespace

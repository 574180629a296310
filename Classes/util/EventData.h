// The core's named-event bus. Native objects register a member function for an event
// name; a dispatch reaches the native listeners first (through the engine's notification
// centre) and then, once the script host exists, the scripts' "respondEvent". A dispatch
// may be deferred: it is recorded under a number and fired by a one-shot timer.
//
// Payloads are engine objects; a JsonObject payload also reaches the scripts as its text.
// With the release flag set, the bus takes over one reference to the payload from the
// dispatcher and gives it up, as a deferred release, after the dispatch.
//
// Registrations do not keep their target alive: a target removes them before it dies.
// Main thread only; the record maps take no lock.
#pragma once

#include <map>
#include <string>

namespace engine {
class Ref;
}

// A listener: a member function of the target taking the posted object. Pass a member
// of a class derived from engine::Ref with static_cast<EventHandler>(&Derived::member).
using EventHandler = void (engine::Ref::*)(engine::Ref*);

// Deferred-event records, keyed by record number.
extern int eventid;                                  // last record number given out; 0 at load
extern std::map<int, std::string> envenNameMap;      // event name
extern std::map<int, engine::Ref*> envenObjMap;      // payload (may be null)
extern std::map<int, bool> envenAutoMap;             // release flag

class EventData {
public:
    virtual ~EventData() = default;

    // Registering an identical (target, name, sender) again changes nothing.
    static void addEventListener(engine::Ref* target, EventHandler handler, const char* name,
                                 engine::Ref* sender);
    // Removes the first registration of target for name.
    static void removeEventListener(engine::Ref* target, const char* name);

    static void dispatchevent(const char* name);
    // With a null object this is dispatchevent(name) and the flag is ignored.
    static void dispatchevent(const char* name, engine::Ref* object, bool release);
    // Records the event and fires it, on the main thread, delay seconds from now.
    static void dispatcheventDelay(float delay, const char* name, engine::Ref* object, bool release);
    // Fires a recorded event now and clears its record; an empty record does nothing.
    static void dispatcheventByID(int id);
};

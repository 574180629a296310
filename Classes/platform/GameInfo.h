// The game info store: the core's shared blackboard for facts that come from outside the
// scripts (the platform SDK's state, the account strings handed over at login, the device
// id, the sales channel) and for a few values the updater decides. Three in-memory
// dictionaries, ordered by byte-wise key comparison:
//   - integers, whose keys and values are both held as private base32 text (the key's
//     whole length; the value's "%d" form), so no plain number sits in process memory;
//   - texts;
//   - flags, which double as a mailbox: once per frame every raised flag is lowered and
//     turned into the event "gameinfo_" + key on the event bus.
// Reading a key that was never set adds it with its default (0, "", false).
//
// The store also forwards the SDK operations the scripts start to the platform side and
// listens to "gameinfo_payComplete" (the charge-info request and eight deferred
// "sdk_payComplete" events) and "gameinfo_restartGame" (asks the platform to restart).
//
// Nothing is persisted. Main thread only: platform callbacks that arrive on another thread
// are handed to the main thread before they reach the store.
#pragma once

#include <map>
#include <string>

#include "engine/base/ref.h"

class GameInfo : public engine::Ref {
public:
    // Created on first call: empty dictionaries, the two listeners and the per-frame poll.
    static GameInfo* getInstance();
    // Drops the store, its listeners and its poll; the next getInstance starts empty.
    // The game never does this; hosts and tests that start over do.
    static void destroyInstance();

    // replace false adds value to the current one (32-bit wrap-around) and stores the sum.
    void setIntValueDic(std::string key, int value, bool replace);
    int getIntValueDic(std::string key);
    void setStringValueDic(std::string key, std::string value);
    std::string getStringValueDic(std::string key);
    void setBoolValueDic(std::string key, bool value);
    bool getBoolValueDic(std::string key);

    // SDK operations, passed through unchanged to the platform side; what the values mean
    // is the platform side's and the scripts' affair.
    void login();
    void logout();
    void showAccountCenter();
    void pay(int value1, std::string value2, std::string value3, std::string value4, int value5, int value6,
             std::string value7, int value8);
    // Sends the seven values and then the text "create_time" as an eighth.
    void submitExtraData(int value1, std::string value2, std::string value3, std::string value4, int value5,
                         std::string value6, int value7);

    // Listener of "gameinfo_payComplete": the charge-info request, then "sdk_payComplete"
    // 30, 60, 120, 180, 240, 300, 400 and 500 seconds later.
    void payCompleteBySdk(engine::Ref* sender);
    // Queues the charge-info request (no indicator, GET).
    void payComplete(engine::Ref* sender);
    // Listener of "gameinfo_restartGame".
    void restartApp(engine::Ref* sender);

private:
    GameInfo();
    ~GameInfo() override;
    // Lowers every raised flag, in key order, and dispatches its event.
    void pollFlags();

    std::map<std::string, std::string> intDic_;     // private base32 key -> private base32 "%d"
    std::map<std::string, std::string> stringDic_;
    std::map<std::string, bool> boolDic_;
};

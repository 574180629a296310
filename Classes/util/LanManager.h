// The config table ("config/config.xml") and the language table of the current language
// ("config/language_" + code + ".xml"), both loaded on first use and looked up by key.
// Only the language table is ever reloaded: the config table names the manifest server,
// and a downloaded config with a wrong address must never cut the client off from the
// fix. Main thread only.
#pragma once

#include <string>
#include "engine/base/ref.h"

class MyXmlParser;

// The language code; "zh" until the manager reads it from the config table.
extern std::string app_language;

class LanManager : private engine::Ref {
public:
    static LanManager* getInstance();
    // Destroys the manager; the next getInstance loads both tables afresh. The game never
    // does this while it runs; hosts and tests that start over do.
    static void destroyInstance();

    // Texts owned by the table, valid until the table is replaced; "" for an absent key.
    const char* getMyTextByName(const char* name) const;
    const char* getMyConfigTextByName(const char* name) const;
    // A text the core shows the player in a dialog or on the loading screen. A key absent
    // from the language table is logged with the file it is missing from and taken from
    // the packaged table instead: a downloaded table made before the core gained a text
    // (the storage prompt's) must not leave the player an empty title, message or button.
    const char* getDialogTextByName(const char* name) const;
    // Reloads the language table for the current app_language.
    void resetXML();
    // Reloads the language table when the version map now names another file for it than
    // the one it was read from (the map is loaded after the first look-up).
    void followVersionMap();

private:
    LanManager();
    ~LanManager() override;
    // The local name of the current language's table, as the version map gives it now.
    static std::string languageFileName();

    // The packaged copy of the current language's table, read on the first dialog text the
    // language table lacks; the language table itself when that is the packaged copy.
    const MyXmlParser* packagedLanguage() const;

    std::string languageFile_;  // the local name the language table was read from
    MyXmlParser* languageParser_ = nullptr;
    mutable MyXmlParser* packagedParser_ = nullptr;  // owned; null until first needed
    MyXmlParser* configParser_ = nullptr;
};

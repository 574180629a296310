/*
 * Checks how the text tables are found, loaded and replaced. The first getInstance() reads the
 * config table, takes the language from it and then loads the table for that language, so a test
 * must write its files and set the version map before that call. A version map can send either
 * look-up to a differently named file. After that only the language table can change, through
 * resetXML() or followVersionMap(), while the config table stays as first read.
 */
#include "util/LanManager.h"

#include <gtest/gtest.h>

#include "GameVersion.h"
#include "engine/platform/file_utils.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// Each test works in its own sandbox with a packaged and a writable side, and writes only the
// tables it needs. Reading a key back tells which file was used, because the competing files hold
// different texts.
class LanManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        LanManager::destroyInstance();  // a manager another test made would hold its tables
        // Points the search at this test's writable directory, whose files win over packaged ones
        // of the same name, as the reset test relies on.
        engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});
    }
    void TearDown() override {
        LanManager::destroyInstance();
        // These globals outlive the manager. Left as they are, the language or version map of one
        // test would decide which file the next one opens.
        app_language = "zh";
        versionDic = Json::Value();
    }
    test_support::FileSandbox sandbox;
};

TEST_F(LanManagerTest, LanguageComesFromTheConfigTable) {
    sandbox.packaged().write("config/config.xml", "<config><app_language>en</app_language><serverUrl>http://h/</serverUrl></config>");
    // Present so that staying with the language the fixture leaves behind would show up as "zh"
    // instead of "OK".
    sandbox.packaged().write("config/language_zh.xml", "<t><btnText_sure>zh</btnText_sure></t>");
    sandbox.packaged().write("config/language_en.xml", "<t><btnText_sure>OK</btnText_sure><btnText_sure>Again</btnText_sure></t>");
    LanManager* manager = LanManager::getInstance();
    EXPECT_EQ(app_language, "en");
    // The table has this key twice, and the first entry counts: "OK", not "Again".
    EXPECT_STREQ(manager->getMyTextByName("btnText_sure"), "OK");
    EXPECT_STREQ(manager->getMyConfigTextByName("serverUrl"), "http://h/");
    // An absent key gives an empty string and not a null pointer, so the result can be used as
    // text without a check.
    EXPECT_STREQ(manager->getMyTextByName("absent"), "");
    EXPECT_STREQ(manager->getMyConfigTextByName("absent"), "");
    EXPECT_EQ(LanManager::getInstance(), manager);
}

// A downloaded table older than a text the core shows (here error_storage) leaves the
// packaged text to fill in; what neither table has stays empty.
TEST_F(LanManagerTest, ADialogTextMissingFromTheLanguageTableIsLoggedAndTakenFromThePackage) {
    Json::Value map(Json::objectValue);
    // The mapped value replaces the base name while folder and extension stay, so
    // config/language_en.xml is read from config/e1.xml.
    map["config/language_en.xml"] = "e1";
    GameVersion::setResMap(map);
    sandbox.packaged().write("config/config.xml", "<c><app_language>en</app_language></c>");
    sandbox.packaged().write("config/language_en.xml", "<t><error_cue>Old</error_cue><error_storage>Full</error_storage></t>");
    sandbox.writable().write("config/e1.xml", "<t><error_cue>Network</error_cue><empty></empty></t>");
    test_support::LogCapture log;
    LanManager* manager = LanManager::getInstance();
    EXPECT_STREQ(manager->getDialogTextByName("error_cue"), "Network");
    // A text found in the downloaded table is used without a log line, even though the package has
    // a different one.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_STREQ(manager->getDialogTextByName("error_storage"), "Full");
    EXPECT_STREQ(manager->getDialogTextByName("error_reTry"), "");
    // An element without text is treated like a missing one: it is logged and looked for in the
    // package, which has none either.
    EXPECT_STREQ(manager->getDialogTextByName("empty"), "");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "LANG: the dialog text \"error_storage\" is missing from config/e1.xml",
                               "LANG: the dialog text \"error_reTry\" is missing from config/e1.xml",
                               "LANG: the dialog text \"empty\" is missing from config/e1.xml"}));
    // Other look-ups stay silent about absent keys.
    log.clear();
    EXPECT_STREQ(manager->getMyTextByName("error_reTry"), "");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(LanManagerTest, TablesAreFoundThroughTheVersionMap) {
    Json::Value map(Json::objectValue);
    // The config table goes through the map as well. c0.xml names the language fr, which leads to
    // config/language_fr.xml and from there, through the second entry, to f0.xml.
    map["config/config.xml"] = "c0";
    map["config/language_fr.xml"] = "f0";
    GameVersion::setResMap(map);
    sandbox.writable().write("config/c0.xml", "<c><app_language>fr</app_language></c>");
    sandbox.writable().write("config/f0.xml", "<t><loading_title_1>Chargement</loading_title_1></t>");
    EXPECT_STREQ(LanManager::getInstance()->getMyTextByName("loading_title_1"), "Chargement");
}

TEST_F(LanManagerTest, MissingLanguageKeyLooksForTheBareName) {
    sandbox.packaged().write("config/config.xml", "<c><use_sdk>1</use_sdk></c>");
    sandbox.packaged().write("config/language_.xml", "<t><error_cue>bare</error_cue></t>");
    EXPECT_STREQ(LanManager::getInstance()->getMyTextByName("error_cue"), "bare");
    // A config table without the language key clears the previous setting instead of keeping it,
    // which is why the file name ends right after the underscore.
    EXPECT_EQ(app_language, "");
}

TEST_F(LanManagerTest, ResetXmlReloadsOnlyTheLanguageTable) {
    sandbox.packaged().write("config/config.xml", "<c><app_language>en</app_language><app_ver>3</app_ver></c>");
    sandbox.packaged().write("config/language_en.xml", "<t><error_reTry>Retry</error_reTry></t>");
    LanManager* manager = LanManager::getInstance();
    sandbox.writable().write("config/language_en.xml", "<t><error_reTry>Try again</error_reTry></t>");
    // This version has no app_language and a different app_ver. Had the reset read it, the check
    // below would give 4, and the language look-up would go to another file.
    sandbox.writable().write("config/config.xml", "<c><app_ver>4</app_ver></c>");
    manager->resetXML();
    EXPECT_STREQ(manager->getMyTextByName("error_reTry"), "Try again");
    EXPECT_STREQ(manager->getMyConfigTextByName("app_ver"), "3");
}

TEST_F(LanManagerTest, TheLanguageTableFollowsAVersionMapLoadedAfterTheFirstLookUp) {
    sandbox.packaged().write("config/config.xml", "<c><app_language>en</app_language><serverUrl>packaged</serverUrl></c>");
    sandbox.packaged().write("config/language_en.xml", "<t><loading_title_1>Checking</loading_title_1></t>");
    sandbox.writable().write("config/l1.xml", "<t><loading_title_1>Downloaded</loading_title_1></t>");
    sandbox.writable().write("config/c1.xml", "<c><app_language>en</app_language><serverUrl>downloaded</serverUrl></c>");
    LanManager* manager = LanManager::getInstance();
    // No version map is set yet, so the language table's file is still the one already loaded.
    manager->followVersionMap();  // the same file as before: the table stays
    EXPECT_STREQ(manager->getMyTextByName("loading_title_1"), "Checking");

    // Both tables get a mapped file now, at a time when the manager already holds the packaged
    // ones.
    Json::Value map(Json::objectValue);
    map["config/language_en.xml"] = "l1";
    map["config/config.xml"] = "c1";
    GameVersion::setResMap(map);
    manager->followVersionMap();
    EXPECT_STREQ(manager->getMyTextByName("loading_title_1"), "Downloaded");
    // Only the language table moved to its mapped file. The config table keeps the values of its
    // first load, although the map names a new file for it too.
    EXPECT_STREQ(manager->getMyConfigTextByName("serverUrl"), "packaged");
}

}  // namespace

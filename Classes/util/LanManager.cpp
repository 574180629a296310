/*
 * Keeps a config table and a language table behind one object made on first use, and answers text
 * look-ups by key. The constructor reads the config first, takes the language code from it, then
 * loads the language table which that code names. A changed code or version map takes effect
 * through resetXML or followVersionMap. Dialog texts missing from the language table come from the
 * packaged one, opened on demand.
 */
#include "util/LanManager.h"

#include "GameVersion.h"
#include "engine/base/log.h"
#include "engine/base/ref_string.h"
#include "util/MyXmlParser.h"

std::string app_language = "zh";

namespace {

LanManager* instance = nullptr;
const char* const kLogTag = "lang";

const char* lookUp(const MyXmlParser* parser, const char* name) {
    if (!parser || !name) return "";
    auto* value = static_cast<engine::RefString*>(parser->getData()->objectForKey(name));
    return value ? value->getCString() : "";
}

}  // namespace

LanManager* LanManager::getInstance() {
    if (!instance) instance = new LanManager();
    return instance;
}

void LanManager::destroyInstance() {
    if (instance) instance->release();
}

LanManager::LanManager() {
    configParser_ = MyXmlParser::create(GameVersion::getResNameByName("config/config.xml").c_str());
    // Needs configParser_ loaded and must precede resetXML, which builds the file name from
    // app_language.
    app_language = getMyConfigTextByName("app_language");
    resetXML();
}

LanManager::~LanManager() {
    // Without this the next getInstance would hand out the destroyed object.
    instance = nullptr;
    delete languageParser_;
    delete packagedParser_;
    delete configParser_;
}

std::string LanManager::languageFileName() {
    return GameVersion::getResNameByName("config/language_" + app_language + ".xml");
}

const char* LanManager::getMyTextByName(const char* name) const { return lookUp(languageParser_, name); }

const char* LanManager::getDialogTextByName(const char* name) const {
    const char* text = lookUp(languageParser_, name);
    if (*text) return text;
    engine::logAt(engine::LogLevel::Warning, kLogTag, "LANG: the dialog text \"%s\" is missing from %s",
                  name ? name : "", languageFile_.c_str());
    return lookUp(packagedLanguage(), name);
}

const MyXmlParser* LanManager::packagedLanguage() const {
    const std::string packagedFile = "config/language_" + app_language + ".xml";
    // Equal names mean there is no second table to try, so the repeated look-up ends in "" again.
    if (languageFile_ == packagedFile) return languageParser_;
    if (!packagedParser_) packagedParser_ = MyXmlParser::create(packagedFile.c_str());
    return packagedParser_;
}

const char* LanManager::getMyConfigTextByName(const char* name) const { return lookUp(configParser_, name); }

void LanManager::resetXML() {
    delete languageParser_;
    languageParser_ = nullptr;
    // Read for the former language; if kept, it would go on supplying that language's dialog
    // texts.
    delete packagedParser_;
    packagedParser_ = nullptr;
    languageFile_ = languageFileName();
    languageParser_ = MyXmlParser::create(languageFile_.c_str());
}

void LanManager::followVersionMap() {
    // An unchanged name skips the reload, so texts already handed out stay valid.
    if (languageFileName() != languageFile_) resetXML();
}

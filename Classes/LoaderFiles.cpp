/*
 * Loads and saves the updater's lists as JSON, and deletes the files they name. Deleting a whole
 * list goes name by name through removeDownloaded, so the acceptName check covers every entry and
 * one refused name does not stop the rest. The helpers that take a JSON value test its type first,
 * because a list that could not be read is the integer -1, not an object.
 */
#include "LoaderFiles.h"

#include <cstdio>

#include "GameVersion.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "util/AtomicFile.h"
#include "util/RelativePath.h"
#include "util/TransformType.h"
#include "util/base64/MD5.h"
#include "util/json/JsonUtil.h"

namespace loader_files {

const char* const kPackagedList = "resList/localRes.myData";
const char* const kStoredList = "resList/res.myData";
const char* const kJournal = "dowmloadList.myData";

Json::Value readList(const char* name) {
    return JsonUtil::JsonFromJsonStr(JsonUtil::ParseJsonFromFile(name, true).c_str());
}

bool saveList(const char* name, const Json::Value& value) {
    // saveJsonFile returns 0 on success, so the test must not be read as a boolean.
    if (JsonUtil::saveJsonFile(name, JsonUtil::JsonToJsonStr(value)) == 0) return true;
    engine::log("LoaderManager: could not write %s", name);
    return false;
}

bool acceptName(const std::string& localName) {
    if (isSafeRelativePath(localName)) return true;
    engine::log("LoaderManager: refused the unsafe resource name \"%s\"", localName.c_str());
    return false;
}

void removeDownloaded(const std::string& localName) {
    if (!acceptName(localName)) return;
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + localName;
    std::remove(path.c_str());
}

void removeDownloadsOf(const Json::Value& content, bool skipEmptyVersions) {
    if (!content.isObject()) return;
    for (const std::string& name : content.getMemberNames()) {
        const std::string version = TransformType::JsonToStr(content[name]);
        if (version.empty() && skipEmptyVersions) continue;
        removeDownloaded(GameVersion::getResNameByName(name, version, true));
    }
}

bool storedCopyHasDigest(const std::string& localName, const std::string& version) {
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string path = files.getWritablePath() + localName;
    // The existence test comes first, so a missing file is never read or hashed. The digests are
    // compared as exact text, letter case included.
    return files.isFileExist(path) && md5(files.getDataFromFile(path)) == version;
}

// Keys are walked in the copy that getMemberNames returns, so removing members inside the loop
// does not disturb it.
void dropJournalEntriesOf(Json::Value& journal, const std::string& name) {
    if (!journal.isObject()) return;
    // Entries are named version + "_" + name; versions (digests) hold no underscore.
    for (const std::string& key : journal.getMemberNames()) {
        // The first underscore is the separator, since the name may hold more: "ab12_ui_main.png"
        // splits at index 4, and the text from index 5, "ui_main.png", is compared whole with
        // name.
        const std::string::size_type underscore = key.find('_');
        if (underscore != std::string::npos && key.compare(underscore + 1, std::string::npos, name) == 0)
            journal.removeMember(key);
    }
}

void removeInterruptedWrites(bool inFlight) {
    atomic_file::removeLeftovers(engine::FileUtils::getInstance().getWritablePath(),
                                 inFlight ? atomic_file::LeftoversOf::OtherProcesses : atomic_file::LeftoversOf::AnyProcess);
}

void emptyList(Json::Value& list) {
    // JsonCpp's clear() accepts only null, arrays and objects, so the -1 of a failed read must not
    // reach it.
    if (list.isObject() || list.isNull()) list.clear();
}

// The result refers into value, so it must not be used after value is changed or destroyed. The
// fallback is static, so a reference to it stays valid after the return.
const Json::Value& memberOf(const Json::Value& value, const char* key) {
    static const Json::Value absent;
    if (!value.isObject()) return absent;
    const Json::Value* member = value.find(key, key + std::char_traits<char>::length(key));
    return member ? *member : absent;
}

}  // namespace loader_files

#include "hosts/desktop/kill/writable_checks.h"

#include <filesystem>
#include <set>

#include "GameVersion.h"
#include "hosts/desktop/kill/whole_file.h"
#include "util/base64/MD5.h"
#include "util/base64/MyBase64.h"
#include "util/json/JsonUtil.h"

namespace kill_test {

const char* const kJournalName = "dowmloadList.myData";
const char* const kStoredListName = "resList/res.myData";

namespace {

std::string localName(const std::string& name, const std::string& version) {
    return GameVersion::getResNameByName(name, version, true);
}

}  // namespace

std::optional<Json::Value> readStoredJson(const std::string& path) {
    const std::optional<std::string> text = readWholeFile(path);
    if (!text) return std::nullopt;
    const std::string json = base32_decode(reinterpret_cast<const unsigned char*>(text->data()),
                                           static_cast<int>(text->size()), kBase32Private);
    return JsonUtil::JsonFromJsonStr(json.c_str());
}

std::vector<std::string> journalFaults(const std::string& writable, const Versions& set) {
    const std::optional<Json::Value> journal = readStoredJson(writable + kJournalName);
    if (!journal || journal->isNull()) return {};
    if (!journal->isObject()) return {"the journal does not decode"};
    std::vector<std::string> faults;
    for (const std::string& entry : journal->getMemberNames()) {
        // Entry names are version + "_" + logical name, and versions hold no "_".
        const auto underscore = entry.find('_');
        const std::string version = underscore == std::string::npos ? "" : entry.substr(0, underscore);
        const std::string name = underscore == std::string::npos ? entry : entry.substr(underscore + 1);
        const auto listed = set.find(name);
        if (listed == set.end() || listed->second != version) {
            faults.push_back("the journal names " + entry + ", which the set does not have");
            continue;
        }
        const std::optional<std::string> bytes = readWholeFile(writable + localName(name, version));
        if (!bytes) faults.push_back("journalled " + name + " is not on disk");
        else if (md5(*bytes) != version) faults.push_back("journalled " + name + " has the digest " + md5(*bytes));
        else if (!(*journal)[entry].isIntegral() || (*journal)[entry].asLargestInt() != static_cast<long long>(bytes->size()))
            faults.push_back("journalled " + name + " has the byte count " + (*journal)[entry].toStyledString());
    }
    return faults;
}

std::vector<std::string> finalNameFaults(const std::string& writable, const Versions& set, bool allPresent) {
    std::vector<std::string> faults;
    for (const auto& [name, version] : set) {
        const std::string local = localName(name, version);
        const std::optional<std::string> bytes = readWholeFile(writable + local);
        if (!bytes) {
            if (allPresent) faults.push_back(local + " is missing");
        } else if (md5(*bytes) != version) {
            faults.push_back(local + " has the digest " + md5(*bytes) + " instead of " + version);
        }
    }
    return faults;
}

std::vector<std::string> strayFiles(const std::string& writable, const Versions& set) {
    std::set<std::string> expected = {kJournalName, kStoredListName};
    for (const auto& [name, version] : set) expected.insert(localName(name, version));
    std::vector<std::string> strays;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(writable, error)) {
        if (entry.is_directory(error)) continue;
        const std::string relative = std::filesystem::relative(entry.path(), writable, error).string();
        if (!expected.count(relative)) strays.push_back(relative);
    }
    return strays;
}

bool isInterruptedWriteTemporary(const std::string& name) { return name.find(".tmp-") != std::string::npos; }

}  // namespace kill_test

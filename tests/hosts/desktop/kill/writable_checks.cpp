/*
 * Judges what a killed or finished update left on disk against set_, the map of logical names to
 * MD5 versions. The journal is decoded through readStoredJson; downloaded files are found under
 * the local name GameVersion gives them and compared through digestOf, whose cache both fault
 * checks share. Faults come back as messages, so an empty vector means none were found.
 */
#include "hosts/desktop/kill/writable_checks.h"

#include <filesystem>
#include <set>
#include <sys/stat.h>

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

// Nothing is returned when the file cannot be opened; callers test the type of the value
// themselves to notice content that is not an object.
std::optional<Json::Value> readStoredJson(const std::string& path) {
    const std::optional<std::string> text = readWholeFile(path);
    if (!text) return std::nullopt;
    const std::string json = base32_decode(reinterpret_cast<const unsigned char*>(text->data()),
                                           static_cast<int>(text->size()), kBase32Private);
    return JsonUtil::JsonFromJsonStr(json.c_str());
}

JournalEntries::JournalEntries(const std::string& writable)
    : journal_(readStoredJson(writable + kJournalName).value_or(Json::Value())) {}

bool JournalEntries::has(const std::string& name, const std::string& version) const {
    return journal_.isObject() && journal_.isMember(version + "_" + name);
}

const WritableDirectory::Digest* WritableDirectory::digestOf(const std::string& local) {
    const std::string path = writable_ + local;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return nullptr;
    const long long changed = status.st_ctim.tv_sec * 1000000000LL + status.st_ctim.tv_nsec;
    Digest& digest = digests_[local];
    // Hashes again only when inode, size or change time differ from the cached ones, which spares
    // reading the whole set after every kill. A new file renamed over the old one shows another
    // inode even at equal size.
    if (digest.md5.empty() || digest.inode != status.st_ino || digest.size != status.st_size ||
        digest.changedNanoseconds != changed) {
        const std::optional<std::string> bytes = readWholeFile(path);
        if (!bytes) return nullptr;
        digest = {status.st_ino, static_cast<off_t>(bytes->size()), changed, md5(*bytes)};
    }
    return &digest;
}

std::vector<std::string> WritableDirectory::journalFaults() {
    const std::optional<Json::Value> journal = readStoredJson(writable_ + kJournalName);
    // A kill before the first journal write leaves no journal, and that is no fault.
    if (!journal || journal->isNull()) return {};
    if (!journal->isObject()) return {"the journal does not decode"};
    std::vector<std::string> faults;
    for (const std::string& entry : journal->getMemberNames()) {
        // Entry names are version + "_" + logical name, and versions hold no "_".
        const auto underscore = entry.find('_');
        // "ab12_ui/icons/icon_007.png" splits at the first underscore into version "ab12" and name
        // "ui/icons/icon_007.png". An entry without an underscore gets an empty version and fails
        // the lookup below.
        const std::string version = underscore == std::string::npos ? "" : entry.substr(0, underscore);
        const std::string name = underscore == std::string::npos ? entry : entry.substr(underscore + 1);
        const auto listed = set_.find(name);
        if (listed == set_.end() || listed->second != version) {
            faults.push_back("the journal names " + entry + ", which the set does not have");
            continue;
        }
        const Json::Value& bytes = (*journal)[entry];
        const Digest* digest = digestOf(localName(name, version));
        if (!digest) faults.push_back("journalled " + name + " is not on disk");
        else if (digest->md5 != version) faults.push_back("journalled " + name + " has the digest " + digest->md5);
        else if (!bytes.isIntegral() || bytes.asLargestInt() != static_cast<long long>(digest->size))
            faults.push_back("journalled " + name + " has the byte count " + bytes.toStyledString());
    }
    return faults;
}

std::vector<std::string> WritableDirectory::finalNameFaults(bool allPresent) {
    std::vector<std::string> faults;
    for (const auto& [name, version] : set_) {
        const std::string local = localName(name, version);
        const Digest* digest = digestOf(local);
        // After a kill a file may simply not have arrived yet, so absence counts only when the
        // caller expects a complete update; wrong bytes count either way.
        if (!digest) {
            if (allPresent) faults.push_back(local + " is missing");
        } else if (digest->md5 != version) {
            faults.push_back(local + " has the digest " + digest->md5 + " instead of " + version);
        }
    }
    return faults;
}

std::vector<std::string> WritableDirectory::strayFiles() const {
    // A missing file is not reported here, while a leftover temporary is, because its name is not
    // among the expected ones.
    std::set<std::string> expected = {kJournalName, kStoredListName};
    for (const auto& [name, version] : set_) expected.insert(localName(name, version));
    std::vector<std::string> strays;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(writable_, error)) {
        if (entry.is_directory(error)) continue;
        const std::string relative = std::filesystem::relative(entry.path(), writable_, error).string();
        if (!expected.count(relative)) strays.push_back(relative);
    }
    return strays;
}

// The marker may stand anywhere in the path; the test tells the journal's and the list's
// temporaries from the rest by how the path begins.
bool isInterruptedWriteTemporary(const std::string& name) { return name.find(".tmp-") != std::string::npos; }

}  // namespace kill_test

/*
 * Fills a StoreCheck in two passes: readAnswer works out what lists.json would make the client
 * fetch and delete, then compareHoldings compares what the game finds with the newest set. Both
 * passes turn logical names into local ones through GameVersion's shared map, which
 * checkAgainstStore loads with the client's map beforehand and empties afterwards. A failure in
 * either pass discards the whole result, so a caller never gets a half-filled check.
 */
#include "store_check.h"

#include <filesystem>
#include <set>

#include "GameVersion.h"
#include "file_io.h"
#include "store_lists.h"
#include "util/RelativePath.h"
#include "util/TransformType.h"

namespace inspect {

namespace {

// Compares whole keys. An entry for the same name with another digest does not count.
bool journalHolds(const Journal& journal, const std::string& key) {
    for (const JournalEntry& entry : journal.entries)
        if (entry.key == key) return true;
    return false;
}

// The answer to the version check: the files to fetch and the names to delete. A list
// for the client's own version, or without "content", changes nothing.
bool readAnswer(const ClientState& client, const Json::Value& lists, StoreCheck& r_check, std::string& r_error) {
    const Json::Value list = respack::listForClient(lists, client.sentVersion);
    if (!list.isObject()) {
        r_error = respack::store_paths::lists(r_check.store) + " is not a store's lists";
        return false;
    }
    r_check.listsNewest = TransformType::JsonToStr(lists["newest"]);
    // Only tells whether the version has its own entry. The answer itself comes from
    // listForClient, which also covers unknown versions.
    r_check.knownVersion = lists["lists"][client.sentVersion].isObject();
    r_check.discardEarlier = TransformType::JsonToInt(list["exception"]) == 1;
    const Json::Value& content = list["content"];
    // The fields set above stay valid on this early return, so a pending discard is reported even
    // when nothing is fetched.
    if (TransformType::JsonToStr(list["version"]) == client.sentVersion || !content.isObject()) return true;
    const Json::Value& modify = content["modify"];
    // getMemberNames must not be called on a value such as an array or a string, so anything but
    // an object counts as no names.
    for (const std::string& name : modify.isObject() ? modify.getMemberNames() : std::vector<std::string>{}) {
        StoreCheck::Fetch fetch;
        fetch.name = name;
        fetch.digest = TransformType::JsonToStr(modify[name]);
        const auto record = r_check.newest.files.find(name);
        // A name the newest set lacks keeps size 0 and adds nothing to fetchBytes.
        if (record != r_check.newest.files.end()) fetch.size = record->second.size;
        // Journal keys join digest and name: digest "ab12" and name "ui/a.png" are looked up as
        // "ab12_ui/a.png".
        fetch.journalled = journalHolds(client.journal, fetch.digest + "_" + name);
        const auto copy =
            findCopy(client.roots, GameVersion::getResNameByName(name, fetch.digest, true), fetch.digest, r_error);
        if (!copy) return false;
        fetch.copy = *copy;
        r_check.fetchBytes += fetch.size;
        r_check.fetch.push_back(std::move(fetch));
    }
    const Json::Value& remove = content["delete"];
    // A name whose value is empty text is not a deletion and is skipped.
    for (const std::string& name : remove.isObject() ? remove.getMemberNames() : std::vector<std::string>{})
        if (!TransformType::JsonToStr(remove[name]).empty()) r_check.remove.push_back(name);
    return true;
}

// What the game finds under a logical name: the version map's local name, the stored
// copy before the packaged one.
bool findByName(const ClientState& client, const std::string& name, const std::string& expected,
                StoreCheck::Found& r_found, std::string& r_error) {
    r_found.name = name;
    r_found.expected = expected;
    r_found.listed = TransformType::JsonToStr(client.versionMap.isObject() ? client.versionMap[name] : Json::Value());
    r_found.localName = GameVersion::getResNameByName(name);
    // An unsafe local name is never looked up on disk. That is no error: r_found keeps its initial
    // copy and the comparison goes on.
    if (!isSafeRelativePath(r_found.localName)) return true;
    const auto copy = findCopy(client.roots, r_found.localName, expected, r_error);
    if (!copy) return false;
    r_found.copy = *copy;
    return true;
}

bool compareHoldings(const ClientState& client, StoreCheck& r_check, std::string& r_error) {
    for (const auto& [name, file] : r_check.newest.files) {
        StoreCheck::Found found;
        if (!findByName(client, name, file.digest, found, r_error)) return false;
        // Nowhere is tested first, because matches has a meaning only for a copy that was found.
        if (found.copy.where == CopyCheck::Where::Nowhere) r_check.missing.push_back(std::move(found));
        else if (!found.copy.matches) r_check.stale.push_back(std::move(found));
    }
    // A set, so a name both in the version map and among the unlisted files is checked once and
    // gives at most one extra row.
    std::set<std::string> others;
    if (client.versionMap.isObject())
        for (const std::string& name : client.versionMap.getMemberNames()) others.insert(name);
    for (const UnlistedFile& file : client.unlisted)
        if (!file.earlierVersion) others.insert(file.name);
    for (const std::string& name : others) {
        // Names in the newest set were already judged by the first loop.
        if (r_check.newest.files.count(name)) continue;
        StoreCheck::Found found;
        // There is no digest to expect here; only whether a file is found decides.
        if (!findByName(client, name, "", found, r_error)) return false;
        if (found.copy.where != CopyCheck::Where::Nowhere) r_check.extra.push_back(std::move(found));
    }
    return true;
}

}  // namespace

std::optional<StoreCheck> checkAgainstStore(const ClientState& client, const std::string& store,
                                            std::string& r_error) {
    std::error_code failure;
    // The overload with an error code returns false on a filesystem failure instead of throwing,
    // so such a failure ends in the same message.
    if (!std::filesystem::is_regular_file(respack::store_paths::record(store), failure)) {
        r_error = store + " is not a release store: it has no store.json";
        return std::nullopt;
    }
    const auto loaded = respack::loadStore(store, r_error);
    if (!loaded) return std::nullopt;
    if (!loaded->newest()) {
        r_error = "the store " + store + " has no published set";
        return std::nullopt;
    }
    const auto lists = respack::readJsonFile(respack::store_paths::lists(store), r_error);
    if (!lists) return std::nullopt;

    StoreCheck check;
    check.store = store;
    check.newest = *loaded->newest();
    // Must come before both passes, since getResNameByName is not handed the client's map.
    GameVersion::setResMap(client.versionMap);
    // The result is kept and not returned at once, so the map is emptied after a failure as well
    // as after success.
    const bool read = readAnswer(client, *lists, check, r_error) && compareHoldings(client, check, r_error);
    GameVersion::setResMap(Json::Value());
    if (!read) return std::nullopt;
    return check;
}

}  // namespace inspect

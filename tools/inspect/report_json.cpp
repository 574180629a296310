/*
 * Turns the inspection's results into one JSON tree, built from small helpers for a list, the
 * journal and the store comparison, which share putCopy so that a found copy looks alike wherever
 * it appears. Nothing is read from disk or worked out anew here; the words and digests come from
 * the structs passed in. Parts that do not apply are written as null, and collections start as
 * empty arrays, so a script can tell "not asked for" from "nothing found".
 */
#include "report.h"

namespace inspect {

namespace {

const char* stateName(FileState state) {
    return state == FileState::Absent ? "absent" : state == FileState::NotJson ? "not JSON" : "read";
}

void putCopy(Json::Value& r_object, const CopyCheck& copy) {
    r_object["copy"] = copyWord(copy);
    // Null rather than an empty string when no copy was found, so a script need not treat "" as a
    // digest.
    r_object["md5"] = copy.md5.empty() ? Json::Value() : Json::Value(copy.md5);
}

// A file as a list or the journal names it, and the copy found for it.
Json::Value namedFileJson(const std::string& name, const std::string& version, const std::string& localName,
                          const CopyCheck& copy) {
    Json::Value value(Json::objectValue);
    value["name"] = name;
    value["version"] = version;
    value["local_name"] = localName;
    putCopy(value, copy);
    return value;
}

Json::Value listJson(const LocalList& list) {
    Json::Value value(Json::objectValue);
    value["file"] = list.file;
    value["state"] = stateName(list.state);
    value["is_list"] = list.isList;
    // For a file that is no list the object ends here: "version", "indx", "short_version" and
    // "files" are left out, so a reader should test "is_list" first.
    if (!list.isList) return value;
    value["version"] = list.version;
    value["indx"] = list.indx;
    value["short_version"] = list.shortVersion;
    // Set before the loop so that a list without files gives [] and not a missing key.
    value["files"] = Json::Value(Json::arrayValue);
    for (const ListedFile& file : list.files) {
        Json::Value entry = namedFileJson(file.name, file.version, file.localName, file.copy);
        // Tells a file that was looked for and not found from one whose name was refused; both
        // have "missing" as their copy.
        entry["safe_name"] = file.safeName;
        value["files"].append(entry);
    }
    return value;
}

// Unlike a list, the journal has its "entries" array in every state, empty when the file is absent
// or not JSON.
Json::Value journalJson(const Journal& journal) {
    Json::Value value(Json::objectValue);
    value["file"] = journal.file;
    value["state"] = stateName(journal.state);
    value["entries"] = Json::Value(Json::arrayValue);
    for (const JournalEntry& entry : journal.entries) {
        Json::Value item = namedFileJson(entry.name, entry.version, entry.localName, entry.copy);
        item["key"] = entry.key;
        item["bytes"] = entry.bytes;
        value["entries"].append(item);
    }
    return value;
}

Json::Value foundJson(const std::vector<StoreCheck::Found>& found) {
    Json::Value value(Json::arrayValue);
    for (const StoreCheck::Found& file : found) {
        Json::Value item(Json::objectValue);
        item["name"] = file.name;
        item["listed"] = file.listed;
        item["local_name"] = file.localName;
        item["expected"] = file.expected;
        putCopy(item, file.copy);
        // Has to follow putCopy, whose word it replaces. With no digest expected, "ok" or
        // "differs" would mean nothing, so a copy in the writable directory is given as "stored".
        if (file.expected.empty()) item["copy"] = whereWord(file.copy);
        value.append(item);
    }
    return value;
}

Json::Value storeJson(const StoreCheck& check) {
    Json::Value value(Json::objectValue);
    value["store"] = check.store;
    // Indexing a key that is not there yet creates it, and the second index turns it into an
    // object, so "newest" needs no setup.
    value["newest"]["version"] = check.newest.version;
    value["newest"]["indx"] = check.newest.indx;
    value["lists_newest"] = check.listsNewest;
    value["known_version"] = check.knownVersion;
    value["discard_earlier"] = check.discardEarlier;
    value["fetch"] = Json::Value(Json::arrayValue);
    for (const StoreCheck::Fetch& fetch : check.fetch) {
        Json::Value item(Json::objectValue);
        item["name"] = fetch.name;
        item["digest"] = fetch.digest;
        // The 64-bit type is named so that a size above 2147483647 is kept whole and the choice of
        // Json::Value constructor is clear.
        item["size"] = Json::Value(static_cast<Json::Int64>(fetch.size));
        item["journalled"] = fetch.journalled;
        putCopy(item, fetch.copy);
        value["fetch"].append(item);
    }
    value["fetch_bytes"] = Json::Value(static_cast<Json::Int64>(check.fetchBytes));
    value["delete"] = Json::Value(Json::arrayValue);
    for (const std::string& name : check.remove) value["delete"].append(name);
    value["missing"] = foundJson(check.missing);
    value["stale"] = foundJson(check.stale);
    value["extra"] = foundJson(check.extra);
    value["in_step"] = check.inStep();
    return value;
}

}  // namespace

Json::Value reportJson(const ClientState& client, const std::optional<StoreCheck>& check) {
    // Indexed by the value of MapSource, so the order must follow the enum: Stored is 1 and gives
    // "stored". A new enumerator needs its word here, or the index runs past the array.
    static const char* const kSources[] = {"none", "stored", "packaged"};
    Json::Value value(Json::objectValue);
    value["writable"] = client.roots.writable;
    value["resources"] = client.roots.resources.empty() ? Json::Value() : Json::Value(client.roots.resources);
    value["stored_list"] = listJson(client.stored);
    // Null means no resource directory was given; a package without a list gives an object whose
    // "state" is "absent".
    value["packaged_list"] = client.packaged ? listJson(*client.packaged) : Json::Value();
    value["version_map"]["from"] = kSources[static_cast<int>(client.mapSource)];
    value["version_map"]["reason"] = client.mapReason;
    value["version_map"]["sent_version"] = client.sentVersion;
    value["version_map"]["content"] = client.versionMap;
    value["journal"] = journalJson(client.journal);
    value["unlisted"] = Json::Value(Json::arrayValue);
    for (const UnlistedFile& file : client.unlisted) {
        Json::Value item(Json::objectValue);
        item["name"] = file.name;
        item["earlier_version"] = file.earlierVersion;
        value["unlisted"].append(item);
    }
    // Null when no store was compared, which differs from a comparison that found nothing to do.
    value["against"] = check ? storeJson(*check) : Json::Value();
    return value;
}

}  // namespace inspect

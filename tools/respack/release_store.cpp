/*
 * Moves the store's record between memory and store.json. loadStore reads the whole record and
 * passes it on only when each part has the right type and checkOrder accepts the sets together;
 * saveStore writes the whole record back in the form readRecord accepts. A change is therefore
 * load, edit, save. In between, the caller keeps the indx growing and the versions unique, since
 * saveStore does not test them and the next loadStore refuses a record that breaks them.
 */
#include "release_store.h"

#include <ctime>
#include <filesystem>
#include <set>

#include "file_io.h"
#include "resource_list.h"

namespace fs = std::filesystem;

namespace respack {

namespace {

constexpr int kFormat = 1;

// Reads one record; where names it in messages ("sets[2]").
bool readRecord(const Json::Value& value, const std::string& where, SetRecord& r_record, std::string& r_error) {
    const auto fail = [&](const std::string& what) {
        r_error = where + ": " + what;
        return false;
    };
    if (!value.isObject()) return fail("a set's record must be an object");
    // A missing member reads as null on a const value, so it fails the type test just as a wrong
    // type does.
    for (const char* text : {"version", "short_version", "time"})
        if (!value[text].isString()) return fail(std::string("\"") + text + "\" must be a text");
    for (const char* optional : {"notes", "rollback_of"})
        if (value.isMember(optional) && !value[optional].isString())
            return fail(std::string("\"") + optional + "\" must be a text");
    // isInt also keeps the number within int, so asInt below cannot fail.
    if (!value["indx"].isInt()) return fail("\"indx\" must be a whole number");
    if (!value["files"].isObject()) return fail("\"files\" must be an object of logical names");
    r_record.version = value["version"].asString();
    r_record.indx = value["indx"].asInt();
    r_record.shortVersion = value["short_version"].asString();
    r_record.time = value["time"].asString();
    r_record.notes = value.get("notes", "").asString();
    r_record.rollbackOf = value.get("rollback_of", "").asString();
    for (const std::string& name : value["files"].getMemberNames()) {
        const Json::Value& file = value["files"][name];
        if (!file.isObject() || !file["digest"].isString() || !isDigest(file["digest"].asString()))
            return fail("\"files\".\"" + name + "\" has no digest");
        // Zero is allowed, for an empty file.
        if (!file["size"].isIntegral() || file["size"].asInt64() < 0)
            return fail("\"files\".\"" + name + "\" has no size");
        r_record.files[name] = StoredFile{file["digest"].asString(), file["size"].asInt64()};
    }
    return true;
}

// Appends a member's records in file order. A missing member counts as no records, as size() of
// null is 0.
bool readRecords(const Json::Value& value, const char* member, std::vector<SetRecord>& r_records,
                 std::string& r_error) {
    const Json::Value& array = value[member];
    if (!array.isNull() && !array.isArray()) {
        r_error = std::string("\"") + member + "\" must be an array";
        return false;
    }
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        SetRecord record;
        if (!readRecord(array[i], std::string(member) + "[" + std::to_string(i) + "]", record, r_error)) return false;
        r_records.push_back(std::move(record));
    }
    return true;
}

// What a store's record promises: indx grows along the sets, versions are unique.
bool checkOrder(const ReleaseStore& store, std::string& r_error) {
    std::set<std::string> versions;
    for (std::size_t i = 0; i < store.sets.size(); ++i) {
        // Equal is refused too: 3, 5, 5 stops at the third set. Packaged sets are left out, as
        // they need not be in order.
        if (i > 0 && store.sets[i].indx <= store.sets[i - 1].indx) {
            r_error = "the indx of set " + store.sets[i].version + " does not grow";
            return false;
        }
    }
    // Both vectors share one pool of versions, because find looks through both by version alone
    // and would never reach a second record with the same one.
    for (const auto* records : {&store.sets, &store.packaged}) {
        for (const SetRecord& record : *records) {
            if (!versions.insert(record.version).second) {
                r_error = "version \"" + record.version + "\" is recorded twice";
                return false;
            }
        }
    }
    return true;
}

Json::Value recordJson(const SetRecord& record) {
    Json::Value value(Json::objectValue);
    value["version"] = record.version;
    value["indx"] = record.indx;
    value["short_version"] = record.shortVersion;
    value["time"] = record.time;
    value["notes"] = record.notes;
    // Left out when empty; readRecord gives "" back for a missing member.
    if (!record.rollbackOf.empty()) value["rollback_of"] = record.rollbackOf;
    // Set as an object up front, so a set without files is written as {} and not as null, which
    // readRecord would refuse.
    value["files"] = Json::Value(Json::objectValue);
    for (const auto& [name, file] : record.files) {
        value["files"][name]["digest"] = file.digest;
        // The cast names Json::Value's 64-bit type, as long long can be a different type and make
        // the constructor call ambiguous.
        value["files"][name]["size"] = Json::Value(static_cast<Json::Int64>(file.size));
    }
    return value;
}

}  // namespace

// Published sets are searched first. The pointer leads into the store's vectors, so adding or
// removing sets there can leave it dangling.
const SetRecord* ReleaseStore::find(const std::string& version) const {
    for (const auto* records : {&sets, &packaged})
        for (const SetRecord& record : *records)
            if (record.version == version) return &record;
    return nullptr;
}

namespace store_paths {
std::string record(const std::string& store) { return (fs::path(store) / "store.json").string(); }
std::string lists(const std::string& store) { return (fs::path(store) / "lists.json").string(); }
std::string manifestSettings(const std::string& store) { return (fs::path(store) / "manifest.json").string(); }
// Ends in "/" so that names can be put straight after it, as downloadTree does.
std::string webRoot(const std::string& store) { return (fs::path(store) / "www").string() + "/"; }
std::string downloadTree(const std::string& store) { return webRoot(store) + "download/"; }
}  // namespace store_paths

std::optional<ReleaseStore> loadStore(const std::string& directory, std::string& r_error) {
    std::error_code failure;
    // A directory that does not exist yet is accepted: it falls through to the empty store below.
    if (fs::exists(directory, failure) && !fs::is_directory(directory, failure)) {
        r_error = "the store " + directory + " is not a directory";
        return std::nullopt;
    }
    ReleaseStore store;
    const std::string path = store_paths::record(directory);
    if (!fs::exists(path, failure)) return store;
    const auto value = readJsonFile(path, r_error);
    if (!value) return std::nullopt;
    const auto fail = [&](const std::string& what) -> std::optional<ReleaseStore> {
        r_error = path + " is not a release store's record: " + what;
        return std::nullopt;
    };
    if (!value->isObject()) return fail("it must be an object");
    if ((*value)["format"] != kFormat) return fail("\"format\" must be " + std::to_string(kFormat));
    if (!(*value)["download_dir"].isString()) return fail("\"download_dir\" must be a text");
    store.downloadDir = (*value)["download_dir"].asString();
    // Kept apart from r_error so that fail can put the path before it. checkOrder runs last, as it
    // needs both vectors filled.
    std::string problem;
    if (!readRecords(*value, "sets", store.sets, problem) || !readRecords(*value, "packaged", store.packaged, problem) ||
        !checkOrder(store, problem))
        return fail(problem);
    return store;
}

bool saveStore(const std::string& directory, const ReleaseStore& store, std::string& r_error) {
    Json::Value value(Json::objectValue);
    value["format"] = kFormat;
    value["download_dir"] = store.downloadDir;
    value["sets"] = Json::Value(Json::arrayValue);
    value["packaged"] = Json::Value(Json::arrayValue);
    for (const SetRecord& record : store.sets) value["sets"].append(recordJson(record));
    for (const SetRecord& record : store.packaged) value["packaged"].append(recordJson(record));
    if (writeJsonFile(store_paths::record(directory), value)) return true;
    r_error = "cannot write " + store_paths::record(directory);
    return false;
}

std::string timeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The text takes 20 characters and a NUL.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace respack

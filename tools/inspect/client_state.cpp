/*
 * Builds one ClientState from files on disk, in steps that depend on each other. The roots are
 * settled first, because paths are made by appending names to them; then the stored list, the
 * packaged list and the journal are read, with findCopy hashing the copy of each name that may be
 * looked for. Only then can reconcile choose between the two lists and findUnlisted subtract their
 * names from a walk of the writable directory. A missing or malformed list is a result recorded in
 * the state, while a file that is there but cannot be read ends the whole inspection through
 * r_error.
 */
#include "client_state.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "GameVersion.h"
#include "file_io.h"
#include "obfuscated_file.h"
#include "resource_list.h"
#include "util/RelativePath.h"
#include "util/TransformType.h"
#include "util/base64/MD5.h"

namespace fs = std::filesystem;

namespace inspect {

namespace {

constexpr char kStoredList[] = "resList/res.myData";
constexpr char kPackagedList[] = "resList/localRes.myData";
constexpr char kJournal[] = "dowmloadList.myData";

// The error_code form does not throw: a path that cannot be examined counts as no file, just like
// one that is absent.
bool isFile(const std::string& path) {
    std::error_code failure;
    return fs::is_regular_file(path, failure);
}

// The directory with a final "/"; nothing, with r_error, when it is not a directory.
std::optional<std::string> directoryRoot(const std::string& path, const char* what, std::string& r_error) {
    std::error_code failure;
    if (!fs::is_directory(path, failure)) {
        r_error = std::string("the ") + what + " " + path + " is not a directory";
        return std::nullopt;
    }
    // back() needs a non-empty path, which the directory test above has ensured. Callers append
    // names directly, so "/data/app" becomes "/data/app/" and "/data/app/" stays as it is.
    return path.back() == '/' ? path : path + "/";
}

// The JSON value of a list file, or why there is none. A file that is there but cannot be
// opened stops the inspection: what the client reads from it cannot be told.
bool readListFile(const std::string& path, FileState& r_state, Json::Value& r_value, std::string& r_error) {
    r_state = FileState::Absent;
    if (!isFile(path)) return true;
    // The bytes are read once just to test that they can be: readPrivateJson gives no reason when
    // it returns nothing, so an unreadable file would otherwise be reported as NotJson.
    if (!respack::readFile(path)) {
        r_error = "cannot read " + path;
        return false;
    }
    const auto value = readPrivateJson(path);
    r_state = value ? FileState::Read : FileState::NotJson;
    if (value) r_value = *value;
    return true;
}

// Returns nothing only on a read failure. An absent file, or one that holds no JSON object, still
// gives a LocalList, with isList false and no files, so that the report can show its state.
std::optional<LocalList> readLocalList(const ClientRoots& roots, const std::string& path, std::string& r_error) {
    LocalList list;
    list.file = path;
    Json::Value value;
    if (!readListFile(path, list.state, value, r_error)) return std::nullopt;
    // value is still null when the file was absent or not JSON, so this one test covers those
    // cases as well as JSON of another type.
    list.isList = value.isObject();
    if (!list.isList) return list;
    list.version = TransformType::JsonToStr(value["version"]);
    list.indx = TransformType::JsonToInt(value["indx"]);
    list.shortVersion = TransformType::JsonToStr(value["short_version"]);
    list.content = value["content"];
    // getMemberNames may not be called on a string, number or array. Such a list remains a list
    // and can still win the reconciliation; it just names no files.
    if (!list.content.isObject()) return list;
    for (const std::string& name : list.content.getMemberNames()) {
        ListedFile file;
        file.name = name;
        file.version = TransformType::JsonToStr(list.content[name]);
        file.localName = GameVersion::getResNameByName(name, file.version, true);
        // An unsafe name is never joined to a root. Its copy keeps the default Nowhere, so
        // copyWord gives "missing" and only safeName tells why.
        file.safeName = isSafeRelativePath(file.localName);
        if (file.safeName) {
            const auto copy = findCopy(roots, file.localName, file.version, r_error);
            if (!copy) return std::nullopt;
            file.copy = *copy;
        }
        list.files.push_back(std::move(file));
    }
    return list;
}

std::optional<Journal> readJournal(const ClientRoots& roots, std::string& r_error) {
    Journal journal;
    journal.file = roots.writable + kJournal;
    Json::Value value;
    if (!readListFile(journal.file, journal.state, value, r_error)) return std::nullopt;
    if (!value.isObject()) return journal;
    for (const std::string& key : value.getMemberNames()) {
        JournalEntry entry;
        entry.key = key;
        // Only the first "_" splits: "1a2b_ui_main.png" gives version "1a2b" and name
        // "ui_main.png". Without a "_", substr(0, npos) takes the whole key as the version, and
        // the name is empty.
        const std::size_t split = key.find('_');
        entry.version = key.substr(0, split);
        entry.name = split == std::string::npos ? "" : key.substr(split + 1);
        entry.bytes = TransformType::JsonToStr(value[key]);
        entry.localName = GameVersion::getResNameByName(entry.name, entry.version, true);
        // As for the lists, an unsafe name is not looked for, but a JournalEntry has no flag for
        // it: the entry just shows no copy.
        if (isSafeRelativePath(entry.localName)) {
            const auto copy = findCopy(roots, entry.localName, entry.version, r_error);
            if (!copy) return std::nullopt;
            entry.copy = *copy;
        }
        journal.entries.push_back(std::move(entry));
    }
    return journal;
}

// The updater's reconciliation at start: the stored list wins unless it is missing or
// older than the packaged one.
void reconcile(ClientState& state) {
    const LocalList* packaged = state.packaged && state.packaged->isList ? &*state.packaged : nullptr;
    // -2 stands for "no packaged list", so an ordinary stored indx such as 0 or 5 is not older
    // than it and the stored list is kept.
    const int packagedIndx = packaged ? packaged->indx : -2;
    const std::string noPackagedList = state.packaged ? "the package has no list" : "the package was not given";
    const std::string storedIndx = std::to_string(state.stored.indx);
    if (!state.stored.isList) {
        const std::string none = state.stored.state == FileState::Absent ? "no stored list" : "the stored list is no list";
        // Covers both a package without a list (-2) and one whose indx is 0 or less. With no
        // stored list, a packaged indx of 0 leaves the map empty, while 1 makes the packaged list
        // the source.
        if (packagedIndx <= 0) {
            state.mapSource = MapSource::None;
            state.mapReason = "empty: " + none + ", and " +
                              (packaged ? "the packaged list's indx is not above 0" : noPackagedList);
        } else {
            state.mapSource = MapSource::Packaged;
            state.mapReason = "from the packaged list: " + none;
        }
    } else if (state.stored.indx < packagedIndx) {
        state.mapSource = MapSource::Packaged;
        state.mapReason = "from the packaged list: the stored list's indx " + storedIndx + " is older than its " +
                          std::to_string(packagedIndx) +
                          ", so at the next launch the client deletes its downloads and the journal";
    } else {
        state.mapSource = MapSource::Stored;
        state.mapReason = "from the stored list: " + (packaged ? "its indx " + storedIndx +
                                                                     " is not older than the packaged list's " +
                                                                     std::to_string(packagedIndx)
                                                               : noPackagedList);
    }
    // Must come after the branches above, since localList() goes by mapSource. With None,
    // versionMap stays null and sentVersion empty.
    if (const LocalList* list = state.localList()) {
        state.versionMap = list->content;
        state.sentVersion = list->version;
    }
}

// A configuration or script name whose stem is a digest: a stored version of some file.
bool isVersionedCopy(const std::string& name) {
    // A name the core returns unchanged is not of a kind it renames by version, so it cannot be a
    // versioned copy.
    if (GameVersion::getResNameByName(name, "", true) == name) return false;
    const std::size_t slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    // The stem ends at the first dot of the last path segment: "conf/abc.def.json" is tested as
    // "abc", and a name without a dot is tested whole.
    return respack::isDigest(base.substr(0, base.find('.')));
}

// Journal entries do not count as listed: a file that only the journal names is reported here too.
// Names are compared relative to the writable root with "/" separators, the form localName has.
bool findUnlisted(ClientState& state, std::string& r_error) {
    std::set<std::string> accounted = {kStoredList, kJournal};
    for (const LocalList* list : {&state.stored, state.packaged ? &*state.packaged : nullptr})
        if (list)
            for (const ListedFile& file : list->files) accounted.insert(file.localName);
    std::error_code failure;
    fs::recursive_directory_iterator walk(state.roots.writable, failure), end;
    for (; !failure && walk != end; walk.increment(failure)) {
        if (!walk->is_regular_file(failure)) continue;
        const std::string name = walk->path().lexically_relative(state.roots.writable).generic_string();
        if (!accounted.count(name)) state.unlisted.push_back({name, isVersionedCopy(name)});
    }
    // A failed step also ends the loop, so without this test a walk broken off half way would pass
    // for a complete one.
    if (failure) {
        r_error = "cannot list " + state.roots.writable + ": " + failure.message();
        return false;
    }
    // Directory order is unspecified; sorting gives the same report for the same files.
    std::sort(state.unlisted.begin(), state.unlisted.end(),
              [](const UnlistedFile& a, const UnlistedFile& b) { return a.name < b.name; });
    return true;
}

}  // namespace

std::optional<CopyCheck> findCopy(const ClientRoots& roots, const std::string& localName, const std::string& digest,
                                  std::string& r_error) {
    CopyCheck copy;
    std::string path = roots.writable + localName;
    copy.where = CopyCheck::Where::Stored;
    if (!isFile(path)) {
        path = roots.resources + localName;
        copy.where = CopyCheck::Where::Packaged;
        // A fresh CopyCheck is returned because copy already says Packaged. The test for empty
        // resources comes first, since localName alone would be looked up in the current
        // directory.
        if (roots.resources.empty() || !isFile(path)) return CopyCheck{};
    }
    const auto bytes = respack::readFile(path);
    if (!bytes) {
        r_error = "cannot read " + path;
        return std::nullopt;
    }
    copy.md5 = md5(*bytes);
    copy.matches = copy.md5 == digest;
    return copy;
}

const char* copyWord(const CopyCheck& copy) {
    switch (copy.where) {
    case CopyCheck::Where::Stored: return copy.matches ? "ok" : "differs";
    case CopyCheck::Where::Packaged: return copy.matches ? "packaged" : "packaged differs";
    case CopyCheck::Where::Nowhere: break;
    }
    return "missing";
}

const char* whereWord(const CopyCheck& copy) {
    switch (copy.where) {
    case CopyCheck::Where::Stored: return "stored";
    case CopyCheck::Where::Packaged: return "packaged";
    case CopyCheck::Where::Nowhere: break;
    }
    return "nowhere";
}

// The pointer leads into this object, so it is good only while this state lives and its lists are
// not replaced.
const LocalList* ClientState::localList() const {
    if (mapSource == MapSource::Stored) return &stored;
    if (mapSource == MapSource::Packaged) return &*packaged;
    return nullptr;
}

std::optional<ClientState> readClientState(const std::string& writable, const std::string& resources,
                                           std::string& r_error) {
    ClientState state;
    const auto writableRoot = directoryRoot(writable, "writable directory", r_error);
    if (!writableRoot) return std::nullopt;
    state.roots.writable = *writableRoot;
    if (!resources.empty()) {
        const auto resourceRoot = directoryRoot(resources, "resource directory", r_error);
        if (!resourceRoot) return std::nullopt;
        state.roots.resources = *resourceRoot;
    }
    const auto stored = readLocalList(state.roots, state.roots.writable + kStoredList, r_error);
    if (!stored) return std::nullopt;
    state.stored = *stored;
    // Without a resource directory packaged stays empty, which reconcile words differently from a
    // package that has no list. Files of the packaged list are also looked for in the writable
    // directory first.
    if (!resources.empty()) {
        state.packaged = readLocalList(state.roots, state.roots.resources + kPackagedList, r_error);
        if (!state.packaged) return std::nullopt;
    }
    const auto journal = readJournal(state.roots, r_error);
    if (!journal) return std::nullopt;
    state.journal = *journal;
    reconcile(state);
    if (!findUnlisted(state, r_error)) return std::nullopt;
    return state;
}

}  // namespace inspect

/*
 * Each of the three entry points loads the store, adds one record to it in memory and hands it to
 * commit, which does the writing. All input checks come before the first write, so an early return
 * there leaves the store's files as they were. The record has to be appended before commit runs,
 * because commit saves the store object it is given and derives the lists from it. For a published
 * set the same holds for updateFor, which finds the predecessor by position.
 */
#include "store_publish.h"

#include "GameVersion.h"
#include "file_io.h"
#include "packaged_set.h"
#include "source_files.h"
#include "store_manifest.h"
#include "util/base64/MD5.h"

namespace respack {

namespace {

// The indx a new set gets, or nothing with r_error when the one asked for does not grow.
std::optional<int> nextIndx(const ReleaseStore& store, std::optional<int> asked, std::string& r_error) {
    // With no newest set the numbering starts at 1, or at whatever was asked for. After a set with
    // indx 7 the default is 8, an asked 7 is refused, and an asked 12 is accepted and leaves a
    // gap.
    const SetRecord* last = store.newest();
    if (!asked) return last ? last->indx + 1 : 1;
    if (last && *asked <= last->indx) {
        r_error = "--indx " + std::to_string(*asked) + " does not grow: the store's last set " + last->version +
                  " has indx " + std::to_string(last->indx);
        return std::nullopt;
    }
    return asked;
}

bool checkNewVersion(const ReleaseStore& store, const std::string& version, std::string& r_error) {
    if (version.empty()) {
        r_error = "a published set needs a version";
        return false;
    }
    // find also sees packaged sets, so a version is unique across both kinds.
    if (store.find(version)) {
        r_error = "version " + version + " is already in the store; publish it under a new version";
        return false;
    }
    return true;
}

std::string downloadPath(const std::string& storeDir, const std::string& name, const std::string& digest) {
    return store_paths::downloadTree(storeDir) + GameVersion::getResDownNameByName(name, digest);
}

// A file that cannot be read counts the same as one with other contents. The whole file is read
// and hashed, so the cost grows with its size.
bool holdsBytesOf(const std::string& path, const std::string& digest) {
    const auto present = readFile(path);
    return present && md5(*present) == digest;
}

// Writes each file under its download name unless the tree already holds those bytes.
bool writeDownloads(const std::string& storeDir, const std::vector<SourceFile>& files, std::string& r_error) {
    for (const SourceFile& file : files) {
        const std::string path = downloadPath(storeDir, file.name, file.digest);
        // A damaged download fails this test and is written again, while an intact one costs a
        // read but no write.
        if (holdsBytesOf(path, file.digest)) continue;
        if (!writeFile(path, file.bytes)) {
            r_error = "cannot write the download of " + file.name + " to " + path;
            return false;
        }
    }
    return true;
}

// Every file of a set must be in the download tree before a list may name it.
bool checkDownloadsPresent(const std::string& storeDir, const SetRecord& record, std::string& r_error) {
    for (const auto& [name, file] : record.files) {
        const std::string path = downloadPath(storeDir, name, file.digest);
        if (!holdsBytesOf(path, file.digest)) {
            r_error = "the download of " + name + " from set " + record.version + " is missing or damaged: " + path;
            return false;
        }
    }
    return true;
}

// The new downloads, the record, then the lists and manifests that follow from it. The
// manifests are read first, so that a bad manifest.json refuses the change before
// anything is written.
std::optional<StoreUpdate> commit(const std::string& storeDir, const ReleaseStore& store,
                                  const std::vector<SourceFile>& downloads, StoreUpdate update, std::string& r_error) {
    const auto manifests = readManifests(storeDir, r_error);
    // The chain runs left to right and stops at the first failure, so the record is not saved
    // unless every download is in place.
    if (!manifests || !writeDownloads(storeDir, downloads, r_error) || !saveStore(storeDir, store, r_error))
        return std::nullopt;
    // Only registerPackaged can get here without a published set, since the other two append to
    // sets first. There is then nothing to list, and update.manifests stays empty.
    if (!store.newest()) return update;
    if (!writeJsonFile(store_paths::lists(storeDir), storeLists(store))) {
        r_error = "cannot write " + store_paths::lists(storeDir);
        return std::nullopt;
    }
    if (!writeManifests(storeDir, *manifests, r_error)) return std::nullopt;
    for (const ManifestFile& manifest : *manifests) update.manifests.push_back(manifest.name);
    return update;
}

// Expects record to be the last element of sets already, which makes the set before it the one at
// size - 2. For the first set there is no such element, and comparing with an empty SetFiles
// reports every file as added.
StoreUpdate updateFor(const ReleaseStore& store, const SetRecord& record) {
    const std::vector<SetRecord>& sets = store.sets;
    const SetRecord* before = sets.size() >= 2 ? &sets[sets.size() - 2] : nullptr;
    return StoreUpdate{record, changesBetween(before ? before->files : SetFiles{}, record.files), {}};
}

}  // namespace

std::optional<StoreUpdate> publishSet(const StorePublishOptions& options, std::string& r_error) {
    auto store = loadStore(options.store, r_error);
    if (!store || !checkNewVersion(*store, options.version, r_error)) return std::nullopt;
    // A directory given here replaces the stored one for later publishes too, because commit saves
    // it with the store.
    if (!options.downloadDir.empty()) {
        if (!checkDownloadDir(options.downloadDir, r_error)) return std::nullopt;
        store->downloadDir = options.downloadDir;
    } else if (store->downloadDir.empty()) {
        r_error = "the store's first publish needs --download-dir";
        return std::nullopt;
    }
    const auto indx = nextIndx(*store, options.indx, r_error);
    if (!indx) return std::nullopt;
    const auto files = readSourceFiles(options.source, options.signScripts, r_error);
    if (!files) return std::nullopt;

    SetRecord record;
    record.version = options.version;
    record.indx = *indx;
    record.shortVersion = options.shortVersion.empty() ? options.version : options.shortVersion;
    record.time = timeNow();
    record.notes = options.notes;
    // The record keeps only digest and size; the bytes reach the download tree through the
    // separate files argument of commit.
    for (const SourceFile& file : *files)
        record.files[file.name] = StoredFile{file.digest, static_cast<long long>(file.bytes.size())};
    store->sets.push_back(record);
    return commit(options.store, *store, *files, updateFor(*store, record), r_error);
}

std::optional<StoreUpdate> rollbackSet(const RollbackOptions& options, std::string& r_error) {
    auto store = loadStore(options.store, r_error);
    if (!store) return std::nullopt;
    const SetRecord* earlier = nullptr;
    // Searches sets rather than calling find, because packaged sets are registered without putting
    // their files in the download tree.
    for (const SetRecord& record : store->sets)
        if (record.version == options.to) earlier = &record;
    if (!earlier) {
        r_error = store->find(options.to) ? options.to + " is a packaged set; only published sets can come back"
                                          : "the store has no set " + options.to;
        return std::nullopt;
    }
    const auto indx = nextIndx(*store, options.indx, r_error);
    if (!indx || !checkDownloadsPresent(options.store, *earlier, r_error)) return std::nullopt;
    // A copy, taken before push_back, which may reallocate sets and leave earlier dangling. Fields
    // not assigned below, such as files and shortVersion, carry over from the earlier set.
    SetRecord record = *earlier;
    record.indx = *indx;
    // Rolling back to "1.2" when the last indx is 7 gives "1.2-r8". The default needs the new
    // indx, so the version can be checked only after this.
    record.version = options.version.empty() ? options.to + "-r" + std::to_string(*indx) : options.version;
    record.time = timeNow();
    record.notes = options.notes;
    record.rollbackOf = options.to;
    if (!checkNewVersion(*store, record.version, r_error)) return std::nullopt;
    store->sets.push_back(record);
    return commit(options.store, *store, {}, updateFor(*store, record), r_error);
}

std::optional<StoreUpdate> registerPackaged(const PackagedOptions& options, std::string& r_error) {
    auto store = loadStore(options.store, r_error);
    if (!store) return std::nullopt;
    auto record = readPackagedSet(options.resources, r_error);
    if (!record) return std::nullopt;
    record->time = timeNow();
    record->notes = options.notes;
    // checkNewVersion is not used here because it refuses an empty version, which a packaged set
    // may have.
    if (store->find(record->version)) {
        r_error = "version \"" + record->version + "\" is already in the store";
        return std::nullopt;
    }
    store->packaged.push_back(*record);
    const SetRecord* newest = store->newest();
    // The comparison runs from the packaged files to the newest set, the step a fresh install has
    // to make. With nothing published the record is compared with itself, which gives no changes.
    StoreUpdate update{*record, changesBetween(record->files, newest ? newest->files : record->files), {}};
    return commit(options.store, *store, {}, update, r_error);
}

}  // namespace respack

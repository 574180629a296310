// What a client holds in its writable directory, read the way the updater reads it: the
// stored local list, the packaged one when the app's resource directory is given, the
// download journal, the version map that the updater's reconciliation of the two lists
// gives at the next launch, and for every listed file the copy the client finds.
//
// Nothing here writes: files are opened for reading only, and a directory walk lists
// names. Main thread only (the core's version map is set while names are resolved).
#pragma once

#include <optional>
#include <string>
#include <vector>
#include <json/value.h>

namespace inspect {

// Where the client looks for a file: its writable directory first, then the package.
struct ClientRoots {
    std::string writable;   // ends with "/"
    std::string resources;  // ends with "/"; empty when not given
};

// The copy of a file that the client finds under one local name.
struct CopyCheck {
    enum class Where { Nowhere, Stored, Packaged };
    Where where = Where::Nowhere;
    std::string md5;        // of the bytes found; empty when nowhere
    bool matches = false;   // md5 is the digest the list gives
};

// "ok", "differs", "missing", "packaged", "packaged differs".
const char* copyWord(const CopyCheck& copy);
// "stored", "packaged", "nowhere": for a file no digest is expected of.
const char* whereWord(const CopyCheck& copy);

// The copy under localName: the stored one, else the packaged one; matches compares it
// with digest. Nothing, with r_error, when a file is there but cannot be read.
std::optional<CopyCheck> findCopy(const ClientRoots& roots, const std::string& localName, const std::string& digest,
                                  std::string& r_error);

struct ListedFile {
    std::string name;       // logical name
    std::string version;    // as the list gives it: the digest of the file
    std::string localName;  // where the updater stores that version
    bool safeName = true;   // false: a name the updater refuses to touch; not looked for
    CopyCheck copy;
};

// A list file (or the journal): there and readable as JSON, there and not, or absent.
enum class FileState { Absent, NotJson, Read };

struct LocalList {
    std::string file;       // path of the list file
    FileState state = FileState::Absent;
    bool isList = false;    // read, and a JSON object (anything else is no list)
    std::string version;    // JsonToStr of "version"
    int indx = 0;           // JsonToInt of "indx"
    std::string shortVersion;
    Json::Value content;            // "content" as it stands: the version map it gives
    std::vector<ListedFile> files;  // "content", in name order
};

struct JournalEntry {
    std::string key;        // version + "_" + logical name
    std::string version;    // the part before the first "_"
    std::string name;       // the part after it
    std::string bytes;      // the recorded byte count, as text
    std::string localName;
    CopyCheck copy;
};

struct Journal {
    std::string file;
    FileState state = FileState::Absent;
    std::vector<JournalEntry> entries;
};

// Which list the updater takes as its local list at the next launch.
enum class MapSource { None, Stored, Packaged };

// A file under the writable directory that no list names, other than the updater's own.
struct UnlistedFile {
    std::string name;
    bool earlierVersion = false;  // a configuration or script copy under a digest name,
                                  // which the game reaches only through the version map
};

struct ClientState {
    ClientRoots roots;
    LocalList stored;
    std::optional<LocalList> packaged;  // with a resource directory only
    Journal journal;
    MapSource mapSource = MapSource::None;
    std::string mapReason;              // which list and why, in words
    Json::Value versionMap;             // logical name to version; null when none
    std::string sentVersion;            // what the client sends in its version check
    std::vector<UnlistedFile> unlisted;

    const LocalList* localList() const;  // the list the map comes from, or null
};

// Nothing, with r_error, when the writable directory (or the resource directory) is not
// a directory, or a file in it cannot be read.
std::optional<ClientState> readClientState(const std::string& writable, const std::string& resources,
                                           std::string& r_error);

}  // namespace inspect

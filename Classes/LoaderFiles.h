// The updater's files: the two local resource lists and the download journal (private
// base32 JSON files), and the deletion of downloaded copies.
//
// Every name that reaches the file system from here came from the network at some point
// (a resource list, or a list or journal stored from one), so each is checked with
// isSafeRelativePath first; a bad name is refused with a log line and nothing is touched.
// A list or journal that cannot be written is logged; the caller decides what follows.
#pragma once

#include <string>
#include <json/value.h>

namespace loader_files {

extern const char* const kPackagedList;  // "resList/localRes.myData", shipped with the app
extern const char* const kStoredList;    // "resList/res.myData", written at completion
extern const char* const kJournal;       // "dowmloadList.myData"

// The JSON value of a list file read through the search paths; the integer -1 when it is
// missing, unreadable or not JSON.
Json::Value readList(const char* name);
// Writes value's styled JSON text as a private base32 file under the writable directory;
// false, with a log line, when it could not be written.
bool saveList(const char* name, const Json::Value& value);

// Deletes the file at the writable directory + localName; a missing file is not an error.
void removeDownloaded(const std::string& localName);
// Deletes the downloaded copy of every file of a list's "content" (logical name to
// version), under its local name for that version. A member whose version text is empty
// names the file itself, or is skipped with skipEmptyVersions.
void removeDownloadsOf(const Json::Value& content, bool skipEmptyVersions);
// Whether a local name may be written or deleted; logs the refusal when not.
bool acceptName(const std::string& localName);

// Whether the writable directory holds localName with the MD5 digest version.
bool storedCopyHasDigest(const std::string& localName, const std::string& version);
// Removes every journal entry of a logical name, whatever its version.
void dropJournalEntriesOf(Json::Value& journal, const std::string& name);
// Deletes the temporaries that writes interrupted by a kill left in the writable directory.
// Of this process's own, only when no download may be being written (inFlight false).
void removeInterruptedWrites(bool inFlight = false);

// Empties a list that is an object or null; a list of any other type stays as it is.
void emptyList(Json::Value& list);

// The member key of value when value is an object holding it, else null. Never adds a
// member and never asserts on a value of another type.
const Json::Value& memberOf(const Json::Value& value, const char* key);

}  // namespace loader_files

// Which list the inspector takes for the version map: the updater's rule at start, with
// hand-made lists in a writable directory and a package.
#include <optional>
#include <gtest/gtest.h>

#include "Classes/loader/loader_world.h"
#include "client_state.h"
#include "support/temp_dir.h"

namespace inspect_test {
namespace {

// A list file: absent, a list with an indx and a version, or raw bytes.
struct ListFile {
    // Without an indx and with empty raw, the file is absent.
    std::optional<int> indx;
    std::string raw;  // written as it is when not empty
};

ListFile indexed(int indx) { return {indx, ""}; }
ListFile rawBytes(const char* bytes) { return {std::nullopt, bytes}; }
const ListFile kAbsent = {std::nullopt, ""};

// The lists have the same content and differ in indx and in the versions derived from it, so "v5"
// as the sent version shows that the list with indx 5 was taken.
Json::Value list(int indx) {
    Json::Value value(Json::objectValue);
    value["indx"] = indx;
    value["version"] = "v" + std::to_string(indx);
    value["short_version"] = "s" + std::to_string(indx);
    value["content"]["ui/a.png"] = "0cc175b9c0f1b6a831c399e269772661";
    return value;
}

// Raw bytes take precedence over an indx. With neither, nothing is written, which is how a case
// gets a missing file.
void writeList(const test_support::TempDir& dir, const std::string& name, const ListFile& file) {
    if (!file.raw.empty()) dir.write(name, file.raw);
    else if (file.indx) dir.write(name, loader_test::listFile(list(*file.indx)));
}

// Covers the choice between the stored and the packaged list: the stored one is taken when its
// indx is at least the packaged one's, and a list that is missing or not JSON leaves the choice to
// the other.
TEST(InspectedVersionMap, ComesFromTheListTheUpdaterTakesAtStart) {
    struct Case {
        const char* what;
        ListFile stored;
        std::optional<ListFile> packaged;  // nullopt: no package given
        inspect::MapSource source;
        const char* sent;
    };
    // Stored 3 against packaged 5 takes the packaged list and sends "v5"; 5 against 5 stays with
    // the stored one. With no stored list, a packaged indx of 0 is not enough: the source is None
    // and the version sent is empty.
    const Case cases[] = {
        {"stored older than packaged", indexed(3), indexed(5), inspect::MapSource::Packaged, "v5"},
        {"stored as new as packaged", indexed(5), indexed(5), inspect::MapSource::Stored, "v5"},
        {"stored newer than packaged", indexed(6), indexed(5), inspect::MapSource::Stored, "v6"},
        {"no stored list", kAbsent, indexed(5), inspect::MapSource::Packaged, "v5"},
        {"no stored list, packaged indx 0", kAbsent, indexed(0), inspect::MapSource::None, ""},
        {"neither list", kAbsent, kAbsent, inspect::MapSource::None, ""},
        {"a stored list that is not JSON", rawBytes("nonsense"), indexed(5), inspect::MapSource::Packaged, "v5"},
        {"a stored list, no package given", indexed(2), std::nullopt, inspect::MapSource::Stored, "v2"},
        {"a packaged list that is not JSON", indexed(2), rawBytes("nonsense"), inspect::MapSource::Stored, "v2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New directories for each case keep a list written for one from being found by the next.
        const test_support::TempDir writable;
        const test_support::TempDir package;
        writeList(writable, "resList/res.myData", c.stored);
        if (c.packaged) writeList(package, "resList/localRes.myData", *c.packaged);
        std::string error;
        // An empty package path means that no package was given. That differs from kAbsent as the
        // packaged list, where the package directory is passed but holds no list.
        const auto client = inspect::readClientState(writable.path(), c.packaged ? package.path() : "", error);
        ASSERT_TRUE(client) << error;
        EXPECT_EQ(client->mapSource, c.source) << client->mapReason;
        EXPECT_EQ(client->sentVersion, c.sent);
        if (c.source == inspect::MapSource::None) EXPECT_TRUE(client->versionMap.isNull());
        else EXPECT_EQ(client->versionMap["ui/a.png"].asString(), "0cc175b9c0f1b6a831c399e269772661");
        // The stored file's state is checked whichever list was chosen: raw bytes give NotJson, an
        // indx gives Read, and neither gives Absent.
        EXPECT_EQ(client->stored.state, c.stored.raw.empty() ? (c.stored.indx ? inspect::FileState::Read
                                                                               : inspect::FileState::Absent)
                                                             : inspect::FileState::NotJson);
    }
}

// A listed name that climbs out of the writable directory is still reported, but marked as not
// safe and shown as "missing", whatever lies at the path it leads to.
TEST(InspectedVersionMap, AListNamingAPathOutsideTheDirectoryIsNotFollowed) {
    const test_support::TempDir writable;
    Json::Value value = list(1);
    value["content"]["config/../../../etc/passwd"] = "..";
    writable.write("resList/res.myData", loader_test::listFile(value));
    std::string error;
    const auto client = inspect::readClientState(writable.path(), "", error);
    ASSERT_TRUE(client) << error;
    ASSERT_EQ(client->stored.files.size(), 2u);
    // Json::Value keeps object members in key order, so "config/../../../etc/passwd" comes before
    // "ui/a.png" and is entry 0.
    EXPECT_FALSE(client->stored.files[0].safeName);
    EXPECT_STREQ(inspect::copyWord(client->stored.files[0].copy), "missing");
}

}  // namespace
}  // namespace inspect_test

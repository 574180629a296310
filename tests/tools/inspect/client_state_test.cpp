// The inspector's reading of directories the real updater wrote: every stored file with
// its version and copy, the journal, and against the store what a client lacks; a copy
// that was tampered with, removed, or added by hand shows as such.
#include <functional>
#include <gtest/gtest.h>

#include "client_state.h"
#include "engine/platform/file_utils.h"
#include "inspected_client.h"
#include "release_store.h"
#include "store_check.h"
#include "util/base64/MD5.h"

namespace inspect_test {
namespace {

using inspect::ClientState;
using inspect::StoreCheck;

// The verdict test looks each of these up in the 1.3 set with at(), so a name added here must be
// part of that set.
const std::vector<std::string> kEveryName = {"config/item.json", "ui/a.png", "ui/gone.png", "ui/new.png"};

// A configuration is stored under the digest of its bytes, so a new version gets a new file name
// beside the old one, while a picture keeps its logical name.
std::string configCopy(const std::string& bytes) { return "config/" + md5(bytes) + ".json"; }

// Adds the inspector's two steps to a client directory: read() takes in what the directory holds,
// and against() compares that with the store. When a step fails, it records the failure and
// returns an empty result, so the test goes on without touching a missing value.
class ReadClient : public InspectedClient {
protected:
    // With resources left empty, the copies in the package do not count; the last test shows the
    // difference.
    ClientState read(const std::string& resources = "") {
        std::string error;
        const auto state = inspect::readClientState(writable(), resources, error);
        EXPECT_TRUE(state) << error;
        return state ? *state : ClientState{};
    }
    StoreCheck against(const ClientState& client) {
        std::string error;
        const auto check = inspect::checkAgainstStore(client, storeDir(), error);
        EXPECT_TRUE(check) << error;
        return check ? *check : StoreCheck{};
    }
    // Gives -1 when the store does not load or lacks the version.
    int indxOf(const std::string& version) {
        std::string error;
        const auto loaded = respack::loadStore(storeDir(), error);
        EXPECT_TRUE(loaded) << error;
        return loaded && loaded->find(version) ? loaded->find(version)->indx : -1;
    }
};

// Keeps the order of the list, so comparing the result with a vector checks the order of the names
// too.
std::vector<std::string> namesOf(const std::vector<StoreCheck::Found>& found) {
    std::vector<std::string> names;
    for (const auto& file : found) names.push_back(file.name);
    return names;
}

TEST_F(ReadClient, ListsEveryStoredFileWithItsVersionCopyAndJournalEntry) {
    clientAt(1);
    const ClientState client = read();
    ASSERT_TRUE(client.stored.isList);
    EXPECT_EQ(client.stored.version, "1.1");
    EXPECT_EQ(client.stored.indx, indxOf("1.1"));
    EXPECT_EQ(client.stored.shortVersion, "1.1");
    // An ASSERT, because the checks below index the files directly.
    ASSERT_EQ(client.stored.files.size(), 3u);
    // The sets count from 0 and clients from 1: clientAt(1) holds kSets[0], which is version 1.1.
    const Contents& set = kSets[0];
    for (const inspect::ListedFile& file : client.stored.files) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(file.version, md5(set.at(file.name)));
        EXPECT_STREQ(inspect::copyWord(file.copy), "ok");
    }
    // The files come in order of name, configuration first. Its local name is the digest name,
    // while the picture's is the same as its logical name.
    EXPECT_EQ(client.stored.files[0].localName, configCopy(set.at("config/item.json")));
    EXPECT_EQ(client.stored.files[1].localName, "ui/a.png");

    EXPECT_EQ(client.mapSource, inspect::MapSource::Stored);
    EXPECT_EQ(client.sentVersion, "1.1");
    EXPECT_EQ(client.versionMap["ui/gone.png"].asString(), md5("gone"));
    ASSERT_EQ(client.journal.entries.size(), 3u);
    for (const inspect::JournalEntry& entry : client.journal.entries) {
        SCOPED_TRACE(entry.key);
        // The key joins digest and name, so the same file with other bytes has another key and an
        // old entry cannot stand for a new version.
        EXPECT_EQ(entry.key, md5(set.at(entry.name)) + "_" + entry.name);
        EXPECT_EQ(entry.bytes, std::to_string(set.at(entry.name).size()));
        EXPECT_STREQ(inspect::copyWord(entry.copy), "ok");
    }
    EXPECT_TRUE(client.unlisted.empty());
    // The store has nothing newer than 1.1 at this point, so a client at 1.1 is up to date.
    EXPECT_TRUE(against(client).inStep());
}

// A hand-made change to a 1.1 client's directory, what the inspector makes of the file,
// and what that is against the store's newest set (1.1 itself).
struct Damage {
    const char* what;
    std::function<void(const test_support::TempDir&)> apply;
    std::string name;      // the logical or stored name the inspector reports
    const char* reported;  // the copy word of a listed file, or "extra"/"earlier" for an unlisted one
    const char* against;   // "missing", "stale", "extra" or "in step"
};

// GoogleTest finds this by the type of its argument and uses it to print the parameter; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.what; }

// Together the cases cover each category once. The last one writes "{}" under the name made from
// another text's digest, and it still counts as an earlier copy: the form of the name decides, not
// the bytes. Such a copy is expected to be left behind, so the client stays in step.
const Damage kDamages[] = {
    {"a picture with other bytes", [](const test_support::TempDir& w) { w.write("ui/a.png", "tampered"); },
     "ui/a.png", "differs", "stale"},
    {"a stored configuration copy removed",
     [](const test_support::TempDir& w) { std::remove((w.path() + configCopy("{\"hp\":1}")).c_str()); },
     "config/item.json", "missing", "missing"},
    {"a picture no list names", [](const test_support::TempDir& w) { w.write("ui/stray.png", "stray"); },
     "ui/stray.png", "extra", "extra"},
    {"an old configuration copy", [](const test_support::TempDir& w) { w.write(configCopy("{\"hp\":0}"), "{}"); },
     configCopy("{\"hp\":0}"), "earlier", "in step"},
};

// The test base comes from ReadClient, so only the parameter interface is added; TestWithParam
// would bring in a second ::testing::Test.
class DamagedClient : public ReadClient, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedClient, ShowsTheDamageAndWhatItIsAgainstTheNewestSet) {
    const Damage& damage = GetParam();
    clientAt(1);
    // The damage comes after the update and before the reading, so the stored list still describes
    // the intact files.
    damage.apply(sandbox.writable());
    const ClientState client = read();
    const std::string& name = damage.name;

    // The loops skip other names, so without this flag a file the inspector left out would pass
    // with nothing checked.
    bool seen = false;
    for (const inspect::ListedFile& file : client.stored.files) {
        if (file.name != name) continue;
        seen = true;
        EXPECT_STREQ(inspect::copyWord(file.copy), damage.reported);
        // A removed copy has no bytes and so no digest to compare.
        if (file.copy.where != inspect::CopyCheck::Where::Nowhere) {
            EXPECT_EQ(file.copy.md5, md5(sandbox.writable().read(file.localName)));
        }
    }
    for (const inspect::UnlistedFile& file : client.unlisted) {
        if (file.name != name) continue;
        seen = true;
        EXPECT_STREQ(file.earlierVersion ? "earlier" : "extra", damage.reported);
    }
    EXPECT_TRUE(seen) << name;

    const StoreCheck check = against(client);
    const std::string category = damage.against;
    EXPECT_EQ(check.inStep(), category == "in step");
    // Gives the damaged name for the list of its own category and nothing for the others. For
    // "stale", missing and extra must be empty and stale must hold just that name; for "in step"
    // all three are empty.
    const auto expected = [&](const char* kind) {
        return category == kind ? std::vector<std::string>{damage.name} : std::vector<std::string>{};
    };
    EXPECT_EQ(namesOf(check.missing), expected("missing"));
    EXPECT_EQ(namesOf(check.stale), expected("stale"));
    EXPECT_EQ(namesOf(check.extra), expected("extra"));
}

// Test names may not hold spaces, so the cases are named by index, Case0 to Case3, and not by
// their description.
INSTANTIATE_TEST_SUITE_P(ByHand, DamagedClient, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// A client at 1.2 that has not yet seen 1.3. 1.3 brings back 1.1's configuration and
// ui/gone.png: the journal still holds the configuration, whose copy is on disk (a
// versioned name outlives its version), but not the picture, whose entry went with its
// deletion in 1.2.
TEST_F(ReadClient, AClientBehindShowsWhatItFetchesAndWhatTheJournalAlreadyHolds) {
    clientAt(2);
    // Published after the client was set up and with no further run, so the client stays at 1.2.
    publishThrough(3);
    const ClientState client = read();
    EXPECT_EQ(client.sentVersion, "1.2");
    ASSERT_EQ(client.unlisted.size(), 1u);
    EXPECT_EQ(client.unlisted[0].name, configCopy("{\"hp\":1}"));
    EXPECT_TRUE(client.unlisted[0].earlierVersion);
    // Of the three entries from 1.1, the one for ui/gone.png went with the deletion, which leaves
    // 2. The update to 1.2 added 3, for the configuration, ui/a.png and ui/new.png.
    EXPECT_EQ(client.journal.entries.size(), 5u);

    const StoreCheck check = against(client);
    EXPECT_EQ(check.newest.version, "1.3");
    EXPECT_EQ(check.listsNewest, "1.3");
    EXPECT_TRUE(check.knownVersion);
    EXPECT_FALSE(check.discardEarlier);
    struct Expected {
        const char* name;
        bool journalled;
        const char* stored;
    };
    // The last column compares the copy on disk with 1.3's bytes: the two pictures that differ
    // still hold those of 1.2. The configuration is listed for fetching although the journal and
    // the disk already have it.
    const Expected expected[] = {{"config/item.json", true, "ok"},
                                 {"ui/a.png", false, "differs"},
                                 {"ui/gone.png", false, "missing"},
                                 {"ui/new.png", false, "differs"}};
    // The loop indexes expected by the same position, so the count must be right before it starts.
    ASSERT_EQ(check.fetch.size(), 4u);
    long long bytes = 0;
    for (std::size_t i = 0; i < check.fetch.size(); ++i) {
        const StoreCheck::Fetch& fetch = check.fetch[i];
        SCOPED_TRACE(fetch.name);
        EXPECT_EQ(fetch.name, expected[i].name);
        EXPECT_EQ(fetch.digest, md5(kSets[2].at(fetch.name)));
        EXPECT_EQ(fetch.size, static_cast<long long>(kSets[2].at(fetch.name).size()));
        EXPECT_EQ(fetch.journalled, expected[i].journalled);
        EXPECT_STREQ(inspect::copyWord(fetch.copy), expected[i].stored);
        bytes += fetch.size;
    }
    // The total covers all four files, the journalled configuration included.
    EXPECT_EQ(check.fetchBytes, bytes);
    // All that 1.2 names is also in 1.3, so there is nothing to delete.
    EXPECT_TRUE(check.remove.empty());
    EXPECT_EQ(namesOf(check.missing), std::vector<std::string>{"ui/gone.png"});
    // The configuration is stale although 1.3's copy is on disk, because the client's list is
    // still that of 1.2 and leads its name to the other copy.
    EXPECT_EQ(namesOf(check.stale), (std::vector<std::string>{"config/item.json", "ui/a.png", "ui/new.png"}));
    EXPECT_TRUE(check.extra.empty());
}

TEST_F(ReadClient, AClientAt11IsToldOfTheDeletionsOf12) {
    clientAt(1);
    publishThrough(2);
    const StoreCheck check = against(read());
    EXPECT_EQ(check.remove, std::vector<std::string>{"ui/gone.png"});
    // The same file shows up from both sides: remove is what the store's list tells the client to
    // delete, extra is what the client still holds and the newest set does not name.
    EXPECT_EQ(namesOf(check.extra), std::vector<std::string>{"ui/gone.png"});
}

// The parameter is where the client starts: 0 is the package alone, 1 and 2 are clients at 1.1 and
// 1.2.
class UpdatedClient : public ReadClient, public ::testing::WithParamInterface<int> {};

// After the update to 1.3 the inspector's verdict is what the running game finds, name by
// name, through the version map and the search paths (the package included).
TEST_P(UpdatedClient, TheVerdictIsWhatTheGameFinds) {
    clientAt(GetParam());
    publishThrough(3);
    runClient();
    const ClientState client = read(resources());
    const StoreCheck check = against(client);

    // The map is shared by the whole process. It turns a logical name into the stored one, so it
    // must be the inspected client's before the game's lookup is asked.
    GameVersion::setResMap(client.versionMap);
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    for (const std::string& name : kEveryName) {
        SCOPED_TRACE(name);
        const std::string found = files.getDataFromFile(GameVersion::getResNameByName(name));
        const auto isIn = [&](const std::vector<StoreCheck::Found>& list) {
            const auto names = namesOf(list);
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        const bool current = found == kSets[2].at(name);
        // Checked both ways: a file the game finds with 1.3's bytes must not be reported, and one
        // it finds with other bytes or not at all must be.
        EXPECT_EQ(isIn(check.missing) || isIn(check.stale), !current);
    }
    // Put back so that later tests do not look names up in this client's map. The loop uses
    // EXPECT, so a failed comparison still reaches this line.
    GameVersion::setResMap(Json::Value());
    // The loop compares two views with each other and would also pass if both saw an old file;
    // this says that the update is complete.
    EXPECT_TRUE(check.inStep());
}

INSTANTIATE_TEST_SUITE_P(FromPackagedAnd11And12, UpdatedClient, ::testing::Values(0, 1, 2));

// The package holds 1.3's picture, so a client that never had another one fetched none.
TEST_F(ReadClient, APackagedCopyCountsOnlyWhenThePackageIsGiven) {
    publishThrough(3);
    // No clientAt came before, so this client goes from the package straight to 1.3.
    runClient();
    EXPECT_TRUE(against(read(resources())).inStep());
    // The same directory is read again and just the package is left out. ui/a.png is then missing
    // and not stale, because the client has no copy of its own, not even a wrong one.
    const StoreCheck without = against(read());
    EXPECT_EQ(namesOf(without.missing), std::vector<std::string>{"ui/a.png"});
    EXPECT_TRUE(without.stale.empty());
}

}  // namespace
}  // namespace inspect_test

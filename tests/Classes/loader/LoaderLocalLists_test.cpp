// Reconciliation of the packaged and the stored local resource list at start, and what
// the updater reports as the short version of the result.
#include <filesystem>
#include <fstream>
#include <optional>

#include "Classes/loader/loader_fixture.h"
#include "GameVersion.h"
#include "support/case_name.h"

namespace loader_test {
namespace {

// Thirty-two hexadecimal digits, the form of a digest. The config file's local name is built from
// this value, so the file name checked in the reconciliation test has to repeat it.
constexpr char kConfigVersion[] = "0123456789abcdef0123456789abcdef";
constexpr char kPictureVersion[] = "fedcba9876543210fedcba9876543210";

// A local list of the given sequence number holding one config file and one picture.
Json::Value localList(int index, const std::string& tag) {
    // The field indx decides which list is newer, while version carries the tag by which the tests
    // recognise the winner.
    Json::Value list(Json::objectValue);
    list["indx"] = index;
    list["version"] = tag;
    list["short_version"] = tag + "-short";
    list["content"]["config/item.json"] = kConfigVersion;
    list["content"]["ui/a.png"] = kPictureVersion;
    return list;
}

// A row of the decision table. An absent sequence number means that no list file is written at
// all, unlike 0, which writes a list that carries the index 0.
struct ReconcileCase {
    const char* label;
    std::optional<int> packaged;  // sequence number of the packaged list, if there is one
    std::optional<int> stored;
    const char* winner;           // "packaged", "stored" or "none"
    bool discardsDownloads;
};

class LocalListsTest : public LoaderTest {};

class Reconciliation : public LoaderTest, public ::testing::WithParamInterface<ReconcileCase> {};

TEST_P(Reconciliation, ChoosesTheLocalListAndTheVersionMap) {
    const ReconcileCase& c = GetParam();
    if (c.packaged) sandbox.packaged().write("resList/localRes.myData", listFile(localList(*c.packaged, "packaged")));
    if (c.stored) sandbox.writable().write("resList/res.myData", listFile(localList(*c.stored, "stored")));
    // Downloads of the stored list under their local names, and a journal.
    sandbox.writable().write(std::string("config/") + kConfigVersion + ".json", "{}");
    // The picture is stored under its listed name and the config file under its version, so a
    // discard must handle both ways of naming.
    sandbox.writable().write("ui/a.png", "png");
    sandbox.writable().write("dowmloadList.myData", listFile(Json::Value(Json::objectValue)));

    loader()->getOldResMap();

    const std::string winner = c.winner;
    if (winner == "none") {
        // Finding no list leaves the number -1, distinct from the 0 of a released list and from
        // the null of one not yet looked for.
        EXPECT_EQ(myResData, Json::Value(-1));
        EXPECT_TRUE(versionDic.isNull());
    } else {
        EXPECT_EQ(myResData["version"].asString(), winner);
        EXPECT_EQ(versionDic, myResData["content"]);
    }
    // A discard takes the downloads and the journal together; in every other case all three files
    // stay.
    for (const char* file : {"config/0123456789abcdef0123456789abcdef.json", "ui/a.png", "dowmloadList.myData"})
        EXPECT_EQ(sandbox.writable().exists(file), !c.discardsDownloads) << file;
}

// The packaged list replaces a stored one only when its index is greater: 5 against 3 discards the
// downloads, while 5 against 5 keeps the stored list. Downloads go only when a stored list loses,
// so a first launch with the packaged list alone deletes nothing.
INSTANTIATE_TEST_SUITE_P(
    LocalLists, Reconciliation,
    ::testing::Values(ReconcileCase{"NeitherList", std::nullopt, std::nullopt, "none", false},
                      ReconcileCase{"FirstLaunchTakesThePackagedList", 5, std::nullopt, "packaged", false},
                      ReconcileCase{"PackagedIndexZeroIsNoList", 0, std::nullopt, "none", false},
                      ReconcileCase{"OlderStoredListIsDiscarded", 5, 3, "packaged", true},
                      ReconcileCase{"EqualIndexKeepsTheStoredList", 5, 5, "stored", false},
                      ReconcileCase{"NewerStoredListStays", 5, 7, "stored", false},
                      ReconcileCase{"StoredListWithoutAPackagedOne", std::nullopt, 3, "stored", false}),
    test_support::caseNamedBy(&ReconcileCase::label));

TEST_F(LocalListsTest, TemporariesOfInterruptedWritesAreGoneBeforeTheListsAreRead) {
    // A kill during the list's write left its temporary beside the previous list.
    sandbox.writable().write("resList/res.myData", listFile(localList(3, "stored")));
    // The half-written list carries the higher index 9 but is cut after 20 characters; the
    // complete list at index 3 must be the one that is read.
    sandbox.writable().write("resList/res.myData.tmp-4321-0", listFile(localList(9, "half")).substr(0, 20));
    sandbox.writable().write("ui/a.png.tmp-4321-1", "half a picture");
    loader()->getOldResMap();
    EXPECT_FALSE(sandbox.writable().exists("resList/res.myData.tmp-4321-0"));
    EXPECT_FALSE(sandbox.writable().exists("ui/a.png.tmp-4321-1"));
    EXPECT_EQ(myResData["version"].asString(), "stored");
}

TEST_F(LocalListsTest, NumericTextIndexIsReadAsANumber) {
    Json::Value stored = localList(3, "stored");
    // The index is text here. Read as the number 3 it is below the packaged 5, so the packaged
    // list wins and the downloaded picture is discarded.
    stored["indx"] = "3";
    sandbox.writable().write("resList/res.myData", listFile(stored));
    sandbox.packaged().write("resList/localRes.myData", listFile(localList(5, "packaged")));
    sandbox.writable().write("ui/a.png", "png");
    loader()->getOldResMap();
    EXPECT_EQ(myResData["version"].asString(), "packaged");
    EXPECT_FALSE(sandbox.writable().exists("ui/a.png"));
}

TEST_F(LocalListsTest, UnreadableStoredListCountsAsNone) {
    // Text that cannot be decoded must neither stop the start nor beat the packaged list; the
    // outcome is as if no stored list existed.
    sandbox.writable().write("resList/res.myData", "%%% not base32 json %%%");
    sandbox.packaged().write("resList/localRes.myData", listFile(localList(5, "packaged")));
    loader()->getOldResMap();
    EXPECT_EQ(myResData["version"].asString(), "packaged");
}

TEST_F(LocalListsTest, DiscardRefusesUnsafeNamesFromTheStoredList) {
    // The writable path ends in a slash, so the first parent_path only strips that slash and the
    // second steps up to the enclosing directory, where "../" from the writable directory leads.
    const std::filesystem::path outside =
        std::filesystem::path(sandbox.writable().path()).parent_path().parent_path() / "vellum-loader-outside.png";
    // Removes what an aborted earlier run may have left, so the file checked below is the one
    // written here.
    std::filesystem::remove(outside);
    { std::ofstream(outside.string()) << "keep"; }
    Json::Value stored = localList(3, "stored");
    stored["content"]["../vellum-loader-outside.png"] = kPictureVersion;
    sandbox.writable().write("resList/res.myData", listFile(stored));
    // The packaged index 5 beats the stored 3, which starts the discard that walks over the names
    // in the stored list.
    sandbox.packaged().write("resList/localRes.myData", listFile(localList(5, "packaged")));

    loader()->getOldResMap();

    EXPECT_TRUE(log.contains("LoaderManager: refused the unsafe resource name \"../vellum-loader-outside.png\""));
    EXPECT_TRUE(std::filesystem::exists(outside));
    std::filesystem::remove(outside);
    // Refusing one name does not abandon the reconciliation: the packaged list still takes over.
    EXPECT_EQ(myResData["version"].asString(), "packaged");
}

TEST_F(LocalListsTest, ShortVersionIsTheLocalListsOrASpace) {
    // Before any list is read there is no short version, and callers get a single space, not an
    // empty string.
    EXPECT_EQ(loader()->getShort_version(), " ");
    sandbox.packaged().write("resList/localRes.myData", listFile(localList(5, "packaged")));
    loader()->getOldResMap();
    EXPECT_EQ(loader()->getShort_version(), "packaged-short");
    myResData.removeMember("short_version");
    EXPECT_EQ(loader()->getShort_version(), " ");
    // The list is now a number and not an object. JsonCpp does not allow a member lookup by name
    // on a number, so the kind of value has to be checked first.
    myResData = 0;  // released at completion
    EXPECT_EQ(loader()->getShort_version(), " ");
}

}  // namespace
}  // namespace loader_test

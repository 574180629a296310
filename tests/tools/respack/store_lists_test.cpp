// The lists of a store of four sets for a client at each version: a file that goes
// A -> B -> A, a file deleted and added back, a file deleted for good, a packaged set and
// a version the store does not know. Each list must take its client to exactly the newest
// set's files, and the devserver answers with it for the version the client sends.
#include <gtest/gtest.h>

#include "GameVersion.h"
#include "file_io.h"
#include "store_fixture.h"
#include "store_lists.h"
#include "store_report.h"
#include "util/base64/MD5.h"

namespace respack_test {
namespace {

// 1.1 -> 1.2: ui/a.png changes, gone.txt is deleted. 1.2 -> 1.3: ui/a.png back to its 1.1
// bytes, b.txt changes, gone.txt comes back as it was, x.txt goes. 1.3 -> 1.4: new.txt.
const Contents kSet11 = {{"ui/a.png", "A"}, {"b.txt", "B1"}, {"gone.txt", "G"}, {"x.txt", "X"}};
const Contents kSet12 = {{"ui/a.png", "A2"}, {"b.txt", "B1"}, {"x.txt", "X"}};
const Contents kSet13 = {{"ui/a.png", "A"}, {"b.txt", "B22"}, {"gone.txt", "G"}};
const Contents kSet14 = {{"ui/a.png", "A"}, {"b.txt", "B22"}, {"gone.txt", "G"}, {"new.txt", "NNNN"}};

class FourSetStore : public StoreTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(publish("1.1", kSet11)) << refusal;
        ASSERT_TRUE(publish("1.2", kSet12)) << refusal;
        ASSERT_TRUE(publish("1.3", kSet13)) << refusal;
        ASSERT_TRUE(publish("1.4", kSet14)) << refusal;
    }
};

// What a client holds after applying a list to the set it had: name to digest.
std::map<std::string, std::string> applied(const Contents& held, const Json::Value& list) {
    std::map<std::string, std::string> files;
    if (list["exception"].asInt() != 1)
        for (const auto& [name, bytes] : held) files[name] = md5(bytes);
    for (const std::string& name : list["content"]["delete"].getMemberNames()) files.erase(name);
    for (const std::string& name : list["content"]["modify"].getMemberNames())
        files[name] = list["content"]["modify"][name].asString();
    return files;
}

std::map<std::string, std::string> digests(const Contents& contents) {
    std::map<std::string, std::string> files;
    for (const auto& [name, bytes] : contents) files[name] = md5(bytes);
    return files;
}

std::vector<std::string> names(const Json::Value& object) { return object.getMemberNames(); }

TEST_F(FourSetStore, EveryClientVersionGetsExactlyWhatChangedSinceItsSet) {
    root.write("app/ui/a.png", "A2");
    root.write("app/old.png", "O");
    std::string error;
    ASSERT_TRUE(respack::registerPackaged({storeDir(), root.path() + "app", "app 1"}, error)) << error;
    const Contents packaged = {{"ui/a.png", "A2"}, {"old.png", "O"}};

    struct Case {
        const char* clientVersion;
        const Contents* held;
        std::vector<std::string> modify;
        std::vector<std::string> remove;
        long long size;
        int exception;
    };
    const Contents none;
    const Case cases[] = {
        // ui/a.png went A -> A2 -> A and gone.txt went and came back: nothing to fetch for them.
        {"1.1", &kSet11, {"b.txt", "new.txt"}, {"x.txt"}, 3 + 4, 0},
        {"1.2", &kSet12, {"b.txt", "gone.txt", "new.txt", "ui/a.png"}, {"x.txt"}, 3 + 1 + 4 + 1, 0},
        {"1.3", &kSet13, {"new.txt"}, {}, 4, 0},
        {"1.4", &kSet14, {}, {}, 0, 0},
        {"", &packaged, {"b.txt", "gone.txt", "new.txt", "ui/a.png"}, {"old.png"}, 3 + 1 + 4 + 1, 0},
        {"0.9", &none, {"b.txt", "gone.txt", "new.txt", "ui/a.png"}, {}, 3 + 1 + 4 + 1, 1},
    };
    const Json::Value all = lists();
    EXPECT_EQ(all["newest"].asString(), "1.4");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("client at \"") + c.clientVersion + "\"");
        const Json::Value list = respack::listForClient(all, c.clientVersion);
        EXPECT_EQ(names(list["content"]["modify"]), c.modify);
        EXPECT_EQ(names(list["content"]["delete"]), c.remove);
        EXPECT_EQ(list["size"].asInt64(), c.size);
        EXPECT_EQ(list["exception"].asInt(), c.exception);
        EXPECT_EQ(list["version"].asString(), "1.4");
        EXPECT_EQ(list["indx"].asInt(), 4);
        EXPECT_EQ(list["download_dir"].asString(), downloadDir);
        EXPECT_EQ(applied(*c.held, list), digests(kSet14));
    }
}

TEST_F(FourSetStore, EveryListedDownloadIsInTheSharedTreeWrittenOnce) {
    const Json::Value full = respack::listForClient(lists(), "unknown");
    for (const std::string& name : names(full["content"]["modify"])) {
        const std::string digest = full["content"]["modify"][name].asString();
        const std::string path = "store/www/download/" + GameVersion::getResDownNameByName(name, digest);
        EXPECT_EQ(md5(root.read(path)), digest) << path;
    }
    // ui/a.png exists in two versions, each once, though three sets hold them.
    EXPECT_EQ(root.read("store/www/download/ui/a_" + md5("A") + ".png"), "A");
    EXPECT_EQ(root.read("store/www/download/ui/a_" + md5("A2") + ".png"), "A2");
    const respack::ReleaseStore store = loaded();
    ASSERT_EQ(store.sets.size(), 4u);
    EXPECT_EQ(store.sets[1].files.at("ui/a.png").digest, md5("A2"));
    EXPECT_EQ(store.sets[2].files.at("b.txt").size, 3);
}

TEST_F(FourSetStore, RollbackPublishesTheEarlierFilesAsANewSet) {
    std::string error;
    const auto update = respack::rollbackSet({storeDir(), "1.2", "", std::nullopt, "bad b.txt"}, error);
    ASSERT_TRUE(update) << error;
    EXPECT_EQ(update->record.version, "1.2-r5");
    EXPECT_EQ(update->record.indx, 5);
    EXPECT_EQ(update->record.rollbackOf, "1.2");
    EXPECT_EQ(update->record.shortVersion, "1.2");
    EXPECT_EQ(update->changes.added.size(), 1u);  // x.txt
    EXPECT_EQ(update->changes.changed.size(), 2u);  // ui/a.png, b.txt

    const Json::Value all = lists();
    EXPECT_EQ(all["newest"].asString(), "1.2-r5");
    const std::pair<std::string, const Contents*> clients[] = {
        {"1.1", &kSet11}, {"1.2", &kSet12}, {"1.3", &kSet13}, {"1.4", &kSet14}};
    for (const auto& [version, held] : clients) {
        SCOPED_TRACE(version);
        EXPECT_EQ(applied(*held, respack::listForClient(all, version)), digests(kSet12));
    }
    EXPECT_EQ(names(respack::listForClient(all, "1.2")["content"]["modify"]), std::vector<std::string>{});
}

TEST_F(FourSetStore, DiffAndHistoryCountAddedAndChangedApart) {
    std::string error;
    EXPECT_EQ(respack::diffText(loaded(), "1.2", "1.3", error),
              std::optional<std::string>("1.2 -> 1.3: 1 added, 2 changed, 1 deleted, 5 B to download\n"
                                         "+ gone.txt  1 B\n"
                                         "~ b.txt  3 B\n"
                                         "~ ui/a.png  1 B\n"
                                         "- x.txt\n"));
    EXPECT_FALSE(respack::diffText(loaded(), "1.2", "2.0", error));
    EXPECT_EQ(error, "the store has no set 2.0");

    const std::string history = respack::historyText(loaded());
    const auto line = [&](const std::string& start) { return history.find("\n" + start); };
    EXPECT_EQ(history.rfind("1.4  indx 4  ", 0), 0u) << history;
    EXPECT_LT(line("1.3  indx 3"), line("1.2  indx 2"));
    EXPECT_LT(line("1.2  indx 2"), line("1.1  indx 1"));
    EXPECT_NE(history.find("3 files, 5 B  1 added, 2 changed, 1 deleted, 5 B to download\n"), std::string::npos)
        << history;
}

}  // namespace
}  // namespace respack_test

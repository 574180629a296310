/*
 * Exercises path lookup and file reading against real temporary directories. The fixture's sandbox
 * supplies a writable and a packaged directory, and the tests set search paths on the shared
 * FileUtils instance, then compare the resolved list or the file it finds. Relative entries
 * resolve under the packaged root, and that root is placed right after the first entry given.
 * Lookups walk the list in order, so what stands earlier shadows what stands later.
 */
#include "engine/platform/file_utils.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "support/temp_dir.h"

namespace {

using engine::FileUtils;
using Paths = std::vector<std::string>;

class FileUtilsTest : public ::testing::Test {
protected:
    FileUtils& files = FileUtils::getInstance();
    test_support::FileSandbox sandbox;
    // Both strings are initialised from sandbox, so they must stay declared after it. They end in
    // a slash, which lets the tests append relative names directly.
    const std::string writable = sandbox.writable().path();
    const std::string packaged = sandbox.packaged().path();
};

TEST_F(FileUtilsTest, BootOrderPutsPackagedRootAfterWritableDirectory) {
    files.setSearchPaths({files.getWritablePath()});
    // The absolute entry only gains its trailing slash, while the relative one on the next line is
    // placed under the packaged root. The same subdirectory is thus searched in the writable
    // directory first.
    files.addSearchPath(files.getWritablePath() + "ui/ccsRes");
    files.addSearchPath("ui/ccsRes");
    EXPECT_EQ(files.getSearchPaths(),
              (Paths{writable, packaged, writable + "ui/ccsRes/", packaged + "ui/ccsRes/"}));
}

TEST_F(FileUtilsTest, SearchOrderFromGivenList) {
    struct Case {
        const char* name;
        Paths given;
        Paths expected;  // "@" stands for the packaged root
    };
    // With "/abs/one" and "/abs/two" the root goes between them. In the duplicate case "/abs/a/"
    // and "/abs/a" become equal once the slash is added, as do "x" and "x/", so four entries
    // shrink to two plus the root.
    const Case cases[] = {
        {"empty list gives the root alone", {}, {"@"}},
        {"root follows the first entry", {"/abs/one", "/abs/two"}, {"/abs/one/", "@", "/abs/two/"}},
        {"relative entries resolve under the root", {"first", "second/"}, {"@first/", "@", "@second/"}},
        {"a directory named twice counts once", {"/abs/a/", "/abs/a", "x", "x/"}, {"/abs/a/", "@", "@x/"}},
        {"the root named again stays where it is inserted", {"/abs/a", "@"}, {"/abs/a/", "@"}},
    };
    for (const Case& c : cases) {
        Paths given;
        // Only an entry that is exactly "@" is replaced here, whereas the expected list below also
        // expands it as a prefix, so "@first/" becomes the packaged root followed by "first/".
        for (const std::string& entry : c.given) given.push_back(entry == "@" ? packaged : entry);
        Paths expected;
        for (const std::string& entry : c.expected)
            expected.push_back(entry[0] == '@' ? packaged + entry.substr(1) : entry);
        files.setSearchPaths(given);
        EXPECT_EQ(files.getSearchPaths(), expected) << c.name;
    }
}

TEST_F(FileUtilsTest, AddSearchPathAtFrontAndWithoutDuplicates) {
    files.setSearchPaths({"/abs/first"});
    files.addSearchPath("/abs/front", true);
    files.addSearchPath("/abs/first/");
    files.addSearchPath("extra");
    // An entry already in the list keeps its place, even when the front is asked for: "extra"
    // stays last.
    files.addSearchPath("extra", true);
    EXPECT_EQ(files.getSearchPaths(), (Paths{"/abs/front/", "/abs/first/", packaged, packaged + "extra/"}));
}

TEST_F(FileUtilsTest, ChangingTheRootResolvesRelativeEntriesAgain) {
    test_support::TempDir otherRoot;
    files.setSearchPaths({"/abs/first", "rel"});
    // The list is rebuilt from the entries as they were given, so "rel" moves to the new root and
    // the old root disappears, while the absolute entry is untouched.
    files.setResourceRoot(otherRoot.path());
    EXPECT_EQ(files.getResourceRoot(), otherRoot.path());
    EXPECT_EQ(files.getSearchPaths(), (Paths{"/abs/first/", otherRoot.path(), otherRoot.path() + "rel/"}));
}

TEST_F(FileUtilsTest, DirectoriesAreStoredWithOneTrailingSlash) {
    const std::string bare = writable.substr(0, writable.size() - 1);
    files.setWritablePath(bare);
    EXPECT_EQ(files.getWritablePath(), writable);
    files.setWritablePath(writable);
    EXPECT_EQ(files.getWritablePath(), writable);
    // An empty path stays empty. Adding a slash to it would turn it into the file system root.
    files.setWritablePath("");
    EXPECT_EQ(files.getWritablePath(), "");
    files.setResourceRoot(packaged.substr(0, packaged.size() - 1));
    EXPECT_EQ(files.getResourceRoot(), packaged);
}

TEST_F(FileUtilsTest, EmptyRootIsNotSearched) {
    files.setResourceRoot("");
    files.setSearchPaths({writable});
    EXPECT_EQ(files.getSearchPaths(), Paths{writable});
}

TEST_F(FileUtilsTest, WritableCopyShadowsPackagedOne) {
    sandbox.packaged().write("config/a.xml", "packaged");
    sandbox.packaged().write("config/only.xml", "only packaged");
    files.setSearchPaths({writable});
    // The writable directory is searched first but has no copy yet, so the packaged file answers.
    // After the write below, the same name resolves to the writable copy without the search paths
    // being set again.
    EXPECT_EQ(files.fullPathForFilename("config/a.xml"), packaged + "config/a.xml");

    sandbox.writable().write("config/a.xml", "downloaded");
    EXPECT_EQ(files.fullPathForFilename("config/a.xml"), writable + "config/a.xml");
    EXPECT_EQ(files.getStringFromFile("config/a.xml"), "downloaded");
    EXPECT_EQ(files.getStringFromFile("config/only.xml"), "only packaged");
}

TEST_F(FileUtilsTest, LookupFindsRegularFilesOnly) {
    sandbox.packaged().makeDirectory("scene");
    sandbox.packaged().write("deeper/scene", "a file");
    // The order becomes writable, packaged root, packaged "deeper/". The root holds a directory
    // called "scene", which the lookup must pass over to reach the regular file one entry later.
    files.setSearchPaths({writable, "deeper"});
    EXPECT_EQ(files.fullPathForFilename("scene"), packaged + "deeper/scene");
    EXPECT_TRUE(files.isFileExist("scene"));
    EXPECT_FALSE(files.isFileExist("missing.png"));
    EXPECT_EQ(files.fullPathForFilename(""), "");
}

TEST_F(FileUtilsTest, AbsoluteNamesAnswerForThemselves) {
    sandbox.writable().write("abs.txt", "x");
    EXPECT_EQ(files.fullPathForFilename(writable + "abs.txt"), writable + "abs.txt");
    // An absolute name is not retried under the search paths, and an existing directory, as on the
    // next line, does not count as a file.
    EXPECT_EQ(files.fullPathForFilename(writable + "none.txt"), "");
    EXPECT_EQ(files.fullPathForFilename(writable), "");
}

TEST_F(FileUtilsTest, ReadsAreWholeFilesAndMissingReadsEmpty) {
    // The explicit length of 10 keeps both embedded zero bytes, which a plain literal conversion
    // would cut at the first. Data reads return all ten bytes, while string reads stop at the
    // first zero and give "head".
    const std::string bytes("head\0tail\0", 10);
    sandbox.packaged().write("blob.bin", bytes);
    sandbox.packaged().write("empty.txt", "");
    EXPECT_EQ(files.getDataFromFile("blob.bin"), bytes);
    EXPECT_EQ(files.getStringFromFile("blob.bin"), "head");
    EXPECT_EQ(files.getDataFromFile("empty.txt"), "");
    // A missing file and an empty one both read as an empty string, so a caller who must tell them
    // apart has to ask for existence.
    EXPECT_EQ(files.getDataFromFile("missing.bin"), "");
    EXPECT_EQ(files.getStringFromFile("missing.bin"), "");

    // This is 3,145,735 bytes, a size that is not a round multiple of a block, so a read that
    // stopped early or padded the end would show.
    const std::string large(3 * 1024 * 1024 + 7, 'z');
    sandbox.packaged().write("large.bin", large);
    EXPECT_EQ(files.getDataFromFile("large.bin"), large);
}

TEST_F(FileUtilsTest, FilesWrittenAfterAFailedLookupAreFoundAtOnce) {
    files.setSearchPaths({writable});
    // This miss must not be remembered, or the file written next would stay hidden.
    EXPECT_EQ(files.fullPathForFilename("late.txt"), "");
    sandbox.writable().write("late.txt", "now");
    EXPECT_EQ(files.getStringFromFile("late.txt"), "now");
}

TEST_F(FileUtilsTest, DirectoryExistence) {
    sandbox.packaged().makeDirectory("ui/ccsRes");
    sandbox.packaged().write("ui/file.png", "x");
    EXPECT_TRUE(files.isDirectoryExist(packaged + "ui"));
    EXPECT_TRUE(files.isDirectoryExist("ui/ccsRes"));
    EXPECT_FALSE(files.isDirectoryExist("ui/file.png"));
    EXPECT_FALSE(files.isDirectoryExist(packaged + "none"));
    EXPECT_FALSE(files.isDirectoryExist(""));
}

}  // namespace

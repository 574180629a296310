// Files under the download directory, and the paths that must not leave it.
#include <filesystem>
#include <gtest/gtest.h>

#include "running_server.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "test_content.h"
#include "tools/devserver/static_files.h"
#include "util/RelativePath.h"

namespace devserver_test {
namespace {

// Runs a server over a temporary download directory, with a second directory beside it that must
// stay out of reach. Members are built in the order they are declared, so the server is already
// running when the constructor writes the files. They go in reverse order, so the server stops
// before its directory is removed and the log capture ends last.
class StaticFiles : public ::testing::Test {
protected:
    StaticFiles() {
        outside.write("secret.txt", "not for clients");
        // The length is given because the bytes hold a NUL: without it the string would end after
        // the first 4 of the 7.
        downloads.write("a.png", std::string("\x89PNG\0\r\n", 7));
        downloads.write("config/item/x.json", "{\"x\": 1}");
        // The name "link.txt" is a plain relative path, so a check of the text alone lets it
        // through; the link has to be resolved to see where it leads.
        std::filesystem::create_symlink(outside.path() + "secret.txt", downloads.path() + "link.txt");
    }

    test_support::LogCapture log;
    test_support::TempDir outside;
    test_support::TempDir downloads;
    RunningServer server{testSetup(downloads.path())};
};

TEST_F(StaticFiles, FilesAreServedByteForByte) {
    for (const char* name : {"a.png", "config/item/x.json"}) {
        SCOPED_TRACE(name);
        const auto result = server.get(std::string("/download/") + name);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->body, downloads.read(name));
    }
    // The count of 7 shows that the bytes after the NUL were sent too.
    EXPECT_TRUE(log.contains("files GET /download/a.png 200 7 bytes")) << ::testing::PrintToString(log.lines());
}

TEST_F(StaticFiles, FilesWrittenWhileRunningAreServed) {
    downloads.write("late.txt", "published later");
    const auto result = server.get("/download/late.txt");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "published later");
}

TEST_F(StaticFiles, MissingFilesAndDirectoriesAreNotFound) {
    // A directory is answered like a missing file, with or without the last slash. "/download/"
    // leaves an empty name, which isSafeRelativePath refuses, yet the answer is 404 and not 403.
    for (const char* path : {"/download/none.png", "/download/config", "/download/config/", "/download/"}) {
        SCOPED_TRACE(path);
        const auto result = server.get(path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404);
    }
}

TEST_F(StaticFiles, PathsThatEscapeAreRefused) {
    // path() ends in a slash, so filename() on it would be empty; parent_path() drops the slash
    // first and leaves the directory's own name.
    const std::string outsideName = std::filesystem::path(outside.path()).parent_path().filename().string();
    // "%2e%2e" is "..", "%5c" a backslash and "%00" a NUL, so these paths must be judged after
    // decoding. "/download/./a.png" would lead to a file inside the directory and is refused all
    // the same.
    const std::string escapes[] = {
        "/download/../" + outsideName + "/secret.txt",
        "/download/config/../../" + outsideName + "/secret.txt",
        "/download/%2e%2e/" + outsideName + "/secret.txt",
        "/download/" + outside.path() + "secret.txt",  // absolute after the prefix
        "/download/config\\..\\a.png",
        "/download/config%5citem%5cx.json",
        "/download/a.png%00.txt",
        "/download/./a.png",
        "/download/link.txt",  // a link that leads outside
    };
    for (const std::string& path : escapes) {
        SCOPED_TRACE(path);
        // Without this the refusal logged for the first path would satisfy the check for the ones
        // after it.
        log.clear();
        const auto result = server.get(path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 403);
        EXPECT_EQ(result->body.find("not for clients"), std::string::npos);
        EXPECT_TRUE(log.contains("refused path outside the download directory")) << ::testing::PrintToString(log.lines());
    }
}

TEST(SafeRelativePath, OnlyPlainRelativePathsPass) {
    struct Case {
        std::string path;
        bool safe;
    };
    // The rule goes by whole path parts: "a..b/c" and "..a" pass because the dots belong to a
    // longer name, while a part that is just "." or ".." is refused wherever it stands. The last
    // path is built with its length, or it would end at the NUL and become plain "a".
    const Case cases[] = {
        {"a.png", true},         {"a/b/c.png", true},      {"a..b/c", true},  {"..a", true},
        {"", false},             {"/a.png", false},        {"..", false},     {"a/..", false},
        {"a/../b", false},       {"./a", false},           {"a/./b", false},  {"a\\b", false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(isSafeRelativePath(c.path), c.safe);
    }
}

}  // namespace
}  // namespace devserver_test

// vellum-inspect as an operator runs it: its exit status (0 done, 1 unreadable input,
// 2 bad usage, 3 not in step with the store), its messages, the table and JSON forms on
// a directory the real client wrote, the decoding of each kind of obfuscated file, and
// that it leaves every byte and time of what it reads as it was.
#include <filesystem>
#include <map>
#include <gtest/gtest.h>

#include "Classes/loader/loader_world.h"
#include "inspect_program.h"
#include "file_io.h"
#include "inspected_client.h"
#include "util/base64/MD5.h"

namespace fs = std::filesystem;

namespace inspect_test {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each case runs the built program with a faulty argument list and expects the same three things:
// status 2, the named message directly followed by the usage on standard error, and nothing on
// standard output.
TEST(InspectCommandLine, BadUsageExitsWithTwoAndTheUsage) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The counts in "takes 1 arguments" are of words that are not options: none given says "got
    // 0", "a" and "b" say "got 2". A repeated option is refused even though its two values differ.
    // In the decode form a directory after the file is an unexpected argument, and --against is
    // unknown there although the directory form accepts it.
    const Case cases[] = {
        {{}, "takes 1 arguments, got 0"},
        {{"a", "b"}, "takes 1 arguments, got 2"},
        {{"--frobnicate", "dir"}, "unknown option --frobnicate"},
        {{"dir", "--against"}, "--against needs a value"},
        {{"--against", "s", "--against", "t", "dir"}, "--against is given twice"},
        {{"--decode", "file", "dir"}, "unexpected argument dir"},
        {{"--decode", "file", "--against", "store"}, "unknown option --against"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const InspectRun run = runInspect(c.arguments);
        EXPECT_EQ(run.status, 2);
        // rfind with start position 0 can match at index 0 alone, so this is a prefix test: it
        // gives 0 when the text opens with the message and npos otherwise. The newline in the
        // expected text ties the usage to the message with nothing in between.
        EXPECT_EQ(run.err.rfind("vellum-inspect: " + c.message + "\nusage: vellum-inspect", 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Help that was asked for is a success: status 0, with the text on standard output, whereas the
// usage after a mistake goes to standard error with status 2.
TEST(InspectCommandLine, HelpShowsEveryFormAndTheExitStatus) {
    const InspectRun run = runInspect({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* part : {"WRITABLE_DIR", "--resources DIR", "--against STORE", "--json", "--decode FILE",
                             "3 (with --against)"})
        EXPECT_TRUE(contains(run.out, part)) << part;
}

// The command lines here are well formed, so the failure comes from what the paths hold: status 1,
// a message naming the path, and no partial report on standard output.
TEST(InspectCommandLine, UnreadableInputExitsWithOneAndSaysWhy) {
    const test_support::TempDir root;
    // An empty directory serves two purposes: it is the acceptable writable directory in the cases
    // where --resources or --against is at fault, and for --decode it is a path that exists but
    // cannot be read as a file.
    root.makeDirectory("client");
    root.write("a-file", "text");
    // A store without store.json and a store whose store.json does not parse get different
    // messages, so both are set up.
    root.makeDirectory("empty-store");
    root.write("bad-store/store.json", "{ not json");
    // Plain JSON of ASCII bytes is refused by --decode as neither of the two encoded kinds. The
    // decoding test below has the counterpart: plain JSON with bytes of 128 or more is accepted.
    root.write("plain.json", "{\"a\": 1}");
    const std::string dir = root.path();
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{dir + "nowhere"}, "the writable directory " + dir + "nowhere is not a directory"},
        {{dir + "a-file"}, "the writable directory " + dir + "a-file is not a directory"},
        {{"--resources", dir + "nowhere", dir + "client"}, "the resource directory " + dir + "nowhere is not a directory"},
        {{"--against", dir + "empty-store", dir + "client"}, dir + "empty-store is not a release store: it has no store.json"},
        {{"--against", dir + "bad-store", dir + "client"}, dir + "bad-store/store.json is not JSON"},
        {{"--decode", dir + "nowhere"}, "cannot read " + dir + "nowhere"},
        {{"--decode", dir + "client"}, "cannot read " + dir + "client"},
        {{"--decode", dir + "plain.json"},
         dir + "plain.json is neither a private base32 JSON file nor a packed (zip+base32) JSON file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const InspectRun run = runInspect(c.arguments);
        EXPECT_EQ(run.status, 1);
        // The check covers the start of standard error and leaves open what follows the message,
        // such as further detail from a parser.
        EXPECT_EQ(run.err.rfind("vellum-inspect: " + c.message, 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Gives the tests that need a real updated client a suite name of their own; the store, the dev
// server and the launches come from the base fixture.
class InspectProgram : public InspectedClient {};

// Follows one client through two states: fresh from its update to 1.1 it matches the store and the
// status is 0; after two files are written behind the updater's back the status is 3, in the table
// form and in the JSON form alike.
TEST_F(InspectProgram, AClientInStepExitsWithZeroAndATamperedOneWithThree) {
    clientAt(1);
    InspectRun run = runInspect({"--against", storeDir(), writable()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "Stored local list, " + writable() + "resList/res.myData: version \"1.1\"")) << run.out;
    EXPECT_TRUE(contains(run.out, "Version map: from the stored list: the package was not given; the client sends "
                                  "version \"1.1\"")) << run.out;
    EXPECT_TRUE(contains(run.out, "In step with \"1.1\": the game finds exactly its files")) << run.out;

    // The stored list still carries the digest of "picture one", so the new bytes make ui/a.png
    // stale. ui/stray.png is in no published set, so it counts as extra. Nothing was removed,
    // hence "0 missing, 1 stale, 1 extra".
    sandbox.writable().write("ui/a.png", "tampered");
    sandbox.writable().write("ui/stray.png", "stray");
    run = runInspect({"--against", storeDir(), writable()});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_TRUE(contains(run.out, "Not in step with \"1.1\": 0 missing, 1 stale, 1 extra")) << run.out;
    EXPECT_TRUE(contains(run.out, "differs: md5 " + md5("tampered"))) << run.out;
    EXPECT_TRUE(contains(run.out, "ui/stray.png  extra: the game finds it under its own name")) << run.out;

    run = runInspect({"--json", "--against", storeDir(), writable()});
    EXPECT_EQ(run.status, 3) << run.err;
    const Json::Value report = run.json();
    // json() gives null when the output does not parse, so the test stops here with the raw output
    // instead of failing on each member below.
    ASSERT_TRUE(report.isObject()) << run.out;
    EXPECT_EQ(report["stored_list"]["version"], "1.1");
    EXPECT_EQ(report["version_map"]["from"], "stored");
    // Set 1.1 has three files, and the client has made one update, so the journal holds three
    // entries.
    EXPECT_EQ(report["journal"]["entries"].size(), 3u);
    EXPECT_FALSE(report["against"]["in_step"].asBool());
    // Exactly one stale file is required before entry 0 is read, so the name and digest below
    // belong to the tampered picture and no second file goes unnoticed.
    ASSERT_EQ(report["against"]["stale"].size(), 1u);
    EXPECT_EQ(report["against"]["stale"][0]["name"], "ui/a.png");
    EXPECT_EQ(report["against"]["stale"][0]["md5"], md5("tampered"));
    EXPECT_EQ(report["against"]["extra"][0]["name"], "ui/stray.png");
    EXPECT_EQ(report["against"]["extra"][0]["copy"], "stored");
    EXPECT_EQ(report["against"]["extra"][0]["md5"], md5("stray"));
    for (const Json::Value& file : report["stored_list"]["files"])
        EXPECT_EQ(file["copy"], file["name"] == "ui/a.png" ? "differs" : "ok") << file["name"].asString();
}

// Decodes four files, first in the bare form, which prints the value alone, then with --json,
// which wraps it as "value" beside the "kind" that was recognised. The two lists are compared with
// what the loader's own test reader gets from the same file, the other two with values built here.
TEST_F(InspectProgram, DecodesEveryKindOfObfuscatedFileAsTheClientReadsIt) {
    clientAt(1);
    const std::string packed = JsonUtil::encryptWithZipAndBase32("{\"shop\": [1, 2, 3]}");
    // The packed text must contain a NUL byte, and the assertion keeps that case alive if the
    // sample is changed. std::string::find looks past the NUL, where a C string function would
    // stop.
    ASSERT_NE(packed.find('\0'), std::string::npos) << "a text whose last block is padded";
    sandbox.writable().write("config/shop.json", packed);
    // Edited by hand: a text with bytes of 128 or more passes the private reader unchanged.
    sandbox.writable().write("notes.myData", "{\"name\": \"\xC3\xA9t\xC3\xA9\"}");
    Json::Value notes;
    // The bytes C3 A9 are "é" in UTF-8, so the name is "été". The hex escapes end correctly
    // because "t" is not a hex digit; a letter from a to f in its place would be read as part of
    // the escape.
    notes["name"] = "\xC3\xA9t\xC3\xA9";
    struct Case {
        const char* file;
        const char* kind;
        Json::Value expected;
    };
    // Json::Value equality compares types as well as values, so the array is built from ints, as
    // the parser yields for 1, 2 and 3.
    Json::Value shop;
    shop["shop"].append(1);
    shop["shop"].append(2);
    shop["shop"].append(3);
    const Case cases[] = {
        {"resList/res.myData", "private base32 JSON", loader_test::readListFile(sandbox.writable(), "resList/res.myData")},
        {"dowmloadList.myData", "private base32 JSON",
         loader_test::readListFile(sandbox.writable(), "dowmloadList.myData")},
        {"config/shop.json", "packed (zip+base32) JSON", shop},
        {"notes.myData", "plain JSON (read as it stands)", notes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A null expectation would equal the null that json() returns for unparsable output, and a
        // failed decoding would then pass. Requiring an object rules that out.
        ASSERT_TRUE(c.expected.isObject());
        InspectRun run = runInspect({"--decode", writable() + c.file});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.json(), c.expected) << run.out;
        run = runInspect({"--json", "--decode", writable() + c.file});
        EXPECT_EQ(run.json()["kind"], c.kind) << run.out;
        EXPECT_EQ(run.json()["value"], c.expected) << run.out;
    }
}

// Every entry below a directory: a file's bytes and modification time, a directory's time.
using Snapshot = std::map<std::string, std::pair<std::string, fs::file_time_type>>;

// Maps names relative to the directory to bytes and time, so two snapshots of one directory can be
// compared with ==. A file added or removed shows as a differing key, a rewritten one as a
// differing time even if its bytes are the same. Directories are recorded with empty bytes.
Snapshot snapshot(const std::string& directory) {
    Snapshot entries;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        const std::string name = entry.path().lexically_relative(directory).generic_string();
        std::string bytes;
        if (entry.is_regular_file()) bytes = respack::readFile(entry.path().string()).value_or("");
        entries[name] = {bytes, entry.last_write_time()};
    }
    // The iterator yields what lies below the directory but not the directory itself, so its own
    // time is added under ".". That time also changes when a file is created in it and removed
    // again.
    entries["."] = {"", fs::last_write_time(directory)};
    return entries;
}

// Takes snapshots of the writable directory, the store and the package, runs the table, JSON,
// comparison and decode forms, and compares. The store is one set ahead of the client, so the
// forms with --against have differences to report while they are watched.
TEST_F(InspectProgram, LeavesEveryByteAndTimeOfWhatItReadsAsItWas) {
    clientAt(1);
    publishThrough(2);
    sandbox.writable().write("ui/stray.png", "stray");
    // The order of the three directories must match the one in the second array, because the two
    // are compared index by index.
    const Snapshot before[] = {snapshot(writable()), snapshot(storeDir()), snapshot(resources())};
    // A client at 1.1 with 1.2 published: not in step, so the forms with --against exit with 3.
    const std::pair<std::vector<std::string>, int> forms[] = {
        {{writable()}, 0},
        {{"--json", writable()}, 0},
        {{"--resources", resources(), "--against", storeDir(), writable()}, 3},
        {{"--json", "--resources", resources(), "--against", storeDir(), writable()}, 3},
        {{"--decode", writable() + "resList/res.myData"}, 0},
        {{"--json", "--decode", writable() + "dowmloadList.myData"}, 0},
    };
    for (const auto& [arguments, status] : forms) EXPECT_EQ(runInspect(arguments).status, status) << arguments.front();
    const Snapshot after[] = {snapshot(writable()), snapshot(storeDir()), snapshot(resources())};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(before[i], after[i]) << "directory " << i;
    // Two empty snapshots would be equal as well, so this makes sure that the writable directory
    // really had content to compare.
    EXPECT_GT(before[0].size(), 5u);
}

}  // namespace
}  // namespace inspect_test

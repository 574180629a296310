// vellum-inspect: what a client stored in its writable directory, as a table or as JSON,
// optionally against a release store; or one of the client's obfuscated files as JSON.
// It never changes what it reads.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "command_line.h"
#include "file_io.h"
#include "obfuscated_file.h"
#include "report.h"
#include "util/json/JsonUtil.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;
// Separate from kFailed, so a script can tell a client that differs from the store from input that
// could not be read.
constexpr int kNotInStep = 3;

const char* const kUsage =
    "usage: vellum-inspect [--json] [--resources DIR] [--against STORE] WRITABLE_DIR\n"
    "       vellum-inspect [--json] --decode FILE\n"
    "  WRITABLE_DIR      a client's writable directory: shows its stored local list (every file\n"
    "                    with its version and whether the stored copy is there and matches its\n"
    "                    digest), the download journal, the version map the next launch uses,\n"
    "                    and the files no list names\n"
    "  --resources DIR   the app's packaged resource directory: its local list takes part in\n"
    "                    the version map, and its files count as the client's copies\n"
    "  --against STORE   adds what the client fetches and deletes to reach the store's newest\n"
    "                    set, and what the game finds missing, stale or extra against that set\n"
    "  --json            the same facts as JSON\n"
    "  --decode FILE     prints a private base32 JSON file (lists, journal, saved JSON) or a\n"
    "                    packed (zip+base32) data file as JSON; with --json, with its kind\n"
    "nothing is ever written. exit status: 0 done, 1 unreadable input, 2 bad usage,\n"
    "3 (with --against) the client does not hold exactly the newest set's files\n";

// Errors go to stderr, which leaves stdout to the report or the JSON. Returning the status lets a
// caller report and leave in one statement.
int failed(const std::string& error) {
    std::fprintf(stderr, "vellum-inspect: %s\n", error.c_str());
    return kFailed;
}

int badUsage(const std::string& error) {
    std::fprintf(stderr, "vellum-inspect: %s\n%s", error.c_str(), kUsage);
    return kBadUsage;
}

void printJson(const Json::Value& value) { std::fputs(JsonUtil::JsonToJsonStr(value).c_str(), stdout); }

// Both forms print JSON: without withKind the decoded value alone, with it an object that wraps
// the value together with the path and the kind.
int decode(const std::string& path, bool withKind) {
    const auto decoded = inspect::decodeFile(path);
    if (!decoded) {
        // decodeFile returns nothing both for a path it cannot read and for a file in neither
        // format, so the path is tried again here just to choose the right message.
        if (std::filesystem::is_directory(path) || !respack::readFile(path)) return failed("cannot read " + path);
        return failed(path + " is neither a private base32 JSON file nor a packed (zip+base32) JSON file");
    }
    if (!withKind) {
        printJson(decoded->value);
        return kDone;
    }
    Json::Value value(Json::objectValue);
    value["file"] = path;
    value["kind"] = inspect::kindName(decoded->kind);
    value["value"] = decoded->value;
    printJson(value);
    return kDone;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Help is looked for before parsing, so it is printed with status 0 even when the other
    // arguments would be refused.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return kDone;
        }
    }
    respack::Arguments parsed;
    std::string error;
    // The mode has to be known before parsing, because each has its own syntax: --resources and
    // --against belong to inspecting only, and decoding takes no directory.
    const bool decoding = std::find(arguments.begin(), arguments.end(), "--decode") != arguments.end();
    const respack::CommandSyntax syntax =
        decoding ? respack::CommandSyntax{{"--decode"}, {"--json"}, {"--decode"}, 0}
                 : respack::CommandSyntax{{"--resources", "--against"}, {"--json"}, {}, 1};
    if (!respack::parseArguments(arguments, syntax, parsed, error)) return badUsage(error);
    const bool json = parsed.flags.count("--json") > 0;
    if (decoding) return decode(parsed.value("--decode"), json);

    // positional[0] relies on the inspecting syntax above, which asks for one positional argument.
    // An empty resource path tells readClientState that no package was given.
    const auto client = inspect::readClientState(parsed.positional[0], parsed.value("--resources"), error);
    if (!client) return failed(error);
    // Stays empty without --against; both report forms take it as an optional, and the exit status
    // is then 0.
    std::optional<inspect::StoreCheck> check;
    if (parsed.has("--against")) {
        check = inspect::checkAgainstStore(*client, parsed.value("--against"), error);
        if (!check) return failed(error);
    }
    if (json) printJson(inspect::reportJson(*client, check));
    else std::fputs(inspect::reportText(*client, check).c_str(), stdout);
    // Decided after printing, so status 3 still comes with the full report that shows what
    // differs.
    return check && !check->inStep() ? kNotInStep : kDone;
}

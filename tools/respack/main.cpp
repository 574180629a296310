// vellum-respack: publishes resource sets into a release store, or one set into a folder
// (the one-shot form). See README.md beside this file.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "command_line.h"
#include "resource_set.h"
#include "store_publish.h"
#include "store_report.h"

namespace {

using respack::Arguments;

// The statuses match the last line of kUsage, which scripts may rely on. kBadUsage also works
// inside the program: a command that returns it makes main() print the usage.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

const char* const kUsage =
    "usage: vellum-respack COMMAND --store DIR ...\n"
    "  publish  --store DIR --source DIR --version V [--indx N] [--short-version T]\n"
    "           [--download-dir HOST/PATH/] [--notes TEXT] [--sign]\n"
    "      adds the set in --source as the newest; indx defaults to the last + 1 and must grow;\n"
    "      --download-dir (no scheme, ending in /) is required on the first publish\n"
    "  rollback --store DIR --to V [--version NEW] [--indx N] [--notes TEXT]\n"
    "      publishes the files of set V again as a new set (version NEW, default V-rN)\n"
    "  register-packaged --store DIR --resources DIR [--notes TEXT]\n"
    "      records the set an app build ships, so its clients get exactly the changes\n"
    "  history  --store DIR          the sets, newest first, with their changes\n"
    "  diff     --store DIR A B      what a client at version A downloads to reach set B\n"
    "one-shot form, kept for scripts (one set into a folder, listed against the one before):\n"
    "  vellum-respack --source DIR --out DIR --version TEXT --indx N --download-dir TEXT\n"
    "                 [--previous resource_set.json] [--short-version TEXT] [--sign] [--discard-earlier]\n"
    "exit status: 0 done, 1 refused or failed, 2 bad usage\n";

// Returns the status so that a command can report and leave in one statement.
int refused(const std::string& error) {
    std::fprintf(stderr, "vellum-respack: %s\n", error.c_str());
    return kFailed;
}

// Leaves r_indx unset when the option is absent, so the publishing code can tell "not given" from
// 0, which is a valid indx. Malformed text fails and leaves r_indx untouched.
bool optionalIndx(const Arguments& arguments, std::optional<int>& r_indx, std::string& r_error) {
    if (!arguments.has("--indx")) return true;
    int indx = 0;
    if (!respack::parseIndx(arguments.value("--indx"), indx, r_error)) return false;
    r_indx = indx;
    return true;
}

// Shared by publish and rollback, which differ only in the words passed as what.
void reportUpdate(const char* what, const respack::StoreUpdate& update) {
    std::printf("%s %s (indx %d): %zu files; %s\n", what, update.record.version.c_str(), update.record.indx,
                update.record.files.size(), respack::changeSummary(update.changes).c_str());
    for (const std::string& manifest : update.manifests) std::printf("wrote www/%s\n", manifest.c_str());
    // Says so openly when no manifest was written, so the missing "wrote" lines are not taken for
    // a failure.
    if (update.manifests.empty()) std::printf("no manifest.json in the store: no manifest written\n");
}

// Errors take two ways out: a malformed option goes into r_usageError for main() to print with the
// usage, while a refusal by publishSet is printed here without it.
int runPublish(const Arguments& arguments, std::string& r_usageError) {
    respack::StorePublishOptions options;
    options.store = arguments.value("--store");
    options.source = arguments.value("--source");
    options.version = arguments.value("--version");
    options.shortVersion = arguments.value("--short-version");
    options.downloadDir = arguments.value("--download-dir");
    options.notes = arguments.value("--notes");
    options.signScripts = arguments.flags.count("--sign") > 0;
    // Checked before publishSet runs, so a bad number stops the command before any publishing
    // begins.
    if (!optionalIndx(arguments, options.indx, r_usageError)) return kBadUsage;
    std::string error;
    const auto update = respack::publishSet(options, error);
    if (!update) return refused(error);
    reportUpdate("published", *update);
    return kDone;
}

int runRollback(const Arguments& arguments, std::string& r_usageError) {
    respack::RollbackOptions options;
    options.store = arguments.value("--store");
    options.to = arguments.value("--to");
    // Stays empty when not given; the default name promised in the usage is left to rollbackSet.
    options.version = arguments.value("--version");
    options.notes = arguments.value("--notes");
    if (!optionalIndx(arguments, options.indx, r_usageError)) return kBadUsage;
    std::string error;
    const auto update = respack::rollbackSet(options, error);
    if (!update) return refused(error);
    // The joined string is a temporary, but it lives until the end of this statement, so the
    // pointer is valid throughout the call.
    reportUpdate(("rolled back to " + options.to + " as").c_str(), *update);
    return kDone;
}

// The second parameter is unnamed because no option here needs parsing beyond what parseArguments
// does. It stays in the signature so that the function fits Command::run.
int runRegisterPackaged(const Arguments& arguments, std::string&) {
    // Filled by position: store, resources, notes. Reordering the fields of PackagedOptions would
    // silently swap these strings.
    respack::PackagedOptions options{arguments.value("--store"), arguments.value("--resources"),
                                     arguments.value("--notes")};
    std::string error;
    const auto update = respack::registerPackaged(options, error);
    if (!update) return refused(error);
    std::printf("registered packaged set \"%s\" (indx %d): %zu files; to the newest set: %s\n",
                update->record.version.c_str(), update->record.indx, update->record.files.size(),
                respack::changeSummary(update->changes).c_str());
    return kDone;
}

int runHistory(const Arguments& arguments, std::string&) {
    std::string error;
    const auto store = respack::loadStore(arguments.value("--store"), error);
    if (!store) return refused(error);
    // Uses fputs because the text is data: a percent sign in it must not be read as a format.
    std::fputs(respack::historyText(*store).c_str(), stdout);
    return kDone;
}

int runDiff(const Arguments& arguments, std::string&) {
    std::string error;
    const auto store = respack::loadStore(arguments.value("--store"), error);
    if (!store) return refused(error);
    // Both indexes are valid because the diff row in commands() demands exactly 2 positional
    // arguments. Lowering that number would make these reads run past the end.
    const auto text = respack::diffText(*store, arguments.positional[0], arguments.positional[1], error);
    if (!text) return refused(error);
    std::fputs(text->c_str(), stdout);
    return kDone;
}

int runOneShot(const Arguments& arguments, std::string& r_usageError) {
    respack::PublishOptions options;
    options.source = arguments.value("--source");
    options.output = arguments.value("--out");
    options.version = arguments.value("--version");
    options.shortVersion = arguments.value("--short-version");
    options.downloadDir = arguments.value("--download-dir");
    options.previousSet = arguments.value("--previous");
    options.signScripts = arguments.flags.count("--sign") > 0;
    options.discardEarlier = arguments.flags.count("--discard-earlier") > 0;
    // Parsed directly and not through optionalIndx, because this form lists --indx as required.
    if (!respack::parseIndx(arguments.value("--indx"), options.indx, r_usageError)) return kBadUsage;
    // The one-shot form fills in the short version itself; runPublish passes an empty one on.
    if (options.shortVersion.empty()) options.shortVersion = options.version;
    std::string error;
    const auto result = respack::publish(options, error);
    if (!result) return refused(error);
    std::printf("published %s: %zu files, %zu added, %zu changed (%s), %zu deleted\n", options.version.c_str(),
                result->full.size(), result->added.size(), result->changed.size(),
                respack::readableSize(result->modifiedBytes).c_str(), result->deleted.size());
    return kDone;
}

// Ties a command word to the arguments it takes and the function that runs it. When run returns
// kBadUsage it must have set r_usageError, since main() prints that text.
struct Command {
    const char* name;  // null: the one-shot form
    respack::CommandSyntax syntax;
    std::function<int(const Arguments&, std::string& r_usageError)> run;
};

const std::vector<Command>& commands() {
    // Each syntax is filled in the order value options, flags, required, positional count; a count
    // left out is 0. A required option must also be among the value options, or parseArguments
    // would refuse it as unknown. A new command needs only a row here and its usage text.
    static const std::vector<Command> table = {
        {"publish",
         {{"--store", "--source", "--version", "--indx", "--short-version", "--download-dir", "--notes"},
          {"--sign"},
          {"--store", "--source", "--version"}},
         runPublish},
        {"rollback",
         {{"--store", "--to", "--version", "--indx", "--notes"}, {}, {"--store", "--to"}},
         runRollback},
        {"register-packaged",
         {{"--store", "--resources", "--notes"}, {}, {"--store", "--resources"}},
         runRegisterPackaged},
        {"history", {{"--store"}, {}, {"--store"}}, runHistory},
        {"diff", {{"--store"}, {}, {"--store"}, 2}, runDiff},
        {nullptr,
         {{"--source", "--out", "--version", "--indx", "--short-version", "--download-dir", "--previous"},
          {"--sign", "--discard-earlier"},
          {"--source", "--out", "--version", "--indx", "--download-dir"}},
         runOneShot},
    };
    return table;
}

// Prints the reason first and then the whole usage, both to stderr, so stdout stays free for
// results.
int badUsage(const std::string& error) {
    std::fprintf(stderr, "vellum-respack: %s\n%s", error.c_str(), kUsage);
    return kBadUsage;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Help is looked for before any parsing and in every position, so "publish --notes -h" prints
    // the usage and returns 0 without publishing.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return kDone;
        }
    }
    // Must come before the next line, which reads the first argument.
    if (arguments.empty()) return badUsage("no command");
    // A first argument such as "--source" selects the one-shot form, while a plain word such as
    // "publish" names a command.
    const bool oneShot = arguments.front().rfind("--", 0) == 0;
    for (const Command& command : commands()) {
        // The null name is ruled out before the comparison, because comparing a string with a null
        // pointer is undefined. The one-shot form skips every named row and a command word skips
        // the null one.
        if (oneShot ? command.name != nullptr : (command.name == nullptr || arguments.front() != command.name))
            continue;
        // The command word must go, or it would count as positional: "diff --store DIR A B" would
        // then have 3 where 2 are required.
        if (!oneShot) arguments.erase(arguments.begin());
        Arguments parsed;
        std::string error;
        if (!respack::parseArguments(arguments, command.syntax, parsed, error)) return badUsage(error);
        const int status = command.run(parsed, error);
        // Statuses other than kBadUsage pass through unchanged, as the command has already printed
        // its own message.
        return status == kBadUsage ? badUsage(error) : status;
    }
    // Reached only with a command word that no row has, since a one-shot call matches the null
    // row.
    return badUsage("unknown command " + arguments.front());
}

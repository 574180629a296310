// Update throughput: the real headless client updating from an empty writable directory
// against the dev server on loopback, beside curl fetching the same files in the same run.
//
// Each case publishes a resource set with vellum-respack (files of fixed-seed random
// bytes), serves it with vellum-devserver on a free loopback port and runs, alternately,
// the client (vellum-desktop with a copy of the sample's packaged resources whose config
// names that port) and curl over one kept-alive connection (or --parallel). The client's
// clock runs from the dev server's first manifest request to the host's log line of the
// completed download loop; curl's from its launch to its exit (the dev server logs a
// request once it has answered it, so its line of curl's first file comes only after that
// file). Every figure is the median over the runs of the time per file.
//
//   vellum-bench-update [--runs N] [--only CASE]...   CASE: small, large, windowed, delay
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <json/reader.h>

#include "GameVersion.h"
#include "child_process.h"
#include "engine_gl/xvfb_display.h"

namespace {

namespace fs = std::filesystem;
using bench_support::ChildProcess;
using bench_support::Clock;

// Bounds one client run: runClient starts the client with --seconds 100000, so this shorter limit
// is what ends the wait for a client that hangs.
constexpr std::chrono::seconds kRunLimit{900};
// One frame at 60 Hz, about 16.67 ms; the windowed case divides the client's time per file by it,
// so 5 ms per file reads as 0.30 frames.
constexpr double kFrameMs = 1000.0 / 60.0;

// Sizes are in bytes and both bounds are inclusive, so equal bounds give files of one exact size.
struct FileBatch {
    int count;
    std::size_t smallest;
    std::size_t largest;
};

// Fixed-seed random files under bench/ in source.
void writeFiles(const fs::path& source, const FileBatch& batch, unsigned seed) {
    // One generator supplies both the sizes and the contents, so the order of the draws is part of
    // the result: an extra draw anywhere changes every file after it.
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> size(batch.smallest, batch.largest);
    // The distribution is over int because the standard does not allow character types here; each
    // value is narrowed to a byte when it is stored.
    std::uniform_int_distribution<int> byte(0, 255);
    fs::create_directories(source / "bench");
    for (int i = 0; i < batch.count; ++i) {
        char name[32];
        // Zero padding to five digits keeps name order equal to creation order up to 100,000
        // files, f00000.bin to f99999.bin.
        std::snprintf(name, sizeof name, "f%05d.bin", i);
        std::string bytes(size(random), '\0');
        for (char& b : bytes) b = static_cast<char>(byte(random));
        std::ofstream(source / "bench" / name, std::ios::binary) << bytes;
    }
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the statement, so the text is on disk before a
// caller launches the process that reads it.
void writeText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Takes a copy because it sorts. An even count averages the two middle values: {1, 2, 3, 4} has
// middle = 2 and gives (2 + 3) / 2 = 2.5. An empty list gives 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double millisBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A published resource set and its download names.
struct PublishedSet {
    fs::path directory;
    // Paths below /download/ on the dev server; runCurl builds one URL from each.
    std::vector<std::string> downloadNames;
};

// Runs the steps of one case inside a single workspace directory: publish makes the set, serve
// starts a server for it and reports the port, and runClient and runCurl then fetch from that
// port. The runs share directory and file names in the workspace, so they must follow one another
// and not overlap.
class UpdateBench {
public:
    explicit UpdateBench(fs::path workspace) : workspace_(std::move(workspace)) {}

    // Fills r_set from the list that vellum-respack writes. Names are appended, so r_set must
    // arrive empty; a set that was already filled would fail the count check at the end. The name
    // must also be new within the workspace, since it forms the source and output directories.
    bool publish(const std::string& name, const FileBatch& batch, PublishedSet& r_set) {
        const fs::path source = workspace_ / (name + "-source");
        writeFiles(source, batch, 20261225);
        r_set.directory = workspace_ / (name + "-published");
        ChildProcess respack({VELLUM_RESPACK, "--source", source.string(), "--out", r_set.directory.string(),
                              "--version", "2", "--indx", "2", "--download-dir", "{{host}}/download/"});
        if (respack.wait() != 0) return report("vellum-respack failed", respack);
        Json::Value list;
        std::istringstream text(readText(r_set.directory / "resource_list.json"));
        Json::CharReaderBuilder builder;
        if (!Json::parseFromStream(builder, text, &list, nullptr)) return false;
        const Json::Value& modify = list["content"]["modify"];
        // Each member's key is the resource name and its string value is the second part that
        // GameVersion needs to form the download name.
        for (auto member = modify.begin(); member != modify.end(); ++member)
            r_set.downloadNames.push_back(GameVersion::getResDownNameByName(member.name(), member->asString()));
        // Each generated file must appear in the list exactly once; otherwise the time per file
        // would be divided by a wrong count.
        return static_cast<int>(r_set.downloadNames.size()) == batch.count;
    }

    // Starts the dev server for set; delayMs is added to every file request.
    std::unique_ptr<ChildProcess> serve(const PublishedSet& set, int delayMs, int& r_port) {
        // Rewritten on each call under the same name, with the same content, as the port and the
        // delay go on the command line instead.
        const fs::path config = workspace_ / "devserver.json";
        writeText(config, R"({"manifests": {"/manifest.xml": {"app_ver": "1", "testType": "dev",
                          "gong_gao": "http://{{host}}/download/notice.html", "domain": "http://{{host}}/index.php?"}}, "charge_info": {"orders": []}})");
        std::vector<std::string> command = {VELLUM_DEVSERVER,  "--port",      "0",
                                            "--config",        config.string(), "--resource-list",
                                            (set.directory / "resource_list.json").string(),
                                            "--resources",     (set.directory / "download").string()};
        // Without a delay the option is left out altogether; 20 becomes "files=20".
        if (delayMs > 0) {
            command.push_back("--delay");
            command.push_back("files=" + std::to_string(delayMs));
        }
        auto server = std::make_unique<ChildProcess>(command);
        std::size_t index = 0;
        // Waiting for this line does two jobs: nothing connects before the server listens, and the
        // line is where the port chosen for "--port 0" can be read.
        const auto listening = server->waitForLine(
            [](const std::string& line) { return line.find("listening on http://127.0.0.1:") != std::string::npos; },
            std::chrono::seconds(10), 0, &index);
        if (!listening) {
            report("the dev server did not start", *server);
            return nullptr;
        }
        const std::string line = server->lines()[index].text;
        r_port = std::atoi(line.c_str() + line.rfind(':') + 1);
        return server;
    }

    // The sample's packaged resources with a config naming port and the in-flight count.
    fs::path packagedResources(int port, int inFlight) {
        // The config depends only on the port and the in-flight count, so both are in the
        // directory name and a copy made by an earlier run can be used again unchanged. The
        // copying also stays outside the measured time, which starts at the manifest request.
        const fs::path resources = workspace_ / ("res-" + std::to_string(port) + "-" + std::to_string(inFlight));
        if (fs::exists(resources)) return resources;
        fs::copy(VELLUM_SOURCE_DIR "/samples/vellumreach/res", resources, fs::copy_options::recursive);
        writeText(resources / "config/config.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n"
                  "    <app_language>en</app_language>\n"
                  "    <serverUrl>http://127.0.0.1:" + std::to_string(port) + "/manifest.xml</serverUrl>\n"
                  "    <use_sdk>0</use_sdk>\n    <app_ver>1</app_ver>\n"
                  "    <downloads_in_flight>" + std::to_string(inFlight) + "</downloads_in_flight>\n"
                  "</config>\n");
        return resources;
    }

    // Milliseconds per file of one client update, or a negative number when it failed.
    double runClient(ChildProcess& server, int port, int files, int inFlight, bool windowed) {
        // An empty writable directory makes each run a full update; files left from the previous
        // run could spare the client some downloads.
        const fs::path writable = freshDirectory("writable");
        std::vector<std::string> command = {VELLUM_DESKTOP,      "--resources",   packagedResources(port, inFlight).string(),
                                            "--writable",        writable.string(), "--seconds", "100000",
                                            "--dialog-delay",    "0"};
        if (!windowed) command.push_back("--headless");
        // Taken before the client starts, so the search below skips the manifest requests of
        // earlier runs that this same server has logged.
        const std::size_t from = server.lineCount();
        ChildProcess host(command);
        // With 1000 files this is "now download :1000/1000", the line in which the count reaches
        // the total.
        const std::string done = "now download :" + std::to_string(files) + "/" + std::to_string(files);
        const auto finished = host.waitForLine(
            [&](const std::string& line) { return line.find(done) != std::string::npos; }, kRunLimit);
        // The client would otherwise keep running after its update; it has to be gone before its
        // writable directory is removed and before curl is timed.
        host.kill();
        // The request precedes the downloads, so its line should already be logged by now and a
        // short wait is enough.
        const auto started = server.waitForLine(
            [](const std::string& line) { return line.find("manifest GET /manifest.xml 200") != std::string::npos; },
            std::chrono::seconds(1), from);
        fs::remove_all(writable);
        if (!finished || !started) return report("the client did not complete its update", host);
        return millisBetween(*started, *finished) / files;
    }

    // Milliseconds per file of curl fetching the set (at most parallel at once), or a
    // negative number when it failed.
    double runCurl(int port, const PublishedSet& set, int parallel) {
        // Recreated for each run, and removed only after the clock has stopped, so the clean-up is
        // not charged to curl.
        const fs::path into = freshDirectory("curl");
        const fs::path config = workspace_ / "curl.conf";
        std::string lines;
        // Outputs are numbered rather than named after the resource, so a download name containing
        // a slash needs no subdirectory. One config file holds the whole list, which lets a single
        // curl process fetch everything and keeps thousands of URLs off the command line.
        for (std::size_t i = 0; i < set.downloadNames.size(); ++i) {
            lines += "url = \"http://127.0.0.1:" + std::to_string(port) + "/download/" + set.downloadNames[i] + "\"\n";
            lines += "output = \"" + (into / std::to_string(i)).string() + "\"\n";
        }
        writeText(config, lines);
        // --fail turns an HTTP error status into a failed transfer, instead of saving the error
        // page as if it were the file.
        std::vector<std::string> command = {"curl", "--silent", "--show-error", "--fail", "--config", config.string()};
        if (parallel > 1) {
            command.insert(command.end(), {"--parallel", "--parallel-max", std::to_string(parallel)});
        }
        // Read before the process is created, so curl's start-up counts in its figure.
        const Clock::time_point launched = Clock::now();
        ChildProcess curl(command);
        Clock::time_point ended;
        const int status = curl.wait(&ended);
        fs::remove_all(into);
        if (status != 0) return report("curl failed", curl);
        return millisBetween(launched, ended) / static_cast<double>(set.downloadNames.size());
    }

private:
    // Deletes whatever the path held, so the name must not be one that another step still needs,
    // such as a published set.
    fs::path freshDirectory(const std::string& name) {
        const fs::path path = workspace_ / name;
        fs::remove_all(path);
        fs::create_directories(path);
        return path;
    }

    // Shows at most the last ten lines of the process: 25 lines start at index 15, and 4 lines
    // start at 0. The size is compared first because the subtraction is unsigned and would wrap
    // for a shorter log.
    static bool report(const char* what, const ChildProcess& process) {
        std::fprintf(stderr, "update bench: %s\n", what);
        const auto lines = process.lines();
        for (std::size_t i = lines.size() > 10 ? lines.size() - 10 : 0; i < lines.size(); ++i)
            std::fprintf(stderr, "  | %s\n", lines[i].text.c_str());
        return false;
    }

    // Created and removed by main; this class only works inside it.
    fs::path workspace_;
};

struct Options {
    int runs = 3;
    std::vector<std::string> only;
    // With no --only on the command line the list is empty and every case runs.
    bool wants(const std::string& name) const {
        return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
    }
};

// The median per-file times of the client and curl over the runs, alternating which goes
// first so that load on the machine falls on both.
struct Pair {
    // The -1 defaults mean no measurement: printRow shows such a pair as failed, and main leaves
    // out the rows derived from it.
    double client = -1;
    double curl = -1;
};

// One server serves all runs of the pair and stops being held when this returns. files must equal
// the number of files in set, because the client's time is divided by it and its completion line
// is recognised by it.
Pair measurePair(UpdateBench& bench, const PublishedSet& set, int files, int runs, int delayMs, int inFlight,
                 int curlParallel, bool windowed) {
    int port = 0;
    auto server = bench.serve(set, delayMs, port);
    if (!server) return {};
    std::vector<double> client, curl;
    for (int run = 0; run < runs; ++run) {
        // Three runs go client, curl, curl, client, client, curl.
        const bool clientFirst = run % 2 == 0;
        if (!clientFirst) curl.push_back(bench.runCurl(port, set, curlParallel));
        client.push_back(bench.runClient(*server, port, files, inFlight, windowed));
        if (clientFirst) curl.push_back(bench.runCurl(port, set, curlParallel));
        if (client.back() < 0 || curl.back() < 0) return {};
    }
    return {median(client), median(curl)};
}

// The ratio is client over curl, so 1.25 means the client takes a quarter longer per file. The
// goal is only printed beside it, not compared.
void printRow(const char* name, const Pair& pair, const char* goal) {
    if (pair.client < 0 || pair.curl < 0) {
        std::printf("%-34s %12s\n", name, "failed");
        return;
    }
    std::printf("%-34s %12.3f %12.3f %8.2f   %s\n", name, pair.client, pair.curl, pair.client / pair.curl, goal);
    // A case can take minutes, so each finished row is pushed out at once even when the output
    // goes to a pipe or a file.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // At least one run is made: atoi gives 0 for text that is not a number, and max raises it
        // to 1. An option given last without its value falls through to the usage message.
        if (argument == "--runs" && i + 1 < argc) options.runs = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--only" && i + 1 < argc) options.only.push_back(argv[++i]);
        else {
            std::fprintf(stderr, "usage: vellum-bench-update [--runs N] [--only small|large|windowed|delay]...\n");
            return 2;
        }
    }
    // Must be a writable array, since mkdtemp replaces the X characters in place with the name it
    // created.
    char pattern[] = "/tmp/vellum-update-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path workspace = pattern;
    UpdateBench bench(workspace);

    std::printf("update, %d runs, median per file %14s %12s %8s   goal\n", options.runs, "client ms", "curl ms",
                "ratio");
    if (options.wants("small")) {
        Pair thousand, tenThousand;
        PublishedSet set;
        if (bench.publish("small-1000", {1000, 2048, 8192}, set)) {
            thousand = measurePair(bench, set, 1000, options.runs, 0, 1, 1, false);
            printRow("1,000 files of 2-8 KiB", thousand, "<= 1.3");
        }
        PublishedSet large;
        if (bench.publish("small-10000", {10000, 2048, 8192}, large)) {
            tenThousand = measurePair(bench, large, 10000, options.runs, 0, 1, 1, false);
            printRow("10,000 files of 2-8 KiB", tenThousand, "");
        }
        // Compares the time per file at both sizes, which needs both measurements. A value of 1.0
        // means the total grows in proportion to the count; 1.2 means each file costs 20 percent
        // more in the larger set.
        if (thousand.client > 0 && tenThousand.client > 0)
            std::printf("%-34s %12.2f %12.2f %8s   client <= 1.2\n", "growth 1,000 -> 10,000 (per file)",
                        tenThousand.client / thousand.client, tenThousand.curl / thousand.curl, "");
    }
    if (options.wants("large")) {
        PublishedSet set;
        // Equal bounds of 5 << 20 make every file exactly 5,242,880 bytes.
        if (bench.publish("large", {20, 5 << 20, 5 << 20}, set))
            printRow("20 files of 5 MiB", measurePair(bench, set, 20, options.runs, 0, 1, 1, false), "<= 1.2");
    }
    if (options.wants("windowed")) {
        // Declared outside the measurement so that the display lasts until all windowed runs are
        // over; it is created only when this case is wanted.
        gl_fixture::XvfbDisplay display;
        PublishedSet set;
        if (!display.isRunning()) {
            std::printf("%-34s %12s\n", "100 files, window at 60 Hz", "no Xvfb");
        } else if (bench.publish("windowed", {100, 2048, 8192}, set)) {
            const Pair pair = measurePair(bench, set, 100, options.runs, 0, 1, 1, true);
            printRow("100 files, window at 60 Hz", pair, "well under a frame");
            if (pair.client > 0) std::printf("%-34s %12.2f\n", "  frames per file", pair.client / kFrameMs);
        }
    }
    if (options.wants("delay")) {
        PublishedSet set;
        if (bench.publish("delay", {200, 2048, 8192}, set)) {
            // The added delay sets a floor: one request at a time cannot go below 20 ms per file,
            // while four at once can approach 20 / 4 = 5 ms. curl gets the same number of parallel
            // transfers as the client in both rows, so the ratios stay comparable.
            printRow("200 files, +20 ms, 1 in flight", measurePair(bench, set, 200, options.runs, 20, 1, 1, false),
                     "<= 1.2");
            printRow("200 files, +20 ms, 4 in flight", measurePair(bench, set, 200, options.runs, 20, 4, 4, false),
                     "<= 1.2");
        }
    }
    fs::remove_all(workspace);
    return 0;
}

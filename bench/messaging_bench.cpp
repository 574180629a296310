// Speed of the game-server messaging, with the share of each figure spent inside zlib:
//   - composing and queueing one request with HttpParsing::send (a 200-byte query, the
//     session set): session, digest, zip+base32, scramble, lists and log map;
//   - handling a 64 KiB JSON reply: unpacking (base32 and inflate) and parsing it.
// Beside each, zlib's own work on the same data is measured in the same run (one-shot
// compress of the signed query; inflate of the reply's zlib stream into a buffer of the
// right size), and the summary prints zlib's share of the whole.
//
// Every compress() sets up about 256 KiB of deflate state. Left to its defaults, glibc
// maps and unmaps that on every call in a loop that allocates nothing else, and reuses
// heap memory where other allocations sit above it, which makes zlib alone look ten times
// slower than zlib inside send(). The allocator is therefore pinned for the whole run (no
// mapping below 4 MiB, no trimming below 64 MiB), so both halves pay the same.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "net/HttpParsing.h"
#include "util/base64/MyBase64.h"
#include "util/json/JsonUtil.h"

namespace {

const char* const kServer = "http://127.0.0.1:9/index.php?";  // nothing answers; no reply is handled
const char* const kSession = "9f2c1d7e5a4b3c2d1e0f9a8b7c6d5e4f";
constexpr int kQueueBatch = 512;  // requests queued before the queue is started afresh

// "&mod=Role&ctl=Index&act=..." with fields up to 200 bytes.
std::string query200() {
    std::string query = "&mod=Role&ctl=Shop&act=buy_items";
    for (int field = 0; query.size() < 200; ++field)
        query += "&item" + std::to_string(field) + "=" + std::to_string(1000 + field * 37);
    query.resize(200);
    return query;
}

// A reply of about 64 KiB: an array of game messages as the server sends them.
std::string reply64k() {
    std::mt19937 random(7);
    std::string text = "[";
    for (int i = 0; text.size() < 64 * 1024 - 200; ++i) {
        if (i) text += ",";
        text += R"({"type":"role","act":"bag","data":{"id":)" + std::to_string(random() % 100000) +
                R"(,"name":"item_)" + std::to_string(i) + R"(","count":)" + std::to_string(random() % 999) +
                R"(,"expire":)" + std::to_string(1700000000 + random() % 1000000) + R"(,"flags":[1,0,)" +
                std::to_string(random() % 7) + "]}}";
    }
    text += "]";
    return text;
}

HttpParsing* freshQueue() {
    HttpParsing::destroyInstance();
    HttpParsing* parsing = HttpParsing::getInstance();
    parsing->setServerUrl(kServer);
    parsing->setSession(kSession);
    return parsing;
}

void composeRequest(benchmark::State& state) {
    const std::string query = query200();
    HttpParsing* parsing = freshQueue();
    int queued = 0;
    for (auto _ : state) {
        parsing->send(query.c_str(), false, false);
        if (++queued == kQueueBatch) {
            state.PauseTiming();
            parsing = freshQueue();
            queued = 0;
            state.ResumeTiming();
        }
    }
    HttpParsing::destroyInstance();
}

void compressSignedQuery(benchmark::State& state) {
    const std::string toSign = query200() + "&session_id=" + kSession;
    const std::string signedQuery = toSign + "&md5=" + HttpParsing::getMD5URL(toSign);
    std::vector<Bytef> packed(compressBound(signedQuery.size()));
    for (auto _ : state) {
        uLongf length = packed.size();
        compress(packed.data(), &length, reinterpret_cast<const Bytef*>(signedQuery.data()), signedQuery.size());
        benchmark::DoNotOptimize(packed.data());
    }
}

void handleReply(benchmark::State& state) {
    const std::string body = JsonUtil::encryptWithZipAndBase32(reply64k()).c_str();
    for (auto _ : state) {
        const Json::Value reply = JsonUtil::JsonFromJsonStr(JsonUtil::unencryptWithZipAndBase32(body).c_str());
        benchmark::DoNotOptimize(reply.size());
    }
}

void inflateReply(benchmark::State& state) {
    const std::string text = reply64k();
    const std::string stream = JsonUtil::compression(text.c_str());
    std::vector<Bytef> out(text.size());
    for (auto _ : state) {
        z_stream z{};
        inflateInit(&z);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
        z.avail_in = static_cast<uInt>(stream.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        inflate(&z, Z_FINISH);
        inflateEnd(&z);
        benchmark::DoNotOptimize(out.data());
    }
}

struct Pair {
    const char* label;
    const char* whole;
    const char* zlib;
};
const Pair kPairs[] = {
    {"send composition (200 B query)", "compose/send", "compose/zlib_compress"},
    {"reply handling (64 KiB JSON)", "reply/unpack_and_parse", "reply/zlib_inflate"},
};

// Keeps each benchmark's median time per iteration.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            shown.push_back(run);
            if (run.error_occurred || run.iterations == 0) continue;
            secondsPerIteration[run.run_name.function_name] =
                run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }
    std::map<std::string, double> secondsPerIteration;
};

void printShares(const std::map<std::string, double>& measured) {
    std::printf("\n%-32s %12s %12s %10s\n", "figure", "whole", "zlib alone", "zlib share");
    for (const Pair& pair : kPairs) {
        const auto whole = measured.find(pair.whole);
        const auto zlib = measured.find(pair.zlib);
        if (whole == measured.end() || zlib == measured.end()) {
            std::printf("%-32s not run\n", pair.label);
            continue;
        }
        std::printf("%-32s %9.2f us %9.2f us %9.1f %%\n", pair.label, whole->second * 1e6, zlib->second * 1e6,
                    100.0 * zlib->second / whole->second);
    }
}

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"compose/send", composeRequest},
        {"compose/zlib_compress", compressSignedQuery},
        {"reply/unpack_and_parse", handleReply},
        {"reply/zlib_inflate", inflateReply},
    };
    for (const auto& [name, body] : benchmarks) {
        benchmark::RegisterBenchmark(name, body)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->MinTime(0.2)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printShares(reporter.secondsPerIteration);
    benchmark::Shutdown();
    engine::setLogSink({});
    return 0;
}

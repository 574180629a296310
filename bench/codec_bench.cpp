// Speed of the core's codecs, each measured beside a reference in the same run:
//   - md5 against OpenSSL's MD5 (its assembly on x86-64, through EVP with the context and
//     the algorithm fetched once, so only the digest is timed);
//   - our base64 against OpenSSL's EVP_EncodeBlock / EVP_DecodeBlock;
//   - base32 in both tables, against the same OpenSSL base64 calls as a yardstick;
//   - zip+base32 packing against plain zlib plus our base32.
// Every benchmark is one half of a comparison. After the run a table prints each pair with
// its ratio and the goal it is held to. Extra Google Benchmark flags pass through; a filter
// that drops one half of a pair leaves that row "not run".
#include <benchmark/benchmark.h>
#include "interleaved_run.h"
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "util/base64/MD5.h"
#include "util/base64/MyBase64.h"
#include "util/json/JsonUtil.h"

namespace {

// ---------------------------------------------------------------------------------------
// Comparisons: each registers an "ours" and a "reference" benchmark.

enum class GoalKind {
    none,              // reported only
    throughputAtLeast, // ours / reference throughput
    timeAtMost,        // ours / reference time
};

// The label is the stem of both benchmark names and the key printSummary finds their results by,
// so it must be unique. The goal is a ratio of ours to the reference and is not read when kind is
// none.
struct Comparison {
    std::string label;
    GoalKind kind;
    double goal;
};

// Built on first use and filled by compare(); the order of registration is the order of the rows
// in the summary.
std::vector<Comparison>& comparisons() {
    static std::vector<Comparison> all;
    return all;
}

std::string oursName(const std::string& label) { return label + "/ours"; }
std::string referenceName(const std::string& label) { return label + "/reference"; }

using BenchmarkBody = std::function<void(benchmark::State&)>;

// Both halves repeat and report their median; main() interleaves the repetitions of all
// benchmarks, so a spell of load on the machine falls on both halves alike.
void compare(const std::string& label, GoalKind kind, double goal, BenchmarkBody ours, BenchmarkBody reference) {
    // Both halves get identical settings: five repetitions of at least 0.2 seconds each, of which
    // only the aggregates are reported. CollectingReporter then keeps the median.
    for (auto& [name, body] : {std::pair{oursName(label), ours}, std::pair{referenceName(label), reference}}) {
        benchmark::RegisterBenchmark(name.c_str(), body)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->MinTime(0.2)
            ->Unit(benchmark::kMicrosecond);
    }
    comparisons().push_back({label, kind, goal});
}

const unsigned char* bytesOf(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }
// Writable view for the C calls that fill a string; the string must already have its full size.
unsigned char* bytesOf(std::string& text) { return reinterpret_cast<unsigned char*>(&text[0]); }

// The length doubles as the seed, so a given size yields the same bytes in every run. The shift by
// 56 keeps the top 8 of the 64 random bits.
std::string randomBytes(std::size_t length) {
    std::mt19937_64 random(length);
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(random() >> 56);
    return bytes;
}

// Google Benchmark turns this total into the bytes_per_second counter that ReportRuns reads back.
// Where a pair is judged by throughput, both halves must count the same bytes per iteration or the
// ratio is skewed.
void countBytes(benchmark::State& state, std::size_t bytesPerIteration) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytesPerIteration));
}

// Whole units only, with any remainder dropped: 65536 >> 10 gives "64KiB" and 16777216 >> 20 gives
// "16MiB".
std::string sizeLabel(std::size_t size) {
    return size >= (1u << 20) ? std::to_string(size >> 20) + "MiB" : std::to_string(size >> 10) + "KiB";
}

// ---------------------------------------------------------------------------------------
// MD5 against OpenSSL's MD5.

void openSslMd5(benchmark::State& state, const std::string& input) {
    EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        // Initialising again resets the context, so one context serves all iterations without a
        // new allocation.
        EVP_DigestInit_ex(context, md5, nullptr);
        EVP_DigestUpdate(context, input.data(), input.size());
        EVP_DigestFinal_ex(context, digest, &length);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_CTX_free(context);
    EVP_MD_free(md5);
    countBytes(state, input.size());
}

void registerMd5() {
    for (std::size_t size : {std::size_t{64} << 10, std::size_t{16} << 20}) {
        // The bodies run after this function has returned, so they share ownership of the input
        // instead of referring to a local.
        auto input = std::make_shared<std::string>(randomBytes(size));
        compare(
            "md5 " + sizeLabel(size), GoalKind::throughputAtLeast, 0.85,
            [input](benchmark::State& state) {
                for (auto _ : state) {
                    MD5 digest;
                    digest.update(input->data(), input->size());
                    digest.finalize();
                    // The hex text is part of our timed work, while the reference stops at the raw
                    // digest.
                    benchmark::DoNotOptimize(digest.hexdigest());
                }
                countBytes(state, input->size());
            },
            [input](benchmark::State& state) { openSslMd5(state, *input); });
    }
}

// ---------------------------------------------------------------------------------------
// Base64 and base32 over 1 MiB of random bytes, per input byte.

constexpr std::size_t kCodecInputSize = std::size_t{1} << 20;

// Generated on the first call and then shared. The benchmark bodies fetch it before their timed
// loop, so generating it is never timed.
const std::string& codecInput() {
    static const std::string input = randomBytes(kCodecInputSize);
    return input;
}

const std::string& openSslBase64Text() {
    static const std::string text = [] {
        // Base64 writes 4 characters per started 3-byte block, and EVP_EncodeBlock adds a NUL,
        // hence the + 1. For 1048576 bytes that is 349526 blocks, 1398104 characters and 1398105
        // bytes of room. The returned length leaves out the NUL, so the resize drops it.
        std::string encoded(4 * ((kCodecInputSize + 2) / 3) + 1, '\0');
        encoded.resize(static_cast<std::size_t>(
            EVP_EncodeBlock(bytesOf(encoded), bytesOf(codecInput()), static_cast<int>(kCodecInputSize))));
        return encoded;
    }();
    return text;
}

void openSslBase64Encode(benchmark::State& state) {
    const std::string& input = codecInput();
    std::string encoded(4 * ((input.size() + 2) / 3) + 1, '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(EVP_EncodeBlock(bytesOf(encoded), bytesOf(input), static_cast<int>(input.size())));
        // DoNotOptimize covers only the returned length; this makes the compiler treat the written
        // buffer as used too.
        benchmark::ClobberMemory();
    }
    countBytes(state, input.size());
}

void openSslBase64Decode(benchmark::State& state) {
    const std::string& text = openSslBase64Text();
    // EVP_DecodeBlock writes 3 bytes for every 4 characters, padding included: 1398104 characters
    // need 1048578 bytes, two more than the original input.
    std::string decoded(text.size() / 4 * 3, '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(EVP_DecodeBlock(bytesOf(decoded), bytesOf(text), static_cast<int>(text.size())));
        benchmark::ClobberMemory();
    }
    // The rate is per character of text read, not per byte decoded; our half counts the same way.
    countBytes(state, text.size());
}

void registerBase64() {
    compare(
        "base64 encode 1MiB", GoalKind::throughputAtLeast, 0.8,
        [](benchmark::State& state) {
            const std::string& input = codecInput();
            // Our encoder returns a new string each time, so its allocation is timed, while the
            // reference keeps writing into one buffer.
            for (auto _ : state) benchmark::DoNotOptimize(base64_encode(bytesOf(input), static_cast<unsigned>(input.size())));
            countBytes(state, input.size());
        },
        openSslBase64Encode);
    compare(
        "base64 decode 1MiB", GoalKind::throughputAtLeast, 0.8,
        [](benchmark::State& state) {
            const std::string& text = openSslBase64Text();
            for (auto _ : state) benchmark::DoNotOptimize(base64_decode(text));
            countBytes(state, text.size());
        },
        openSslBase64Decode);
}

void registerBase32() {
    for (int selector : {kBase32Rfc, kBase32Private}) {
        const std::string table = selector == kBase32Rfc ? "rfc" : "private";
        // No goal is set because the reference is a different codec: base32 writes 8 characters
        // per 5 bytes, base64 only 4 per 3.
        compare(
            "base32 " + table + " encode 1MiB", GoalKind::none, 0,
            [selector](benchmark::State& state) {
                const std::string& input = codecInput();
                for (auto _ : state)
                    benchmark::DoNotOptimize(base32_encode(bytesOf(input), static_cast<int>(input.size()), selector));
                countBytes(state, input.size());
            },
            openSslBase64Encode);
        // Encoded once at registration, outside the timing. 1048576 bytes take 209716 blocks of 5,
        // the last one partial, which gives 1677728 characters.
        auto text = std::make_shared<std::string>(
            base32_encode(bytesOf(codecInput()), static_cast<int>(kCodecInputSize), selector));
        compare(
            "base32 " + table + " decode 1MiB", GoalKind::none, 0,
            [selector, text](benchmark::State& state) {
                for (auto _ : state)
                    benchmark::DoNotOptimize(base32_decode(bytesOf(*text), static_cast<int>(text->size()), selector));
                // Each half counts its own text, 1677728 characters here against 1398104 in the
                // reference, so the ratio compares speed per character and not per call.
                countBytes(state, text->size());
            },
            openSslBase64Decode);
    }
}

// ---------------------------------------------------------------------------------------
// Zip+base32 packing of 1 MiB of JSON: JsonUtil's pack and unpack against zlib's one-shot
// compress/uncompress plus our base32 alone, i.e. the cost of the two steps with nothing
// around them. Time per call.

std::string sampleJson(std::size_t size) {
    // With a fixed seed, repeated runs of one build pack the same text. Which draw lands in which
    // field depends on the order in which the compiler evaluates the arguments.
    std::mt19937 random(42);
    std::string json = "[";
    // The size is tested before each record, so the last one may run past it and the closing
    // bracket follows. Callers therefore use the text's own size, not the one they asked for.
    for (int id = 0; json.size() < size; ++id) {
        // A record stays under 140 characters even with a ten-digit id, so snprintf does not cut
        // it short.
        char record[256];
        std::snprintf(record, sizeof record,
                      "%s{\"id\":%d,\"name\":\"item_%u\",\"level\":%u,\"price\":%u.%02u,\"owned\":%s,"
                      "\"tags\":[\"t%u\",\"t%u\"],\"desc\":\"reward %u for quest %u\"}",
                      id == 0 ? "" : ",", id, static_cast<unsigned>(random() % 5000), static_cast<unsigned>(random() % 100),
                      static_cast<unsigned>(random() % 10000), static_cast<unsigned>(random() % 100),
                      random() % 2 ? "true" : "false", static_cast<unsigned>(random() % 40),
                      static_cast<unsigned>(random() % 40), static_cast<unsigned>(random() % 1000),
                      static_cast<unsigned>(random() % 300));
        json += record;
    }
    json += "]";
    return json;
}

void registerZipBase32() {
    auto json = std::make_shared<std::string>(sampleJson(std::size_t{1} << 20));
    // Both unpack halves read this same text, so they inflate the same zlib stream.
    auto packed = std::make_shared<std::string>(JsonUtil::encryptWithZipAndBase32(*json));
    compare(
        "zip+base32 pack 1MiB json", GoalKind::timeAtMost, 1.15,
        [json](benchmark::State& state) {
            for (auto _ : state) benchmark::DoNotOptimize(JsonUtil::encryptWithZipAndBase32(*json));
            countBytes(state, json->size());
        },
        [json](benchmark::State& state) {
            std::string compressed(compressBound(json->size()), '\0');
            for (auto _ : state) {
                // compress reads length as the room available and overwrites it with the size
                // written, so it must be set again for each iteration.
                uLongf length = compressed.size();
                // The same zlib call as in JsonUtil::compression, so the ratio shows what our
                // wrapper adds in copies and allocations.
                compress(bytesOf(compressed), &length, bytesOf(*json), json->size());
                benchmark::DoNotOptimize(base32_encode(bytesOf(compressed), static_cast<int>(length), kBase32Rfc));
            }
            countBytes(state, json->size());
        });
    compare(
        "zip+base32 unpack 1MiB json", GoalKind::timeAtMost, 1.15,
        [json, packed](benchmark::State& state) {
            // Our half does not know the final size: it starts with room for four times the packed
            // bytes and doubles it when full.
            for (auto _ : state) benchmark::DoNotOptimize(JsonUtil::unencryptWithZipAndBase32(*packed));
            countBytes(state, json->size());
        },
        [json, packed](benchmark::State& state) {
            // zlib alone is told the size it inflates to; the pack format does not carry it.
            std::string inflated(json->size(), '\0');
            for (auto _ : state) {
                const std::string compressed =
                    base32_decode(bytesOf(*packed), static_cast<int>(packed->size()), kBase32Rfc);
                // Reset for the same reason as in packing: uncompress replaces the room with the
                // inflated size.
                uLongf length = inflated.size();
                uncompress(bytesOf(inflated), &length, bytesOf(compressed), compressed.size());
                benchmark::DoNotOptimize(length);
                benchmark::ClobberMemory();
            }
            countBytes(state, json->size());
        });
}

// ---------------------------------------------------------------------------------------
// The summary: each comparison's two medians side by side.

struct Measurement {
    double bytesPerSecond = 0;
    double secondsPerIteration = 0;
};

// Shows and keeps each benchmark's median (or its single run when repetitions are turned
// off); the other aggregates would only lengthen the listing.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            shown.push_back(run);
            // A failed run is still listed but leaves no result, so its pair shows as "not run".
            // The test for zero iterations also protects the division below.
            if (run.error_occurred || run.iterations == 0) continue;
            Measurement measured;
            const auto rate = run.counters.find("bytes_per_second");
            if (rate != run.counters.end()) measured.bytesPerSecond = rate->second.value;
            // The accumulated time is wall time in seconds over the whole run, so dividing gives
            // the time of one iteration. The byte rate above is by CPU time, the library's
            // default.
            measured.secondsPerIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
            // function_name lacks the suffixes the full name carries, such as the repetition
            // count, so it equals what oursName or referenceName built.
            results[run.run_name.function_name] = measured;
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }
    std::map<std::string, Measurement> results;
};

void printSummary(const std::map<std::string, Measurement>& results) {
    std::printf("\n%-30s %12s %12s %8s   %s\n", "comparison", "ours", "reference", "ratio", "goal");
    for (const Comparison& c : comparisons()) {
        const auto ours = results.find(oursName(c.label));
        const auto reference = results.find(referenceName(c.label));
        // One missing half is enough to skip the row, as there is no ratio without both.
        if (ours == results.end() || reference == results.end()) {
            std::printf("%-30s not run\n", c.label.c_str());
            continue;
        }
        const Measurement& o = ours->second;
        const Measurement& r = reference->second;
        if (c.kind == GoalKind::timeAtMost) {
            // Below 1 means ours is faster here, while for throughput above 1 does; hence the
            // opposite tests against the goal. With 11 ms against 10 ms the ratio is 1.1, which
            // meets a goal of 1.15.
            const double ratio = o.secondsPerIteration / r.secondsPerIteration;
            std::printf("%-30s %9.2f ms %9.2f ms %8.3f   time ratio <= %.2f: %s\n", c.label.c_str(),
                        o.secondsPerIteration * 1e3, r.secondsPerIteration * 1e3, ratio, c.goal,
                        ratio <= c.goal ? "met" : "MISSED");
            continue;
        }
        const double ratio = o.bytesPerSecond / r.bytesPerSecond;
        // MB is 1e6 bytes here, whereas the sizes in the labels are in units of 1048576.
        std::printf("%-30s %7.0f MB/s %7.0f MB/s %8.3f   ", c.label.c_str(), o.bytesPerSecond / 1e6,
                    r.bytesPerSecond / 1e6, ratio);
        if (c.kind == GoalKind::none) {
            std::printf("reported (reference: OpenSSL base64)\n");
        } else {
            std::printf("throughput ratio >= %.2f: %s\n", c.goal, ratio >= c.goal ? "met" : "MISSED");
        }
    }
}

}  // namespace

// Registration must come before the run, and the summary after it, once the reporter holds the
// medians. A missed goal is only printed: the exit status is 1 only when runInterleaved fails, and
// then no summary appears.
int main(int argc, char** argv) {
    registerMd5();
    registerBase64();
    registerBase32();
    registerZipBase32();

    CollectingReporter reporter;
    if (!runInterleaved(argc, argv, reporter)) return 1;
    printSummary(reporter.results);
    return 0;
}

// A game-server reply into the queue and, before the script host exists, into the updater
// waiting for its resource list: the updater has sent its version check from a stored
// local list, and the input is the reply's body. An input whose first byte is odd is a
// reply text that the target packs first, so the fuzzer also reaches the messages and
// resource lists inside well-formed replies; otherwise the rest is the body as it came.
// The file fetches the list leads to are answered as support/updater_world.h says.
#include <cstdint>
#include <string>

#include "Classes/loader/loader_world.h"
#include "Classes/net/messaging_doubles.h"
#include "LoaderFiles.h"
#include "net/HttpParsing.h"
#include "support/sandbox.h"
#include "support/updater_world.h"

namespace {

constexpr int kMostAnswers = 64;

void writeStoredList() {
    Json::Value list(Json::objectValue);
    list["version"] = "1";
    list["indx"] = 1;
    list["short_version"] = "1.0";
    list["content"]["config/item.json"] = fuzz_support::kFileBodyDigest;
    list["content"]["luaScript/main.lua"] = "0123456789abcdef0123456789abcdef";
    fuzz_support::Sandbox::write(fuzz_support::Sandbox::get().writable(), loader_files::kStoredList,
                                 loader_test::listFile(list));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzz_support::UpdaterWorld world;
    writeStoredList();
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string body = (data[0] & 1) ? JsonUtil::encryptWithZipAndBase32(rest).c_str() : rest;

    world.loader()->getOldResMap();
    world.loader()->beginLoadRequest(nullptr);
    HttpParsing::getInstance()->onGetFinished(nullptr, messaging_test::makeResponse("noLoad", 200, body));
    world.answerFetches("", kMostAnswers);
    return 0;
}

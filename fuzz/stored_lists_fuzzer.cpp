// The stored lists and the journal into the updater: the packaged local list, the stored
// local list and the download journal as the updater finds them at start, then a resource
// list from the version check. The input is four JSON texts separated by "====" lines;
// each of the first three is written as the updater writes its list files (private
// base32). The file fetches the list leads to are answered as support/updater_world.h says.
#include <cstdint>
#include <string>

#include "LoaderFiles.h"
#include "LoaderManager.h"
#include "support/parts.h"
#include "support/sandbox.h"
#include "support/updater_world.h"
#include "util/base64/MyBase64.h"
#include "util/json/JsonUtil.h"

namespace {

constexpr int kMostAnswers = 64;

void writeListFile(const std::string& root, const char* name, const std::string& json) {
    const std::string encoded =
        base32_encode(reinterpret_cast<const unsigned char*>(json.data()), static_cast<int>(json.size()), kBase32Private);
    fuzz_support::Sandbox::write(root, name, encoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::UpdaterWorld world;
    const fuzz_support::Sandbox& sandbox = fuzz_support::Sandbox::get();
    const auto parts = fuzz_support::splitParts(data, size, 4);
    writeListFile(sandbox.packaged(), loader_files::kPackagedList, parts[0]);
    writeListFile(sandbox.writable(), loader_files::kStoredList, parts[1]);
    writeListFile(sandbox.writable(), loader_files::kJournal, parts[2]);

    LoaderManager* loader = world.loader();
    loader->getOldResMap();
    loader->beginLoadRequest(nullptr);
    loader->loadByListData(JsonUtil::JsonFromJsonStr(parts[3].c_str()));
    world.answerFetches("", kMostAnswers);
    return 0;
}

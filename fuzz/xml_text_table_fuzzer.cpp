// The XML text table (config table, language table, first manifest) read from any text
// and from any file bytes, and the text manager reading its config table from them.
#include <cstdint>
#include <string>

#include "engine/base/ref_string.h"
#include "engine/base/release_pool.h"
#include "support/sandbox.h"
#include "util/LanManager.h"
#include "util/MyXmlParser.h"

namespace {

// Every key and value read once, as the table's users read them.
std::size_t readEveryEntry(const MyXmlParser& parser) {
    std::size_t bytes = 0;
    for (const auto& entry : parser.getData()->entries())
        bytes += entry.first.size() + std::string(static_cast<const engine::RefString*>(entry.second)->getCString()).size();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Sandbox& sandbox = fuzz_support::Sandbox::get();
    const std::string input(reinterpret_cast<const char*>(data), size);

    delete MyXmlParser::createWithData(input.c_str());

    // From a file: its bytes whole, zero bytes included.
    fuzz_support::Sandbox::write(sandbox.writable(), "config/config.xml", input);
    MyXmlParser* fromFile = MyXmlParser::create("config/config.xml");
    readEveryEntry(*fromFile);
    delete fromFile;

    // The same file as the config table; the language table is then looked for under the
    // code that table names.
    const LanManager* texts = LanManager::getInstance();
    texts->getMyTextByName("error_cue");
    texts->getMyConfigTextByName("serverUrl");
    LanManager::getInstance()->resetXML();
    LanManager::destroyInstance();
    app_language = "zh";

    engine::ReleasePool::getInstance().drain();
    sandbox.clearWritable();
    sandbox.checkNothingEscaped();
    return 0;
}

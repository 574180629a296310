/*
 * Generates the files in memory from one seeded generator, writes them under the source directory,
 * runs vellum-respack over them and waits for it to end, then reads back the resource list it
 * produced. The result joins two origins: sizes come from the generated bytes, versions from the
 * published list. Checks made with these versions therefore compare the disk with what was
 * published, not with a second copy of the files.
 */
#include "hosts/desktop/kill/published_set.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "hosts/desktop/kill/child_process.h"
#include "hosts/desktop/kill/whole_file.h"
#include "util/TransformType.h"
#include "util/json/JsonUtil.h"

namespace kill_test {

const char* const kEnteredLine = "KILL TEST: the game runs the published news";

namespace {

// std::mt19937 gives the same sequence everywhere, but uniform_int_distribution is left to the
// standard library, so sizes, and with them contents, are sure to repeat only with the same
// library.
constexpr std::uint32_t kSeed = 20261225;

std::string numbered(const char* pattern, int number) {
    char name[128];
    std::snprintf(name, sizeof name, pattern, number);
    return name;
}

class SeededFiles {
public:
    std::string bytes(std::size_t size) {
        std::string out(size, '\0');
        for (char& byte : out) byte = static_cast<char>(random_() & 0xff);
        return out;
    }
    std::size_t between(std::size_t low, std::size_t high) {
        return std::uniform_int_distribution<std::size_t>(low, high)(random_);
    }
    // Printable text of about size bytes, for config tables and scripts.
    std::string words(std::size_t size) {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz ";
        std::string out(size, ' ');
        // Leaves out the terminating zero, so one of 27 characters is picked. None is a quote or
        // backslash, which lets seededFiles paste the text into JSON and Lua strings unescaped.
        for (char& c : out) c = letters[random_() % (sizeof letters - 1)];
        return out;
    }

private:
    std::mt19937 random_{kSeed};
};

// name -> bytes. Pictures and sounds keep their names on disk; config tables and scripts
// are stored under versioned names, so both kinds of local name are exercised.
std::map<std::string, std::string> seededFiles() {
    // One generator feeds the files, so adding, removing or reordering a draw changes the contents
    // drawn after it. The four large files get (5 + 2 * i) * 256 KiB, that is 1.25, 1.75, 2.25 and
    // 2.75 MiB, plus up to 4096 bytes, which keeps them above the test's 1 MiB threshold for a
    // large file.
    SeededFiles seeded;
    std::map<std::string, std::string> files;
    for (int i = 0; i < 250; ++i) files[numbered("ui/icons/icon_%03d.png", i)] = seeded.bytes(seeded.between(200, 16384));
    for (int i = 0; i < 30; ++i)
        files[numbered("config/items/item_%02d.json", i)] =
            "{\"id\":" + std::to_string(i) + ",\"text\":\"" + seeded.words(seeded.between(100, 4000)) + "\"}";
    for (int i = 0; i < 15; ++i)
        files[numbered("luaScript/quests/quest_%02d.lua", i)] =
            "return { id = " + std::to_string(i) + ", text = \"" + seeded.words(seeded.between(100, 3000)) + "\" }\n";
    // The large files early and late in the download order.
    for (int i = 0; i < 4; ++i)
        files[numbered(i < 2 ? "sound/theme_%d.ogg" : "ui/maps/map_%d.jpg", i)] =
            seeded.bytes((5 + 2 * i) * 256 * 1024 + seeded.between(0, 4096));
    // Empty files replace what their names held, like any other version.
    files["ui/icons/empty.png"] = "";
    files["config/items/empty.json"] = "";
    // Printing kEnteredLine is how a launch is seen to have entered the game: the test searches
    // the host's log for the same constant.
    files["luaScript/news.lua"] = std::string("print(\"") + kEnteredLine + "\")\nserverNews = \"The kill test's set\"\n";
    return files;
}

}  // namespace

std::optional<PublishedSet> publishSeededSet(const std::string& sourceDirectory, const std::string& outputDirectory,
                                             std::string& r_error) {
    PublishedSet set;
    for (const auto& [name, bytes] : seededFiles()) {
        if (!writeWholeFile(sourceDirectory + name, bytes)) {
            r_error = "cannot write " + sourceDirectory + name;
            return std::nullopt;
        }
        set.sizes[name] = bytes.size();
    }
    std::filesystem::create_directories(outputDirectory);
    ChildProcess respack({VELLUM_RESPACK_EXE, "--source", sourceDirectory, "--out", outputDirectory, "--version",
                          "2", "--indx", "2", "--download-dir", "{{host}}/download/"},
                         outputDirectory + "respack.out", outputDirectory + "respack.err");
    if (!exitedCleanly(respack.wait())) {
        r_error = "vellum-respack failed: " + readWholeFile(outputDirectory + "respack.err").value_or("");
        return std::nullopt;
    }
    set.downloadDirectory = outputDirectory + "download/";
    set.resourceListFile = outputDirectory + "resource_list.json";
    set.resourceList = JsonUtil::JsonFromJsonStr(readWholeFile(set.resourceListFile).value_or("").c_str());
    const Json::Value* content = set.resourceList.isObject() ? set.resourceList.find("content", "content" + 7) : nullptr;
    const Json::Value* modify = content && content->isObject() ? content->find("modify", "modify" + 6) : nullptr;
    if (!modify || !modify->isObject()) {
        r_error = "the published resource list has no modify object";
        return std::nullopt;
    }
    // largeTransferKill looks these names up with sizes.at, which throws for a name that was not
    // generated above.
    for (const std::string& name : modify->getMemberNames())
        set.versions[name] = TransformType::JsonToStr((*modify)[name]);
    return set;
}

}  // namespace kill_test

// vellum-apidoc: sets up the script host as the game gets it and writes, from what its
// bindings registered, the engine module's reference (engine-api.md) and the Lua
// language server's definition file (types/engine.lua) into a directory.
//
// usage: vellum-apidoc --out DIR
// Exits 1, writing nothing, when the bindings and their descriptions disagree (each
// difference on a line of its own); 2 on wrong usage.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "api_lua_types.h"
#include "api_markdown.h"
#include "api_survey.h"
#include "engine/script/lua_api.h"
#include "engine/script/lua_engine.h"
#include "lua/LuaManage.h"

namespace {

const char* const kUsage =
    "usage: vellum-apidoc --out DIR\n"
    "Writes DIR/engine-api.md and DIR/types/engine.lua from the engine module's script bindings.\n"
    "  --out DIR   the directory to write into (made when missing); the repository's is docs\n"
    "  --help      this text\n";

bool writeFile(const std::filesystem::path& path, const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) std::fprintf(stderr, "vellum-apidoc: cannot write %s\n", path.string().c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            outDir = argv[++i];
        } else {
            std::fprintf(stderr, "vellum-apidoc: unknown option %s (try --help)\n", argv[i]);
            return 2;
        }
    }
    if (outDir.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    lua_State* L = LuaManage::sharedHD(true)->getLuaState();
    const std::vector<std::string> differences = apidoc::surveyModule(L, "engine");
    for (const std::string& difference : differences) std::fprintf(stderr, "vellum-apidoc: %s\n", difference.c_str());
    bool written = false;
    if (differences.empty()) {
        const engine::lua::ApiCatalogue& catalogue = engine::lua::apiCatalogueOf(L);
        const std::filesystem::path dir(outDir);
        written = writeFile(dir / "engine-api.md", apidoc::writeMarkdownReference(catalogue)) &&
                  writeFile(dir / "types" / "engine.lua", apidoc::writeLuaTypes(catalogue));
    }
    LuaManage::sharedHD(false)->release();
    engine::LuaEngine::destroyInstance();
    return written ? 0 : 1;
}

/*
 * Owns the Lua state and runs script files and C++-initiated calls in it. executeScriptFile finds
 * the file, deciphers it when signed, loads it and passes the chunk to protectedCall, which
 * FunctionRef uses as well. The constructor hooks the engine up to object deaths, and the
 * destructor undoes its ties to the rest of the program before it closes the state, in an order
 * that matters.
 */
#include "engine/script/lua_engine.h"

#include <lua.hpp>
#include "engine/app/director.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/platform/file_utils.h"
#include "engine/script/active_script_engine.h"
#include "engine/script/engine_bindings.h"
#include "engine/script/lua_class.h"
#include "engine/script/lua_object.h"
#include "engine/script/xxtea.h"

namespace engine {

namespace {

LuaEngine* instance = nullptr;         // owned; see destroyInstance
// Not reset by destroyInstance, so a later engine gets a new number; the first one gets 1.
unsigned long lastGeneration = 0;

void forgetDyingObject(Ref* object) {
    if (instance) lua::forgetObject(instance->getLuaState(), object);
}

bool endsWith(const std::string& text, const std::string& ending) {
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the ending.
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// The name without its script ending: cut at the last ".luac", or else a final ".lua".
std::string scriptBaseName(const std::string& name) {
    // "main.luac" and "main.lua" both give "main", and "main" stays as it is. The ".luac" cut
    // applies anywhere in the name, so "main.luac.bak" gives "main" too.
    const std::size_t compiled = name.rfind(".luac");
    if (compiled != std::string::npos) return name.substr(0, compiled);
    if (endsWith(name, ".lua")) return name.substr(0, name.size() - 4);
    return name;
}

// print(...) writes one line to the engine log (tag "lua"), arguments joined by tabs as
// the standard print joins them: a phone has no console to print to.
int printToLog(lua_State* L) {
    std::string line;
    // Counted before "tostring" is pushed, so the loop covers the arguments only.
    const int count = lua_gettop(L);
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= count; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        std::size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        if (i > 1) line += '\t';
        // A tostring replaced by a script may return something that is not text; that argument
        // then adds nothing but its tab.
        if (text) line.append(text, length);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    logAt(LogLevel::Info, "lua", "%s", line.c_str());
    return 0;
}

}  // namespace

LuaEngine* LuaEngine::getInstance() {
    if (!instance) instance = new LuaEngine();
    return instance;
}

LuaEngine* LuaEngine::getInstanceIfExists() { return instance; }

void LuaEngine::destroyInstance() {
    // Deleting null does nothing, and the destructor itself resets instance.
    delete instance;
}

// While this runs, instance is still null, so the binding code must work with the state it is
// given; a getInstance call from it would start another construction.
LuaEngine::LuaEngine() : state_(luaL_newstate()), generation_(++lastGeneration) {
    luaL_openlibs(state_);
    lua_register(state_, "print", printToLog);
    lua::installObjectTables(state_);
    lua::installTypeFunctions(state_);
    lua::registerEngineBindings(state_);
    Ref::setScriptDeathObserver(forgetDyingObject);
}

LuaEngine::~LuaEngine() {
    if (getActiveScriptEngine() == this) setActiveScriptEngine(nullptr);
    // Scheduled Lua functions release their references while the state is still open.
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    // Closing the state runs finalizers, and an object dying in one must not be reported back into
    // the closing state.
    Ref::setScriptDeathObserver(nullptr);
    // Must come after the unscheduling above, since FunctionRef finds its engine through this
    // pointer to release its slot, and before lua_close, so that references dropped by finalizers
    // leave the state alone.
    instance = nullptr;
    lua_close(state_);
}

void LuaEngine::setXXTEAKeyAndSign(const char* key, int keyLength, const char* sign, int signLength) {
    // Pointer and length are used together so that zero bytes inside the key are kept. A null
    // pointer or a length below 1 gives an empty string.
    key_.assign(key && keyLength > 0 ? key : "", key && keyLength > 0 ? static_cast<std::size_t>(keyLength) : 0);
    signature_.assign(sign && signLength > 0 ? sign : "",
                      sign && signLength > 0 ? static_cast<std::size_t>(signLength) : 0);
}

bool LuaEngine::readScriptFile(const std::string& name, std::string& r_bytes, std::string& r_fullPath) const {
    const FileUtils& files = FileUtils::getInstance();
    const std::string base = scriptBaseName(name);
    // The ending in the request does not choose the form: asking for "main.luac" runs "main.lua"
    // when both exist.
    for (const char* ending : {".lua", ".luac"}) {
        const std::string candidate = base + ending;
        if (!files.isFileExist(candidate)) continue;
        r_fullPath = files.fullPathForFilename(candidate);
        r_bytes = files.getDataFromFile(r_fullPath);
        return true;
    }
    return false;
}

bool LuaEngine::executeScriptFile(const std::string& name) {
    std::string bytes;
    std::string fullPath;
    if (!readScriptFile(name, bytes, fullPath)) return false;

    // An empty signature would match every file, hence the first test. A file shorter than the
    // signature compares unequal and is loaded as it is.
    if (!signature_.empty() && bytes.compare(0, signature_.size(), signature_) == 0) {
        std::optional<std::string> plain = xxtea::decrypt(bytes.substr(signature_.size()), key_);
        if (!plain) {
            logAt(LogLevel::Error, kDefaultLogTag, "[LUA ERROR] cannot decipher script %s", fullPath.c_str());
            return false;
        }
        bytes = std::move(*plain);
    }

    // The leading "@" tells Lua that the chunk name is a file name, so its messages show the path
    // instead of a piece of source.
    const std::string chunkName = "@" + fullPath;
    if (luaL_loadbuffer(state_, bytes.data(), bytes.size(), chunkName.c_str()) != 0) {
        const char* message = lua_tostring(state_, -1);
        logAt(LogLevel::Error, kDefaultLogTag, "[LUA ERROR] cannot load script %s: %s", fullPath.c_str(),
              message ? message : "?");
        lua_pop(state_, 1);
        return false;
    }
    return protectedCall(0, 0, fullPath.c_str());
}

bool LuaEngine::protectedCall(int nargs, int nresults, const char* what) {
    // With 5 values on the stack and nargs 2, the function is at 3. The handler is inserted at 3,
    // which moves the function to 4 and the arguments to 5 and 6; after a success the results
    // start at 4 and slide down to 3 when the handler is removed.
    const int function = lua_gettop(state_) - nargs;
    // 0 tells lua_pcall that there is no handler and is never a real stack index, so it also works
    // as the flag below.
    int handler = 0;
    lua_getglobal(state_, kTracebackHandlerName);
    if (lua_isfunction(state_, -1)) {
        lua_insert(state_, function);
        handler = function;
    } else {
        lua_pop(state_, 1);
    }

    const int status = lua_pcall(state_, nargs, nresults, handler);
    if (status != 0) {
        // A handler has had the error; the log is for errors nobody handled, and for
        // chunks that run into trouble outside the handler's reach (errors in the handler).
        const char* message = lua_tostring(state_, -1);
        if (!handler || status == LUA_ERRERR)
            logAt(LogLevel::Error, kDefaultLogTag, "[LUA ERROR] %s: %s", what,
                  message ? message : "(error value is not a string)");
        // A failed lua_pcall has already replaced function and arguments with one error value, so
        // one pop clears the call.
        lua_pop(state_, 1);
    }
    if (handler) lua_remove(state_, handler);
    return status == 0;
}

}  // namespace engine

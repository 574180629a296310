#include "lua/LuaManage.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <string>

#include <lua.hpp>

#include "GameVersion.h"
#include "PixelTestScript.h"
#include "build_settings.h"
#include "eff/EffScript.h"
#include "engine/base/log.h"
#include "engine/script/active_script_engine.h"
#include "engine/script/lua_engine.h"
#include "engine/script/lua_modules.h"
#include "engine/script/lua_object.h"
#include "lua/LuaCallFormat.h"
#include "lua/LuaRegisterFunc.h"
#include "lua/LuaUtil.h"

LuaManage* LuaManage::m_shared = nullptr;

namespace {

constexpr int kScriptSecretLength = 10;

// Toward zero; values beyond the 32-bit range stop at its ends, NaN gives 0.
int truncateToInt(lua_Number number) {
    if (std::isnan(number)) return 0;
    if (number >= 2147483647.0) return 2147483647;
    if (number <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(number);
}

// Pushes the arguments the pieces name, from the one just read (of the given kind) up to
// the ":" piece; returns how many. The pieces are left at the first result piece.
int pushArguments(lua_State* L, char kind, LuaCallFormat& pieces, va_list& arguments) {
    int pushed = 0;
    for (bool more = true; more && kind != LuaCallFormat::kResultsFollow; more = pieces.nextPiece(kind)) {
        switch (kind) {
        case 'd':
            lua_pushnumber(L, va_arg(arguments, int));
            break;
        case 's':
        case 'j':
            lua_pushstring(L, va_arg(arguments, const char*));
            break;
        case 'f':
            lua_pushnumber(L, static_cast<float>(va_arg(arguments, double)));
            break;
        case 'b':
            lua_pushboolean(L, va_arg(arguments, int) != 0);
            break;
        case 'o':
            LuaUtil::analyticalPushObject(L, va_arg(arguments, engine::Ref*), engine::lua::kRefTypeName);
            break;
        default:
            continue;  // not an argument piece: nothing taken, nothing pushed
        }
        ++pushed;
    }
    return pushed;
}

// The check that failed for a result; kind names it in the message.
bool rejectResult(const char* kind) {
    engine::log("[LUA ERROR] return value is not %s", kind);
    return false;
}

// Stores one result through the next pointer; false (and the kind's message) when the
// value is not of the kind.
bool readResult(lua_State* L, int index, char kind, va_list& results) {
    switch (kind) {
    case 'd':
        if (!lua_isnumber(L, index)) return rejectResult("int");
        *va_arg(results, int*) = truncateToInt(lua_tonumber(L, index));
        return true;
    case 'f':
        if (!lua_isnumber(L, index)) return rejectResult("float");
        *va_arg(results, float*) = static_cast<float>(lua_tonumber(L, index));
        return true;
    case 'b':
        if (!lua_isboolean(L, index)) return rejectResult("boolean");
        *va_arg(results, bool*) = lua_toboolean(L, index) != 0;
        return true;
    case 's':
        if (!lua_isstring(L, index)) return rejectResult("string");
        *va_arg(results, const char**) = lua_tostring(L, index);
        return true;
    case 'o':
        if (!engine::lua::isType(L, index, engine::lua::kRefTypeName)) return rejectResult("Ref type");
        *va_arg(results, engine::Ref**) = engine::lua::toObject(L, index, engine::lua::kRefTypeName);
        return true;
    default:
        return true;  // not a result piece: no pointer taken
    }
}

// Reads the results the remaining pieces name, from a stack that holds exactly the
// `count` results of the call. Every piece stands for one result, the first at index 1;
// a piece beyond the results asked for reads as nil. A failed check cuts the stack so
// that the offending result is its top.
bool readResults(lua_State* L, LuaCallFormat& pieces, int count, va_list& results) {
    char kind = LuaCallFormat::kSkipped;
    for (int index = 1; pieces.nextPiece(kind); ++index) {
        if (index > count && lua_checkstack(L, 1)) lua_settop(L, index);
        if (!readResult(L, index, kind, results)) {
            lua_settop(L, index);
            return false;
        }
    }
    return true;
}

}  // namespace

LuaManage* LuaManage::sharedHD(bool create) {
    if (!m_shared && create) {
        m_shared = new LuaManage();
        m_shared->setUp();
    }
    return m_shared;
}

LuaManage::~LuaManage() {
    if (m_shared == this) m_shared = nullptr;
}

void LuaManage::setUp() {
    luaEngine_ = engine::LuaEngine::getInstance();
    // The engine's bindings carry what the core adds to them: methods on engine classes
    // and the effect classes.
    pixel_test::registerScriptMethods(luaEngine_->getLuaState());
    eff::registerScriptClasses(luaEngine_->getLuaState());
    luaEngine_->setXXTEAKeyAndSign(build_settings::kScriptKey, kScriptSecretLength, build_settings::kScriptSign,
                                   kScriptSecretLength);
    lua_State* L = getLuaState();
    engine::lua::registerOptionalModules(L);
    LuaRegisterFunc::registerFuncHandle(L);
    engine::setActiveScriptEngine(luaEngine_);
    LuaUtil::luaA_increaseDefaultPath(L, "");
}

bool LuaManage::cppCallLuaFun(const char* name, const char* format, ...) {
    // Piece 0 is read first: whether a "%" ends it tells whether the format has one. A
    // null format has no pieces.
    LuaCallFormat pieces(format);
    char firstKind = LuaCallFormat::kSkipped;
    pieces.nextPiece(firstKind);
    if (!pieces.percentPassed()) {
        engine::log("%s", "[LUA ERROR] must be use % by format!");
        return false;
    }
    lua_State* L = getLuaState();
    lua_settop(L, 0);
    lua_getglobal(L, name);
    if (!lua_isfunction(L, -1)) {
        engine::log("[LUA ERROR] name '%s' does not represent a Lua function", name);
        lua_pop(L, 1);
        return false;
    }

    va_list values;
    va_start(values, format);
    const int argumentCount = pushArguments(L, firstKind, pieces, values);
    const int resultCount = std::max(0, pieces.countPercents() - argumentCount - 1);
    // The frame held only the function and its arguments, so after the call it holds
    // exactly the results.
    if (lua_pcall(L, argumentCount, resultCount, 0) != 0) {
        va_end(values);
        reportError(L);
        return false;
    }
    const bool read = readResults(L, pieces, resultCount, values);
    va_end(values);
    return read;
}

// Hands the failed call's message to the scripts' error handler. An error raised while
// that handler runs (in it, or in anything it calls) is logged here instead, so one fault
// is reported once and never chains.
void LuaManage::reportError(lua_State* L) {
    const char* text = lua_tostring(L, -1);
    const bool hasText = text != nullptr;
    const std::string message = hasText ? text : "";
    lua_settop(L, 0);
    if (reportingError_) {
        engine::log("[LUA ERROR] error while reporting an error: %s", hasText ? message.c_str() : "(no message)");
        return;
    }
    reportingError_ = true;
    cppCallLuaFun(engine::LuaEngine::kTracebackHandlerName, "%s", hasText ? message.c_str() : nullptr);
    reportingError_ = false;
}

void LuaManage::registerLuaFile(const char* fileName) {
    const std::string localName = GameVersion::getResNameByName(fileName);
    luaEngine_->executeScriptFile(localName);
}

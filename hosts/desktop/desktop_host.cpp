#include "desktop_host.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include <lua.hpp>

#include "GameVersion.h"
#include "Manage.h"
#include "engine/app/director.h"
#include "engine/renderer/image.h"
#include "engine/base/log.h"
#include "engine/base/release_pool.h"
#include "engine/platform/app_entry.h"
#include "engine/app/application.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/view_egl_offscreen.h"
#include "engine/platform/view_glfw.h"
#include "engine/renderer/gles2_backend.h"
#include "engine/renderer/renderer.h"
#include "first_manifest_server.h"
#include "log_tee.h"
#include "lua/LuaManage.h"
#include "platform_standin.h"
#include "scripted_touches.h"

namespace desktop {
namespace {

const char* const kLogTag = "host";
constexpr double kFrameSeconds = 1.0 / 60.0;

// The format must hold exactly one %s, which takes what.
void logError(const char* format, const std::string& what) {
    engine::logAt(engine::LogLevel::Error, kLogTag, format, what.c_str());
}

bool prepareDirectories(const HostOptions& options) {
    std::error_code error;
    if (!std::filesystem::is_directory(options.resources, error)) {
        logError("HOST: the resources directory %s does not exist", options.resources);
        return false;
    }
    // A directory that already exists is no error: create_directories then returns false but
    // leaves the error code clear, so only the code is tested.
    std::filesystem::create_directories(options.writable, error);
    if (error) {
        engine::logAt(engine::LogLevel::Error, kLogTag, "HOST: cannot create %s: %s", options.writable.c_str(),
                      error.message().c_str());
        return false;
    }
    auto& files = engine::FileUtils::getInstance();
    // Both roots are made absolute, so that a later change of the working directory does not move
    // them.
    files.setResourceRoot(std::filesystem::absolute(options.resources).string());
    files.setWritablePath(std::filesystem::absolute(options.writable).string());
    files.setSearchPaths({});
    return true;
}

void installPlatformStandin(const HostOptions& options) {
    // Fields not set here, such as the device ID, keep the defaults of PlatformStandinOptions.
    PlatformStandinOptions standin;
    standin.headless = options.headless;
    standin.dialogAnswerSeconds = options.dialogDelay;
    standin.account.userId = options.testUser;
    standin.arguments = options.commandLine;
    installDesktopPlatform(standin);
}

void installRenderer(engine::Director& director) {
    auto renderer = std::make_unique<engine::Renderer>();
    // The backend goes in before the renderer is moved into the director, because the local
    // pointer is empty after the move.
    renderer->setBackend(std::make_unique<engine::GLES2Backend>());
    director.setRenderer(std::move(renderer));
}

// Hooks the window's iconify events to the application's background and foreground.
void followIconify(engine::Director& director, engine::Application& application) {
    // The cast gives null for the off-screen view, and no hook is installed. In a windowed run the
    // view exists only once the application has launched, so this must be called after onLaunch.
    if (auto* window = dynamic_cast<engine::ViewGlfw*>(director.getView())) {
        window->setIconifyHook([&application](bool iconified) {
            if (iconified) application.onEnterBackground();
            else application.onEnterForeground();
        });
    }
}

bool saveScreenshot(const engine::Director& director, const std::string& file) {
    engine::Image frame;
    if (!director.getRenderer()->readFramebuffer(frame) || !frame.saveToPNG(file)) {
        logError("HOST: cannot save the screenshot %s", file);
        return false;
    }
    engine::logAt(engine::LogLevel::Info, kLogTag, "HOST: screenshot %s", file.c_str());
    return true;
}

// A script's file as the script host would find it: through the version map and the
// search paths, as source or in compiled form.
bool scriptExists(const std::string& name) {
    const std::string local = GameVersion::getResNameByName(name.c_str());
    // The extension is cut so that both forms can be tried: luaScript/controller.lua gives the
    // base luaScript/controller, to which .lua and .luac are added. A name without a dot is kept
    // whole, since rfind then returns npos.
    const std::string base = local.substr(0, local.rfind('.'));
    const auto& files = engine::FileUtils::getInstance();
    return files.isFileExist(local) || files.isFileExist(base + ".lua") || files.isFileExist(base + ".luac");
}

// --run-script: the game server found as the update would find it, the script host made at
// once, the script run, and its entry function called when the script defines one, as
// the end of an update would.
bool runScriptAfterLaunch(const std::string& name) {
    if (!scriptExists(name)) {
        logError("HOST: the script %s does not exist", name);
        return false;
    }
    // The result is not checked: without a game server the script still runs, after the warning
    // logged there.
    pointGameServerAtFirstManifest();
    LuaManage* host = LuaManage::sharedHD(true);
    engine::logAt(engine::LogLevel::Info, kLogTag, "HOST: running the script %s", name.c_str());
    host->registerLuaFile(name.c_str());
    lua_State* L = host->getLuaState();
    // lua_getglobal leaves one value on the stack, nil when the script defined no such name. Its
    // type is read first, then it is popped in either case to keep the stack level.
    lua_getglobal(L, "enterGameLua");
    const bool hasEntry = lua_isfunction(L, -1);
    lua_pop(L, 1);
    if (hasEntry) host->cppCallLuaFun("enterGameLua", "%");
    return true;
}

// The frame loop, from launch to the stop the options name. False when a screenshot or
// a touch was asked for and did not happen.
bool runFrames(const HostOptions& options, engine::Director& director) {
    std::vector<Screenshot> pending = options.screenshots;
    ScriptedTouches touches(options.touches);
    bool allSaved = true;
    long frame = 0;
    auto nextFrameAt = std::chrono::steady_clock::now();
    for (;;) {
        engine::View* view = director.getView();
        if (!view || !view->isOpen() || director.isEnded()) break;
        if (options.frames && frame >= *options.frames) break;
        const double now = frame * kFrameSeconds;
        // The tolerance covers rounding in frame * kFrameSeconds. With --seconds 10 the frames 0
        // to 599 are drawn, and the loop stops when frame is 600 and now reaches 10.
        if (options.seconds && now >= *options.seconds - 1e-9) break;

        view->pollEvents();
        // Touches get the time at which the frame begins, 0 for the first one, while the
        // screenshots below go by the time after it, 1/60 s.
        touches.feed(*view, now);
        director.drawFrame(static_cast<float>(kFrameSeconds));
        ++frame;
        const double drawnAt = frame * kFrameSeconds;
        for (auto shot = pending.begin(); shot != pending.end();) {
            // A shot at 0 s is taken after the first frame; one at 10 s is taken after the 600th,
            // which is the last frame of a 10 s run.
            if (drawnAt + 1e-9 >= shot->seconds) {
                // Saving stands first in the && so that an earlier failure does not keep this shot
                // from being tried. The entry is erased even when saving failed, so the loop after
                // the run does not report it a second time.
                allSaved = saveScreenshot(director, shot->file) && allSaved;
                shot = pending.erase(shot);
            } else {
                ++shot;
            }
        }
        // Swapping waits until the screenshots are read, because the back buffer's content is not
        // defined after a swap.
        view->swapBuffers();
        if (!options.headless) {
            // The deadline moves by a fixed step, not from the current time, so after a slow frame
            // the next ones go without sleep until the schedule is caught up. Headless runs do not
            // wait.
            nextFrameAt += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(nextFrameAt);
        }
    }
    engine::logAt(engine::LogLevel::Info, kLogTag, "HOST: stopped after %ld frames", frame);
    for (const Screenshot& shot : pending)
        engine::logAt(engine::LogLevel::Error, kLogTag, "HOST: the run ended before %g s: no screenshot %s",
                      shot.seconds, shot.file.c_str());
    const std::vector<TouchGesture> untouched = touches.unfinished();
    for (const TouchGesture& gesture : untouched)
        engine::logAt(engine::LogLevel::Error, kLogTag, "HOST: the run ended before %g s: no touch %s",
                      gesture.end, gesture.text.c_str());
    return allSaved && pending.empty() && untouched.empty();
}

// Launch and the frame loop; false on any failure, logged.
bool launchAndRun(const HostOptions& options, engine::Application& application, engine::Director& director) {
    if (options.headless) {
        engine::View* view = engine::ViewEglOffscreen::create(
            {static_cast<float>(options.frameWidth), static_cast<float>(options.frameHeight)});
        if (!view) {
            engine::logAt(engine::LogLevel::Error, kLogTag, "HOST: no off-screen view");
            return false;
        }
        director.setView(view);
    }
    installRenderer(director);
    // A script run replaces the update: the end of the splash sequence starts nothing.
    if (!options.runScript.empty()) Manage::setSplashSequel([] {});
    if (!application.onLaunch()) {
        engine::logAt(engine::LogLevel::Error, kLogTag, "HOST: launch failed");
        return false;
    }
    followIconify(director, application);
    if (!options.runScript.empty() && !runScriptAfterLaunch(options.runScript)) return false;
    return runFrames(options, director);
}

}  // namespace

int runDesktopHost(const HostOptions& options) {
    // Declared first and so destroyed last: log lines from the teardown below still reach the
    // file.
    std::optional<LogTee> logTee;
    if (!options.logFile.empty()) {
        std::string reason;
        logTee.emplace();
        if (!logTee->open(options.logFile, reason)) {
            engine::logAt(engine::LogLevel::Error, kLogTag, "HOST: cannot write the log %s: %s",
                          options.logFile.c_str(), reason.c_str());
            return 1;
        }
    }
    if (!prepareDirectories(options)) return 1;
    installPlatformStandin(options);

    // The file roots and the platform handlers are set before this call, so that game code running
    // from here on finds them in place.
    vellum_app_init(nullptr);
    engine::Application* application = engine::Application::getInstance();
    if (!application) {
        engine::logAt(engine::LogLevel::Error, kLogTag, "HOST: the native-init hook made no application");
        return 1;
    }
    application->initGLContextAttributes();
    engine::Director& director = *engine::Director::getInstance();
    const bool ran = launchAndRun(options, *application, director);
    delete application;
    director.reset();
    // A run that stopped before its first frame ended has left the launch's objects there.
    engine::ReleasePool::getInstance().drain();
    // Done whether or not a script was run, so that the empty sequel from launchAndRun does not
    // outlast the run.
    Manage::setSplashSequel(nullptr);
    return ran ? 0 : 1;
}

}  // namespace desktop

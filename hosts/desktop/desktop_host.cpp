#include "desktop_host.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include <lua.hpp>

#include "engine/renderer/image.h"
#include "engine/app/director.h"
#include "engine/base/log.h"
#include "engine/platform/app_entry.h"
#include "engine/app/application.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/view_egl_offscreen.h"
#include "engine/platform/view_glfw.h"
#include "engine/renderer/gles2_backend.h"
#include "engine/renderer/renderer.h"
#include "platform_standin.h"
#include "lua/LuaManage.h"

namespace desktop {
namespace {

const char* const kLogTag = "host";
constexpr double kFrameSeconds = 1.0 / 60.0;

bool prepareDirectories(const HostOptions& options) {
    std::error_code error;
    std::filesystem::create_directories(options.writable, error);
    if (error) {
        engine::logAt(engine::LogLevel::Error, kLogTag, "HOST: cannot create %s: %s", options.writable.c_str(),
                      error.message().c_str());
        return false;
    }
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(std::filesystem::absolute(options.resources).string());
    files.setWritablePath(std::filesystem::absolute(options.writable).string());
    files.setSearchPaths({});
    return true;
}

void installPlatformStandin(const HostOptions& options) {
    PlatformStandinOptions standin;
    standin.headless = options.headless;
    standin.dialogAnswerSeconds = options.dialogDelay;
    standin.account.userId = options.testUser;
    standin.arguments = options.commandLine;
    installDesktopPlatform(standin);
}

void installRenderer(engine::Director& director) {
    auto renderer = std::make_unique<engine::Renderer>();
    renderer->setBackend(std::make_unique<engine::GLES2Backend>());
    director.setRenderer(std::move(renderer));
}

// Hooks the window's iconify events to the application's background and foreground.
void followIconify(engine::Director& director, engine::Application& application) {
    if (auto* window = dynamic_cast<engine::ViewGlfw*>(director.getView())) {
        window->setIconifyHook([&application](bool iconified) {
            if (iconified) application.onEnterBackground();
            else application.onEnterForeground();
        });
    }
}

void saveScreenshot(const engine::Director& director, const std::string& file) {
    engine::Image frame;
    if (!director.getRenderer()->readFramebuffer(frame) || !frame.saveToPNG(file)) {
        engine::logAt(engine::LogLevel::Error, kLogTag, "HOST: cannot save the screenshot %s", file.c_str());
        return;
    }
    engine::logAt(engine::LogLevel::Info, kLogTag, "HOST: screenshot %s", file.c_str());
}

// --run-script: the script host made at once, the script run, and its entry function
// called when the script defines one, as the end of an update would.
void runScriptAfterLaunch(const std::string& name) {
    LuaManage* host = LuaManage::sharedHD(true);
    engine::logAt(engine::LogLevel::Info, kLogTag, "HOST: running the script %s", name.c_str());
    host->registerLuaFile(name.c_str());
    lua_State* L = host->getLuaState();
    lua_getglobal(L, "enterGameLua");
    const bool hasEntry = lua_isfunction(L, -1);
    lua_pop(L, 1);
    if (hasEntry) host->cppCallLuaFun("enterGameLua", "%");
}

}  // namespace

int runDesktopHost(const HostOptions& options) {
    if (!prepareDirectories(options)) return 1;
    installPlatformStandin(options);

    vellum_app_init(nullptr);
    engine::Application* application = engine::Application::getInstance();
    if (!application) {
        engine::logAt(engine::LogLevel::Error, kLogTag, "HOST: the native-init hook made no application");
        return 1;
    }
    application->initGLContextAttributes();

    engine::Director& director = *engine::Director::getInstance();
    if (options.headless) {
        engine::View* view = engine::ViewEglOffscreen::create(
            {static_cast<float>(options.frameWidth), static_cast<float>(options.frameHeight)});
        if (!view) return 1;
        director.setView(view);
    }
    installRenderer(director);
    if (!application->onLaunch()) {
        engine::logAt(engine::LogLevel::Error, kLogTag, "HOST: launch failed");
        return 1;
    }
    followIconify(director, *application);
    if (!options.runScript.empty()) runScriptAfterLaunch(options.runScript);

    std::vector<Screenshot> pending = options.screenshots;
    long frame = 0;
    auto nextFrameAt = std::chrono::steady_clock::now();
    for (;;) {
        engine::View* view = director.getView();
        if (!view || !view->isOpen() || director.isEnded()) break;
        if (options.frames && frame >= *options.frames) break;
        const double now = frame * kFrameSeconds;
        if (options.seconds && now >= *options.seconds - 1e-9) break;

        view->pollEvents();
        director.drawFrame(static_cast<float>(kFrameSeconds));
        ++frame;
        const double drawnAt = frame * kFrameSeconds;
        for (auto shot = pending.begin(); shot != pending.end();) {
            if (drawnAt + 1e-9 >= shot->seconds) {
                saveScreenshot(director, shot->file);
                shot = pending.erase(shot);
            } else {
                ++shot;
            }
        }
        view->swapBuffers();
        if (!options.headless) {
            nextFrameAt += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(nextFrameAt);
        }
    }
    engine::logAt(engine::LogLevel::Info, kLogTag, "HOST: stopped after %ld frames", frame);
    for (const Screenshot& shot : pending)
        engine::logAt(engine::LogLevel::Error, kLogTag, "HOST: the run ended before %g s: no screenshot %s",
                      shot.seconds, shot.file.c_str());
    delete application;
    director.reset();
    return 0;
}

}  // namespace desktop

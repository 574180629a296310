/*
 * Plays the part of the phone's platform layer. installDesktopPlatform registers one handler for
 * each platform method it covers; a handler reads its arguments by position, does or only logs the
 * work, and where the game waits for an answer calls the matching PlatformCallbacks function.
 * Login, payment and the device ID are answered inside the handler itself, a dialog only after a
 * press or a delay. The game therefore gets replies through the callbacks, not through return
 * values.
 */
#include "platform_standin.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "GameConfig.h"
#include "engine/2d/label_ttf.h"
#include "engine/2d/layer_color.h"
#include "engine/2d/scene.h"
#include "engine/app/director.h"
#include "engine/base/event_dispatcher.h"
#include "engine/platform/event_listener_touch.h"
#include "engine/base/log.h"
#include "engine/platform/touch.h"
#include "engine/platform/jni_desktop.h"
#include "platform/PlatformCallbacks.h"
#include "platform/PlatformMethods.h"

namespace desktop {
namespace {

namespace jni = engine::jni;

const char* const kLogTag = "standin";

// Above everything the game puts on its scenes.
constexpr int kDialogZOrder = 100000;
constexpr float kPanelWidth = 520.f;
constexpr float kPanelHeight = 320.f;
constexpr float kButtonWidth = 220.f;
constexpr float kButtonHeight = 70.f;

// The identity of the timers that answer dialogs no one can see.
int unseenDialogTimers;
// Numbers the timer keys, "standin.dialog.1", then "standin.dialog.2", so that dialogs waiting at
// the same time have different ones.
int dialogSerial = 0;

// A missing argument reads as empty text, so a handler need not check how many it was given.
std::string textArgument(const jni::Arguments& arguments, std::size_t index) {
    return index < arguments.size() ? arguments[index].getText() : std::string();
}

// A centred one-line label, scaled down when it is wider than width (labels do not wrap).
engine::TrueTypeLabel* dialogLabel(const std::string& text, float size, float width) {
    engine::TrueTypeLabel* label = engine::TrueTypeLabel::create(text, normalFontName, size);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const float textWidth = label->getContentSize().width;
    // Text is only ever shrunk: a title 960 wide in a space of 480 gets scale 0.5, a shorter one
    // stays at its size.
    if (textWidth > width) label->setScale(width / textWidth);
    return label;
}

// The drawn dialog: a dimmed full-window layer that claims and swallows every touch, a
// panel with the title, the message and one button. Pressing the button (a touch that
// ends on it), or the headless timer, takes the dialog away and dispatches its event.
void showDrawnDialog(engine::Scene* scene, const std::string& eventName, const std::string& title,
                     const std::string& message, const std::string& buttonText, bool pressItself, float delay) {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    engine::LayerColor* overlay = engine::LayerColor::create({0, 0, 0, 150}, window.width, window.height);
    engine::LayerColor* panel = engine::LayerColor::create({36, 40, 58, 255}, kPanelWidth, kPanelHeight);
    // Centres the panel: in a window of 640 by 1136 its lower left corner is at (60, 408).
    panel->setPosition((window.width - kPanelWidth) / 2, (window.height - kPanelHeight) / 2);
    overlay->addChild(panel);

    engine::TrueTypeLabel* titleLabel = dialogLabel(title, 30, kPanelWidth - 40);
    titleLabel->setPosition(kPanelWidth / 2, kPanelHeight - 45);
    panel->addChild(titleLabel);
    engine::TrueTypeLabel* messageLabel = dialogLabel(message, 24, kPanelWidth - 60);
    messageLabel->setPosition(kPanelWidth / 2, kPanelHeight / 2 + 10);
    panel->addChild(messageLabel);

    engine::LayerColor* button = engine::LayerColor::create({70, 120, 210, 255}, kButtonWidth, kButtonHeight);
    // Positions from here on are inside the panel. The button starts at x = (520 - 220) / 2 = 150
    // and so covers 150 to 370 across and 30 to 100 up.
    button->setPosition((kPanelWidth - kButtonWidth) / 2, 30);
    panel->addChild(button);
    engine::TrueTypeLabel* buttonLabel = dialogLabel(buttonText, 26, kButtonWidth - 20);
    buttonLabel->setPosition(kButtonWidth / 2, kButtonHeight / 2);
    button->addChild(buttonLabel);

    // The overlay's removal (with cleanup) drops the listener and the timer with it.
    auto press = [overlay, eventName] {
        engine::logAt(engine::LogLevel::Info, kLogTag, "STANDIN: dialog button pressed, dispatching %s",
                      eventName.c_str());
        overlay->removeFromParent();
        PlatformCallbacks::cdispatchEvent(eventName);
    };
    engine::EventListenerTouchOneByOne* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    touches->onTouchEnded = [panel, button, press](engine::Touch* touch, engine::Event*) {
        // The button's bounding box is in its parent's coordinates, so the touch is converted to
        // the panel's space before the two are compared. A touch that ends elsewhere is swallowed
        // and leaves the dialog up.
        if (button->getBoundingBox().containsPoint(panel->convertToNodeSpace(touch->getLocation()))) press();
    };
    overlay->getEventDispatcher()->addSceneGraphListener(touches, overlay);
    // Only a headless run gets this timer, since alertDialogOne passes options.headless; in a
    // window the dialog waits for the button.
    if (pressItself) overlay->scheduleOnce([press](float) { press(); }, delay, "standin.press");
    scene->addChild(overlay, kDialogZOrder);
}

void alertDialogOne(const PlatformStandinOptions& options, const jni::Arguments& arguments) {
    // The order of the arguments is the event to dispatch, the title, the message and the button's
    // text.
    const std::string eventName = textArgument(arguments, 0);
    const std::string title = textArgument(arguments, 1);
    const std::string message = textArgument(arguments, 2);
    const std::string buttonText = textArgument(arguments, 3);
    engine::logAt(engine::LogLevel::Info, kLogTag, "STANDIN: alertDialogOne \"%s\" / \"%s\" [%s] -> %s", title.c_str(),
                  message.c_str(), buttonText.c_str(), eventName.c_str());
    const float delay = static_cast<float>(options.dialogAnswerSeconds);
    engine::Director* director = engine::Director::getInstance();
    if (engine::Scene* scene = director->getRunningScene()) {
        showDrawnDialog(scene, eventName, title, message, buttonText, options.headless, delay);
        return;
    }
    // With no running scene there is nothing to draw on, so the event is dispatched after the same
    // delay without a dialog, in a window as well as headless.
    director->getScheduler()->scheduleOnce(
        &unseenDialogTimers, "standin.dialog." + std::to_string(++dialogSerial),
        [eventName](float) { PlatformCallbacks::cdispatchEvent(eventName); }, delay);
}

bool executableOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string directories = path;
    std::string::size_type start = 0;
    // The comparison includes the size so that a trailing colon gives one last, empty entry: for
    // "/usr/bin:" start becomes 9, the length of the text, and the entry found there is empty.
    while (start <= directories.size()) {
        const std::string::size_type colon = directories.find(':', start);
        // For the last entry colon is npos, and the count is then large enough to take the rest of
        // the text.
        const std::string directory = directories.substr(start, colon - start);
        // An empty entry in PATH means the current directory.
        const std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
        struct stat info {};
        // The test for a regular file is needed because access with X_OK also succeeds on a
        // directory that may be searched.
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return true;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return false;
}

// Starts xdg-open on the address without waiting for it: the child forks the opener and
// leaves at once, so the opener belongs to init and never becomes our zombie.
void handToOpener(const std::string& address) {
    const pid_t child = fork();
    if (child < 0) {
        engine::logAt(engine::LogLevel::Error, kLogTag, "STANDIN: cannot start xdg-open: %s", std::strerror(errno));
        return;
    }
    if (child == 0) {
        if (fork() == 0) {
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(address.c_str()), nullptr};
            execvp("xdg-open", argv);
            // Reached only when execvp failed. _exit is used in both children because exit would
            // run the host's exit handlers and flush its copied output buffers a second time.
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    // Collects the first child, which leaves at once, so the game hardly pauses. Its status is not
    // looked at.
    waitpid(child, &status, 0);
}

void openURL(const PlatformStandinOptions& options, const jni::Arguments& arguments) {
    const std::string address = textArgument(arguments, 0);
    engine::logAt(engine::LogLevel::Info, kLogTag, "STANDIN: openURL %s", address.c_str());
    // The opener is looked up beforehand because a failed exec in the grandchild would not be
    // reported back. Without it, or with openUrls off, the log line is all that happens.
    if (options.openUrls && executableOnPath("xdg-open")) handToOpener(address);
}

void restartApp(const PlatformStandinOptions& options) {
    engine::logAt(engine::LogLevel::Info, kLogTag, "STANDIN: restartApp, running the host again");
    std::vector<char*> argv;
    // The pointers refer to the strings in options, which stay alive until execv replaces the
    // process; execv itself does not change them.
    for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    if (argv.empty()) argv.push_back(const_cast<char*>("vellum-desktop"));
    argv.push_back(nullptr);
    // Buffered output is lost when the process image is replaced, so all streams are flushed
    // first.
    std::fflush(nullptr);
    // /proc/self/exe names the running binary whatever argv[0] or the working directory says.
    // execv returns only on failure, so on success the next line is not reached, and after a
    // failure the game goes on.
    execv("/proc/self/exe", argv.data());
    engine::logAt(engine::LogLevel::Error, kLogTag, "STANDIN: restart failed: %s", std::strerror(errno));
}

// Writes the call as it would look in code, with text quoted and integers bare, for example
// sdkPayup("a", 3).
void logOnly(const char* method, const jni::Arguments& arguments) {
    std::string described;
    for (const jni::Argument& argument : arguments) {
        if (!described.empty()) described += ", ";
        described += argument.getKind() == jni::Argument::Kind::Integer ? std::to_string(argument.getInteger())
                                                                         : "\"" + argument.getText() + "\"";
    }
    engine::logAt(engine::LogLevel::Info, kLogTag, "STANDIN: %s(%s)", method, described.c_str());
}

void handle(const PlatformMethod& method, jni::DesktopHandler handler) {
    jni::setDesktopHandler(method.classPath, method.name, method.signature, std::move(handler));
}

}  // namespace

void installDesktopPlatform(const PlatformStandinOptions& options) {
    namespace methods = platform_methods;
    // The handlers hold copies of what they need from options, because the caller's object is a
    // local that is gone by the time the game calls them.
    handle(methods::kOpenURL, [options](const jni::Arguments& arguments) { openURL(options, arguments); });
    handle(methods::kGetDeviceID,
           [options](const jni::Arguments&) { PlatformCallbacks::cgetDeviceID(options.deviceId); });
    handle(methods::kRestartApp, [options](const jni::Arguments&) { restartApp(options); });
    handle(methods::kAlertDialogOne,
           [options](const jni::Arguments& arguments) { alertDialogOne(options, arguments); });

    handle(methods::kSdkLogin, [account = options.account](const jni::Arguments&) {
        engine::logAt(engine::LogLevel::Info, kLogTag, "STANDIN: sdkLogin as %s", account.userId.c_str());
        PlatformCallbacks::csdkLogin(account.userId, account.tokenId, account.expand, account.gameId,
                                     account.channelName);
    });
    // Nothing is charged: the arguments are logged and the callback follows at once.
    handle(methods::kSdkPayup, [](const jni::Arguments& arguments) {
        logOnly("sdkPayup", arguments);
        PlatformCallbacks::csdkPayup();
    });
    // These methods are logged and get no callback. The lambda captures the name itself, not the
    // loop variable, which is gone when the handler runs.
    for (const PlatformMethod* method : {&methods::kSdkLogout, &methods::kShowAccountCenter, &methods::kSubmitExtraData}) {
        const char* name = method->name;
        handle(*method, [name](const jni::Arguments& arguments) { logOnly(name, arguments); });
    }
}

}  // namespace desktop

/*
 * Turns the argument list into a HostOptions, or into one line of error text. parseHostOptions
 * walks the list once and passes each value to a small parser that accepts it only if the whole
 * text fits; the first mistake ends the walk. Rules that depend on several options, such as the
 * required resources directory and the default stop time, are applied after the walk, so options
 * may come in any order. A single-valued option given twice keeps its last value, while
 * screenshots and touches add up.
 */
#include "host_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace desktop {

// The defaults quoted here are plain text. The values that take effect stand in HostOptions
// (640x1136, 1 s) and at the end of parseHostOptions (10 s, the writable directory), so a change
// there needs one here too.
const char* const kHostUsage =
    "usage: vellum-desktop --resources DIR [options]\n"
    "  --resources DIR     packaged resources of the game (required)\n"
    "  --writable DIR      where downloads and lists are written (default: $TMPDIR/vellumreach)\n"
    "  --headless          draw off screen (EGL), no window; stops after 10 s unless told\n"
    "  --size WxH          headless surface size in pixels (default 640x1136)\n"
    "  --frames N          stop after N frames\n"
    "  --seconds S         stop after S seconds of game time\n"
    "  --screenshot T:FILE save the frame at T seconds as a PNG (repeatable)\n"
    "  --tap T:X,Y         a finger down at T seconds on the point X,Y and up a frame later;\n"
    "                      design units, origin bottom-left (repeatable)\n"
    "  --drag T1:X1,Y1:T2:X2,Y2\n"
    "                      a finger down at T1 on X1,Y1, moving in a line, up at T2 on X2,Y2\n"
    "                      (repeatable)\n"
    "  --log FILE          write the engine log to FILE as well as to standard error\n"
    "  --run-script NAME   instead of the update: right after launch, point the game server at\n"
    "                      the address the first manifest names, make the script host, run the\n"
    "                      script NAME (e.g. luaScript/controller.lua) and call its enterGameLua\n"
    "  --dialog-delay S    headless: a platform dialog presses its button after S s (default 1)\n"
    "  --test-user ID      the account the desktop SDK stand-in logs in with\n"
    "  --help              print these options\n"
    "Times are seconds of game time, on a clock of 60 frames a second. A screenshot or a\n"
    "touch that the run ends before makes the exit status 1; a mistake here makes it 2.\n";

namespace {

// A finite number as strtod reads it, the whole text.
bool parseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The end pointer must have reached the terminator, so "12abc" is refused. Empty text passes
    // that test as well and needs its own. isfinite turns away "inf", "nan" and numbers too large
    // for a double, such as 1e999.
    return !text.empty() && end && *end == '\0' && std::isfinite(value);
}

// A whole number of at most limit, in decimal digits only, the whole text.
bool parseCount(const std::string& text, long limit, long& value) {
    // The digit test comes first because strtol alone would accept leading spaces and a sign.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtol sets errno on overflow but does not clear it on success, so an older error must be
    // wiped first. The returned value cannot tell an overflow from the largest long, which
    // --frames allows.
    errno = 0;
    value = std::strtol(text.c_str(), nullptr, 10);
    return errno == 0 && value <= limit;
}

bool parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    // 65536 pixels a side, small enough for the casts to int below.
    constexpr long kLargestSide = 1L << 16;
    long w = 0, h = 0;
    // "640x1136" splits at index 3 into 640 and 1136. "640x" fails on its empty second part, and
    // "1x2x3" on the x left in "2x3".
    if (x == std::string::npos || !parseCount(text.substr(0, x), kLargestSide, w) ||
        !parseCount(text.substr(x + 1), kLargestSide, h))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    // parseCount lets 0 through, so it is refused here, after width and height have been written;
    // the caller gives up its options in that case.
    return width > 0 && height > 0;
}

// Text with n colons gives n + 1 parts, empty ones included: "a::b" gives "a", "" and "b", and
// empty text gives one empty part. The callers rely on this to check the form by the number of
// parts.
std::vector<std::string> splitAtColons(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) return parts;
        start = colon + 1;
    }
}

bool parseMoment(const std::string& text, double& r_seconds) { return parseNumber(text, r_seconds) && r_seconds >= 0; }

// "X,Y" in design units.
bool parsePoint(const std::string& text, engine::Vec2& r_point) {
    // Signs are allowed, so a point may lie left of or below the origin: "-5,20" gives (-5, 20).
    const auto comma = text.find(',');
    double x = 0, y = 0;
    if (comma == std::string::npos || !parseNumber(text.substr(0, comma), x) || !parseNumber(text.substr(comma + 1), y))
        return false;
    r_point = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// "T:X,Y".
std::optional<TouchGesture> parseTap(const std::string& text) {
    const std::vector<std::string> parts = splitAtColons(text);
    TouchGesture tap;
    if (parts.size() != 2 || !parseMoment(parts[0], tap.start) || !parsePoint(parts[1], tap.from)) return std::nullopt;
    // Equal start and end times set a tap apart, since parseDrag refuses them. "2:100,200" gives
    // start 2, end 2 and both points at (100, 200).
    tap.end = tap.start;
    tap.to = tap.from;
    tap.text = text;
    return tap;
}

// "T1:X1,Y1:T2:X2,Y2", T2 after T1.
std::optional<TouchGesture> parseDrag(const std::string& text) {
    const std::vector<std::string> parts = splitAtColons(text);
    TouchGesture drag;
    if (parts.size() != 4 || !parseMoment(parts[0], drag.start) || !parsePoint(parts[1], drag.from) ||
        !parseMoment(parts[2], drag.end) || !parsePoint(parts[3], drag.to) || drag.end <= drag.start)
        return std::nullopt;
    // The text as typed is kept so that runFrames can name a gesture the run ended before.
    drag.text = text;
    return drag;
}

}  // namespace

std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& arguments, std::string& error) {
    HostOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. It is taken whatever it looks like: "--log --headless" logs to a file
        // named "--headless". name still refers to the option after i has moved, which the error
        // messages need.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = name + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        double number = 0;
        if (name == "--help" || name == "-h") {
            options.help = true;
            // Returns at once, before the check for --resources, so --help works alone. A mistake
            // earlier on the line is still reported instead of the help.
            return options;
        } else if (name == "--headless") {
            options.headless = true;
        } else if (name == "--log") {
            if (!value(options.logFile)) return std::nullopt;
        } else if (name == "--tap" || name == "--drag") {
            if (!value(text)) return std::nullopt;
            std::optional<TouchGesture> gesture = name == "--tap" ? parseTap(text) : parseDrag(text);
            if (!gesture) {
                error = name == "--tap" ? "--tap wants T:X,Y (seconds, then a point in design units), got " + text
                                        : "--drag wants T1:X1,Y1:T2:X2,Y2 with T2 after T1, got " + text;
                return std::nullopt;
            }
            options.touches.push_back(std::move(*gesture));
        } else if (name == "--resources") {
            if (!value(options.resources)) return std::nullopt;
        } else if (name == "--dialog-delay") {
            if (!value(text)) return std::nullopt;
            if (!parseNumber(text, number) || number < 0) {
                error = "--dialog-delay wants a time in seconds, got " + text;
                return std::nullopt;
            }
            options.dialogDelay = number;
        } else if (name == "--test-user") {
            if (!value(options.testUser)) return std::nullopt;
        } else if (name == "--run-script") {
            if (!value(options.runScript)) return std::nullopt;
        } else if (name == "--writable") {
            if (!value(options.writable)) return std::nullopt;
        } else if (name == "--size") {
            if (!value(text)) return std::nullopt;
            if (!parseSize(text, options.frameWidth, options.frameHeight)) {
                error = "--size wants WxH, got " + text;
                return std::nullopt;
            }
        } else if (name == "--frames") {
            if (!value(text)) return std::nullopt;
            long count = 0;
            // The count may be as large as a long holds; zero consists of digits only and so needs
            // the test against 1.
            if (!parseCount(text, std::numeric_limits<long>::max(), count) || count < 1) {
                error = "--frames wants a positive count, got " + text;
                return std::nullopt;
            }
            options.frames = count;
        } else if (name == "--seconds") {
            if (!value(text)) return std::nullopt;
            if (!parseNumber(text, number) || number <= 0) {
                error = "--seconds wants a positive time, got " + text;
                return std::nullopt;
            }
            options.seconds = number;
        } else if (name == "--screenshot") {
            if (!value(text)) return std::nullopt;
            // Only the first colon divides, so the file name may hold more: "2.5:out/a:b.png"
            // gives 2.5 s and "out/a:b.png". Nothing after the colon is an error.
            const auto colon = text.find(':');
            Screenshot shot;
            if (colon == std::string::npos || !parseNumber(text.substr(0, colon), shot.seconds) ||
                shot.seconds < 0 || colon + 1 == text.size()) {
                error = "--screenshot wants T:FILE, got " + text;
                return std::nullopt;
            }
            shot.file = text.substr(colon + 1);
            options.screenshots.push_back(shot);
        } else {
            error = "unknown option " + name;
            return std::nullopt;
        }
    }
    // An empty value given on the command line counts as missing too.
    if (options.resources.empty()) {
        error = "--resources is required";
        return std::nullopt;
    }
    if (options.writable.empty()) {
        // TMPDIR unset or empty gives /tmp/vellumreach.
        const char* temporary = std::getenv("TMPDIR");
        options.writable = std::string(temporary && *temporary ? temporary : "/tmp") + "/vellumreach";
    }
    // Nobody can close an off-screen run, so it gets a limit unless one was given. When both
    // --frames and --seconds are set, runFrames stops at whichever comes first.
    if (options.headless && !options.frames && !options.seconds) options.seconds = 10.0;
    return options;
}

}  // namespace desktop

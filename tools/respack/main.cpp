// vellum-respack: publishes a resource set for the resource server and the version check.
//
//   vellum-respack --source DIR --out DIR --version TEXT --indx N --download-dir TEXT
//                  [--previous resource_set.json] [--short-version TEXT] [--sign] [--discard-earlier]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "resource_set.h"

namespace {

const char* const kUsage =
    "usage: vellum-respack --source DIR --out DIR --version TEXT --indx N --download-dir TEXT\n"
    "                      [--previous FILE] [--short-version TEXT] [--sign] [--discard-earlier]\n"
    "  --source DIR        the set's files under their logical names\n"
    "  --out DIR           receives download/, resource_list.json and resource_set.json\n"
    "  --version TEXT      the set's version; --indx N its sequence number (larger is newer)\n"
    "  --download-dir TEXT download base without scheme, ending in / (e.g. {{host}}/download/)\n"
    "  --previous FILE     resource_set.json of the set before: only changes are listed\n"
    "  --sign              sign and encipher .lua files with the build's script key\n"
    "  --discard-earlier   clients drop every earlier download first\n";

bool parse(const std::vector<std::string>& arguments, respack::PublishOptions& options, std::string& error) {
    bool haveIndx = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--sign") { options.signScripts = true; continue; }
        if (name == "--discard-earlier") { options.discardEarlier = true; continue; }
        if (i + 1 >= arguments.size()) {
            error = name + " needs a value";
            return false;
        }
        const std::string& value = arguments[++i];
        if (name == "--source") options.source = value;
        else if (name == "--out") options.output = value;
        else if (name == "--version") options.version = value;
        else if (name == "--short-version") options.shortVersion = value;
        else if (name == "--download-dir") options.downloadDir = value;
        else if (name == "--previous") options.previousSet = value;
        else if (name == "--indx") {
            char* end = nullptr;
            const long indx = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || indx < 0 || indx > 2147483647L) {
                error = "--indx wants a whole number, got " + value;
                return false;
            }
            options.indx = static_cast<int>(indx);
            haveIndx = true;
        } else {
            error = "unknown option " + name;
            return false;
        }
    }
    if (options.source.empty() || options.output.empty() || options.version.empty() || !haveIndx ||
        options.downloadDir.empty()) {
        error = "--source, --out, --version, --indx and --download-dir are required";
        return false;
    }
    if (options.shortVersion.empty()) options.shortVersion = options.version;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    respack::PublishOptions options;
    std::string error;
    if (!parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "vellum-respack: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    const auto result = respack::publish(options, error);
    if (!result) {
        std::fprintf(stderr, "vellum-respack: %s\n", error.c_str());
        return 1;
    }
    std::printf("published %s: %zu files, %zu changed (%s), %zu deleted\n", options.version.c_str(),
                result->full.size(), result->modified.size(), respack::readableSize(result->modifiedBytes).c_str(),
                result->deleted.size());
    return 0;
}

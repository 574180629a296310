/*
 * Turns the records of a loaded store into terminal text without changing them. The differences
 * come from changesBetween, and both reports pass it an empty SetFiles when there is no earlier
 * state, so the whole target counts as added. The history walks neighbouring sets, while the diff
 * compares any two versions that find can see, packaged ones included.
 */
#include "store_report.h"

namespace respack {

namespace {

long long totalSize(const SetFiles& files) {
    long long total = 0;
    for (const auto& [name, file] : files) total += file.size;
    return total;
}

// Makes an empty version visible as a pair of quotes instead of a gap in the line.
std::string quotedVersion(const std::string& version) { return version.empty() ? "\"\"" : version; }

std::string recordLine(const SetRecord& record) {
    std::string line = quotedVersion(record.version) + "  indx " + std::to_string(record.indx) + "  " + record.time +
                       "  " + std::to_string(record.files.size()) + " files, " +
                       readableSize(totalSize(record.files));
    if (!record.rollbackOf.empty()) line += "  rollback to " + record.rollbackOf;
    return line;
}

// names decides which files are listed and sizes only supplies their size; a name that sizes lacks
// is printed without one.
void appendFiles(std::string& text, char mark, const Versions& names, const SetFiles& sizes) {
    for (const auto& [name, digest] : names) {
        text += std::string(1, mark) + " " + name;
        const auto file = sizes.find(name);
        if (file != sizes.end()) text += "  " + readableSize(file->second.size);
        text += "\n";
    }
}

}  // namespace

std::string changeSummary(const SetChanges& changes) {
    return std::to_string(changes.added.size()) + " added, " + std::to_string(changes.changed.size()) +
           " changed, " + std::to_string(changes.deleted.size()) + " deleted, " +
           readableSize(changes.downloadBytes) + " to download";
}

std::string historyText(const ReleaseStore& store) {
    std::string text;
    // Testing before decrementing keeps the unsigned index from wrapping: three sets give 2, 1, 0,
    // and an empty store skips the loop.
    for (std::size_t i = store.sets.size(); i-- > 0;) {
        const SetRecord& record = store.sets[i];
        const SetFiles before = i > 0 ? store.sets[i - 1].files : SetFiles{};
        text += recordLine(record) + "  " + changeSummary(changesBetween(before, record.files));
        if (!record.notes.empty()) text += "  \"" + record.notes + "\"";
        text += "\n";
    }
    if (store.sets.empty()) text += "no sets published\n";
    for (const SetRecord& record : store.packaged) {
        text += "packaged " + recordLine(record);
        if (!record.notes.empty()) text += "  \"" + record.notes + "\"";
        text += "\n";
    }
    return text;
}

std::optional<std::string> diffText(const ReleaseStore& store, const std::string& from, const std::string& to,
                                    std::string& r_error) {
    const SetRecord* target = store.find(to);
    if (!target) {
        r_error = "the store has no set " + to;
        return std::nullopt;
    }
    const SetRecord* client = store.find(from);
    // An unknown from is not an error, unlike an unknown to.
    const SetChanges changes = changesBetween(client ? client->files : SetFiles{}, target->files);
    std::string text = quotedVersion(from) + " -> " + quotedVersion(to) + ": " + changeSummary(changes) + "\n";
    if (!client)
        text += quotedVersion(from) + " is not in the store: a client at it drops its downloads and fetches every file\n";
    appendFiles(text, '+', changes.added, target->files);
    appendFiles(text, '~', changes.changed, target->files);
    // The empty SetFiles leaves the size off, since a deleted file costs no download.
    appendFiles(text, '-', changes.deleted, SetFiles{});
    return text;
}

}  // namespace respack

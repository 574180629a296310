/*
 * Turns a client's state, and optionally its check against a store, into one plain text report;
 * nothing is printed or changed here. reportText sets the order of the sections: the directories,
 * the stored list, the packaged list when there is one, the version map, the journal, the unlisted
 * files and last the store. Each section helper returns whole lines ending in a newline, so
 * sections are joined by plain concatenation, and the blank lines between them are added by
 * reportText.
 */
#include "report.h"

#include "resource_list.h"
#include "text_table.h"

namespace inspect {

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The md5 is added only for a copy that was found and does not match. A matching or missing copy
// gets its word alone, as a digest would add nothing there.
std::string copyText(const CopyCheck& copy) {
    const std::string word = copyWord(copy);
    return copy.where != CopyCheck::Where::Nowhere && !copy.matches ? word + ": md5 " + copy.md5 : word;
}

// Every state but Absent gets the notJson text, so callers must first rule out the case where the
// content was usable.
std::string stateText(FileState state, const char* absent, const char* notJson) {
    return state == FileState::Absent ? absent : notJson;
}

std::string listText(const char* title, const LocalList& list) {
    std::string text = std::string(title) + ", " + list.file + ": ";
    // Tests isList and not the state: a file that was read but holds no list must also end here,
    // with the second wording.
    if (!list.isList)
        return text + stateText(list.state, "none", "not a list (the client reads it as none)") + "\n";
    text += "version " + quoted(list.version) + ", indx " + std::to_string(list.indx) + ", short version " +
            quoted(list.shortVersion) + ", " + std::to_string(list.files.size()) + " files\n";
    TextTable table({"NAME", "VERSION", "LOCAL NAME", "COPY"});
    // An unsafe name gets a refusal in the COPY column, and its copy field is not consulted.
    for (const ListedFile& file : list.files)
        table.add({file.name, file.version, file.localName, file.safeName ? copyText(file.copy) : "refused: unsafe name"});
    // With no files the summary line stands alone, without a row of bare headings.
    return list.files.empty() ? text : text + table.text("  ");
}

std::string journalText(const Journal& journal) {
    std::string text = "Journal, " + journal.file + ": ";
    if (journal.state != FileState::Read)
        return text + stateText(journal.state, "none", "not JSON (the client reads it as empty)") + "\n";
    text += std::to_string(journal.entries.size()) + " entries\n";
    TextTable table({"VERSION", "NAME", "BYTES", "COPY"});
    for (const JournalEntry& entry : journal.entries) table.add({entry.version, entry.name, entry.bytes, copyText(entry.copy)});
    return journal.entries.empty() ? text : text + table.text("  ");
}

std::string mapText(const ClientState& client) {
    return "Version map: " + client.mapReason + "; the client sends version " + quoted(client.sentVersion) + "\n";
}

std::string unlistedText(const ClientState& client) {
    // Returns early so that the count and table below are written only when there is a row to
    // show.
    if (client.unlisted.empty()) return "Files no list names: none\n";
    TextTable table({"NAME", "WHAT"});
    for (const UnlistedFile& file : client.unlisted)
        table.add({file.name, file.earlierVersion ? "a stored version no list names: the game never reads it"
                                                  : "extra: the game finds it under its own name"});
    return "Files no list names: " + std::to_string(client.unlisted.size()) + "\n" + table.text("  ");
}

std::string answerText(const ClientState& client, const StoreCheck& check) {
    // The counts come from the lists in check, so the sentence and the tables below agree: three
    // entries in fetch give "3 to fetch" and three rows.
    std::string text = "  The version check for " + quoted(client.sentVersion) + " is answered with " +
                       (check.knownVersion ? "its list" : "the list for unknown versions") + ": " +
                       std::to_string(check.fetch.size()) + " to fetch (" + respack::readableSize(check.fetchBytes) +
                       "), " + std::to_string(check.remove.size()) + " to delete" +
                       (check.discardEarlier ? "; the client first drops its downloads and the journal" : "") + "\n";
    TextTable table({"FETCH", "VERSION", "SIZE", "JOURNAL", "STORED"});
    for (const StoreCheck::Fetch& fetch : check.fetch)
        table.add({fetch.name, fetch.digest, respack::readableSize(fetch.size), fetch.journalled ? "yes" : "no",
                   copyText(fetch.copy)});
    // Each table is added only when it has rows, indented four spaces to sit under the sentence,
    // which has two.
    if (!check.fetch.empty()) text += table.text("    ");
    TextTable removals({"DELETE"});
    for (const std::string& name : check.remove) removals.add({name});
    if (!check.remove.empty()) text += removals.text("    ");
    return text;
}

std::string holdingsText(const StoreCheck& check) {
    const std::string newest = quoted(check.newest.version);
    TextTable table({"STATE", "NAME", "LISTED", "FOUND", "COPY"});
    // One lambda fills all three groups, so a row's state is just the label passed in. The calls
    // below fix the order: missing, stale, extra.
    const auto addRows = [&](const char* state, const std::vector<StoreCheck::Found>& found) {
        for (const StoreCheck::Found& file : found) {
            // An extra file has no expected digest, so whether it matches means nothing. Its md5
            // is shown in every case, where copyText would show it only on a mismatch.
            const std::string copy = file.expected.empty() ? std::string(whereWord(file.copy)) + ": md5 " + file.copy.md5
                                                           : copyText(file.copy);
            // A dash marks a name without a version map entry, so an empty cell is not mistaken
            // for lost output.
            table.add({state, file.name, file.listed.empty() ? "-" : file.listed, file.localName, copy});
        }
    };
    addRows("missing", check.missing);
    addRows("stale", check.stale);
    addRows("extra", check.extra);
    // In step means all three groups are empty, so the table holds only its headings and is
    // dropped.
    if (check.inStep()) return "  In step with " + newest + ": the game finds exactly its files\n";
    return "  Not in step with " + newest + ": " + std::to_string(check.missing.size()) + " missing, " +
           std::to_string(check.stale.size()) + " stale, " + std::to_string(check.extra.size()) + " extra\n" +
           table.text("    ");
}

std::string storeText(const ClientState& client, const StoreCheck& check) {
    std::string text = "Against the store " + check.store + ": newest set " + quoted(check.newest.version) +
                       " (indx " + std::to_string(check.newest.indx) + ")\n";
    // The answer below follows lists.json while the holdings are compared with the newest set.
    // When this warning appears, the two sections may therefore speak of different sets.
    if (check.listsNewest != check.newest.version)
        text += "  warning: lists.json leads to " + quoted(check.listsNewest) +
                ", not to the newest set (a publish did not finish?)\n";
    return text + answerText(client, check) + holdingsText(check);
}

}  // namespace

// Without a check the report simply ends after the unlisted files.
std::string reportText(const ClientState& client, const std::optional<StoreCheck>& check) {
    std::string text = "Writable directory: " + client.roots.writable + "\n";
    text += "Package: " + (client.roots.resources.empty()
                               ? std::string("not given (a file only the package holds shows as missing)")
                               : client.roots.resources) +
            "\n\n";
    text += listText("Stored local list", client.stored);
    if (client.packaged) text += listText("Packaged local list", *client.packaged);
    text += mapText(client) + "\n" + journalText(client.journal) + "\n" + unlistedText(client);
    if (check) text += "\n" + storeText(client, *check);
    return text;
}

}  // namespace inspect

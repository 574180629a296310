/*
 * Works out what separates two sets and wraps it as resource lists. storeLists compares every
 * known set with the newest one and keys the result by version, with one full list under "other";
 * listForClient later picks from that JSON alone, without the store.
 */
#include "store_lists.h"

namespace respack {

SetChanges changesBetween(const SetFiles& from, const SetFiles& to) {
    SetChanges changes;
    for (const auto& [name, file] : to) {
        const auto held = from.find(name);
        if (held != from.end() && held->second.digest == file.digest) continue;
        (held == from.end() ? changes.added : changes.changed)[name] = file.digest;
        changes.downloadBytes += file.size;
    }
    for (const auto& [name, file] : from)
        if (!to.count(name)) changes.deleted[name] = file.digest;
    return changes;
}

Json::Value listBetween(const SetRecord* from, const SetRecord& to, const std::string& downloadDir) {
    // Without a set to start from, the client counts as holding nothing: every file is added and
    // none deleted.
    const SetChanges changes = changesBetween(from ? from->files : SetFiles{}, to.files);
    ListContent content;
    content.modify = changes.added;
    content.modify.insert(changes.changed.begin(), changes.changed.end());
    content.remove = changes.deleted;
    content.modifyBytes = changes.downloadBytes;
    return resourceList(ListTarget{to.version, to.indx, to.shortVersion, downloadDir, from == nullptr}, content);
}

Json::Value storeLists(const ReleaseStore& store) {
    // Needs a published set: with packaged ones alone, newest() is null.
    const SetRecord& newest = *store.newest();
    Json::Value lists(Json::objectValue);
    lists["newest"] = newest.version;
    lists["lists"] = Json::Value(Json::objectValue);
    // The newest set is compared with itself too, which gives a list with nothing to fetch or
    // delete.
    for (const auto* records : {&store.sets, &store.packaged})
        for (const SetRecord& record : *records)
            lists["lists"][record.version] = listBetween(&record, newest, store.downloadDir);
    lists["other"] = listBetween(nullptr, newest, store.downloadDir);
    return lists;
}

Json::Value listForClient(const Json::Value& lists, const std::string& version) {
    if (!lists.isObject() || !lists["lists"].isObject() || !lists["other"].isObject()) return Json::Value();
    // A const lookup: an unknown version gives null and adds no member.
    const Json::Value& known = lists["lists"][version];
    return known.isObject() ? known : lists["other"];
}

}  // namespace respack

/*
 * Turns a packaged resource directory into one SetRecord. Every packaged file is read with its
 * digest first; the local list, when there is one, then claims files and records them under their
 * logical names, and what is left follows under its own name. That order matters, because the last
 * loop must know which local and logical names are already taken. The record's time, notes and
 * rollbackOf stay empty.
 */
#include "packaged_set.h"

#include <map>
#include <set>

#include "GameVersion.h"
#include "file_io.h"
#include "source_files.h"
#include "util/TransformType.h"
#include "util/base64/MyBase64.h"
#include "util/json/JsonUtil.h"

namespace respack {

namespace {

constexpr char kPackagedList[] = "resList/localRes.myData";

// The local list's JSON value, as the client reads it: private base32 up to the first NUL.
std::optional<Json::Value> readLocalList(const std::string& path, std::string& r_error) {
    const auto bytes = readFile(path);
    // A null value, not nullopt: the caller goes on with version "" and indx 0, while nullopt
    // stops it.
    if (!bytes) return Json::Value();  // none shipped
    const std::string text(bytes->c_str());
    const std::string json = base32_decode(reinterpret_cast<const unsigned char*>(text.data()),
                                           static_cast<int>(text.size()), kBase32Private);
    const Json::Value list = JsonUtil::JsonFromJsonStr(json.c_str());
    // A null "content" passes, since getMemberNames gives no names for it.
    if (!list.isObject() || !(list["content"].isObject() || list["content"].isNull())) {
        r_error = path + " is not a packaged local list";
        return std::nullopt;
    }
    return list;
}

}  // namespace

std::optional<SetRecord> readPackagedSet(const std::string& resources, std::string& r_error) {
    // Unsigned, so each digest is of the bytes as they lie in the package.
    const auto files = readSourceFiles(resources, false, r_error);
    if (!files) return std::nullopt;
    const auto list = readLocalList(resources + "/" + kPackagedList, r_error);
    if (!list) return std::nullopt;

    SetRecord record;
    std::map<std::string, const SourceFile*> byName;
    for (const SourceFile& file : *files) byName[file.name] = &file;
    // The list itself is no resource, so it starts out as taken and stays out of the record.
    std::set<std::string> listedLocalNames = {kPackagedList};
    if (list->isObject()) {
        record.version = TransformType::JsonToStr((*list)["version"]);
        record.indx = TransformType::JsonToInt((*list)["indx"]);
        const Json::Value& content = (*list)["content"];
        for (const std::string& name : content.getMemberNames()) {
            const std::string digest = TransformType::JsonToStr(content[name]);
            const std::string localName = GameVersion::getResNameByName(name, digest, true);
            const auto packaged = byName.find(localName);
            if (packaged == byName.end() || packaged->second->digest != digest) {
                r_error = "the packaged list names " + name + " at " + digest + ", but the package's " + localName +
                          (packaged == byName.end() ? " is missing" : " has other bytes");
                return std::nullopt;
            }
            record.files[name] = StoredFile{digest, static_cast<long long>(packaged->second->bytes.size())};
            listedLocalNames.insert(localName);
        }
    }
    // The second test lets the list win: if it maps a.png to another local file and the package
    // also holds an a.png, the listed one stays.
    for (const SourceFile& file : *files)
        if (!listedLocalNames.count(file.name) && !record.files.count(file.name))
            record.files[file.name] = StoredFile{file.digest, static_cast<long long>(file.bytes.size())};
    record.shortVersion = record.version;
    return record;
}

}  // namespace respack

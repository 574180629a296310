// The reconciliation of the local resource lists at start: the list stored by the last
// completed update wins unless it is missing or older than the list shipped in the package
// (as after an app upgrade), in which case the earlier downloads are discarded and the
// packaged list becomes the local list. Before either list is read, temporaries of
// writes that a kill interrupted are cleared away.
#include "LoaderManager.h"

#include "GameVersion.h"
#include "LoaderFiles.h"
#include "util/TransformType.h"

namespace {

// The sequence number of a list; -2 when there is no list.
int sequenceOf(const Json::Value& list) {
    if (list.isNull() || list.isInt()) return -2;
    return TransformType::JsonToInt(loader_files::memberOf(list, "indx"));
}

}  // namespace

void LoaderManager::getOldResMap() {
    using namespace loader_files;
    removeInterruptedWrites();
    const Json::Value packaged = readList(kPackagedList);
    const int packagedIndex = sequenceOf(packaged);
    myResData = readList(kStoredList);

    if (!myResData.isObject()) {
        if (packagedIndex <= 0) return;
        myResData = packaged;
    } else if (TransformType::JsonToInt(memberOf(myResData, "indx")) < packagedIndex) {
        // Downloads of an older resource set than the package's: gone, journal included.
        const Json::Value& stale = memberOf(myResData, "content");
        GameVersion::setResMap(stale);
        removeDownloadsOf(stale, false);
        removeDownloaded(kJournal);
        myResData = packaged;
    }
    GameVersion::setResMap(memberOf(myResData, "content"));
}

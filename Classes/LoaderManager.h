// The resource updater. There is one instance, holding one reference of its own; it is
// never handed to deferred release or added to a scene. Its state lives in the globals
// below, shared with the download loop and the sprite-sheet retention.
//
// Today startLoader puts the loading screen on the root scene; the update check, the
// download loop and the hand-over to the game script come on top of this.
#pragma once

#include <json/value.h>
#include "engine/base/ref.h"

extern Json::Value myResData;       // the local resource list in memory
extern Json::Value newResData;      // the resource list received from the server
extern Json::Value downLoadedData;  // the download journal in memory

class LoaderManager : public engine::Ref {
public:
    // The updater; created when there is none and create is true, else null when none.
    static LoaderManager* getInstance(bool create);

    void startLoader();
    // Adds the loading screen to the root scene.
    void enterLoad();

private:
    LoaderManager() = default;
    // Empties the version map and the lists, and forgets the instance.
    ~LoaderManager() override;
};

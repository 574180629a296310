// The library's native-init hook: creates the one GameApplication, which registers itself
// with the engine and lives until the process ends.
#include "GameApplication.h"
#include "engine/base/log.h"
#include "engine/platform/app_entry.h"

extern "C" __attribute__((visibility("default"))) void vellum_app_init(void*) {
    engine::logAt(engine::LogLevel::Debug, "main", "vellum_app_init: creating the game application");
    new GameApplication();
}

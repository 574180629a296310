// What the process needs before the game runs, done once at launch by the application:
//   - SIGXFSZ is ignored, so a write beyond the file-size limit fails with EFBIG and the
//     updater reports it as a storage failure instead of the process being killed;
//   - the lrand48 family is seeded from the system's entropy source, so the game-server
//     address drawn from the manifest's alternatives, the random characters of requests
//     and the jitter of repeated fetches differ between clients and launches.
#pragma once

namespace game_process {

void prepare();

// Seeds the lrand48 family with 48 bits from getrandom (or /dev/urandom); false, with a
// log line, when neither gave any, and the generator is left as it was.
bool seedRandomFromEntropy();

}  // namespace game_process

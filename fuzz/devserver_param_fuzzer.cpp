// The dev server's reading of a game-server request: any form text through "param"
// lookup, unscrambling, unpacking and the signature check, and the query it yields into
// the masked log form. An input whose first byte is odd is a query that the target signs
// and packs as the client does, so the field parsing behind a valid signature and the
// masking of sessions that look like anything are reached too.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/devserver/game_request.h"
#include "tools/devserver/request_log.h"
#include "tools/devserver/wire_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string form = (data[0] & 1) ? devserver_test::composeForm(rest) : rest;

    const devserver::GameRequest request = devserver::readGameRequest(form);
    const std::string masked = devserver::maskSession(request.signedQuery);
    // Masking leaves nothing more to mask.
    if (devserver::maskSession(masked) != masked) std::abort();
    return 0;
}

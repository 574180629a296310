// What --run-script does instead of the update to reach the game server: it fetches the
// first manifest from the config's "serverUrl" and takes the game-server address from it
// as the update does ("domain", or one of "domain1".."domainN" at random; single quotes
// stripped; "index.php?" appended when missing), then stores it as the game info text
// "game_url" and hands it to HttpParsing. Nothing else of the manifest is acted on: no
// app-version prompt, no sandbox manifest, no version check, no downloads.
//
// The fetch is made at once and waited for (before the first frame, so a script's first
// request already has its server). Main thread only.
#pragma once

namespace desktop {

// False, with a log line that names the cause, when no address could be had; requests
// then have no server to go to.
bool pointGameServerAtFirstManifest();

}  // namespace desktop

// Every fuzz target is linked with -Wl,--wrap=curl_easy_perform, so the engine's HTTP
// client reaches this instead of libcurl's transfer: whatever address an input makes the
// core send to (a manifest names the game server, a resource list the download base),
// the transfer fails at once as an unreachable server would, and no connection is opened.
#include <curl/curl.h>

extern "C" CURLcode __wrap_curl_easy_perform(CURL* /*handle*/) { return CURLE_COULDNT_CONNECT; }

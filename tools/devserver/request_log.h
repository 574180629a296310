// The dev server's request log: one line per request under the tag "devserver", e.g.
//   game GET /index.php 200 96 bytes mod=Version&ctl=Check&act=static_info&version=3&md5=...
//   files GET /download/a.png 200 100 bytes (cut at 100 of 5120, delay 200 ms)
//   game POST /index.php reset 0 bytes (fail)
// Session ids are masked wherever a query is logged; the digest suffix never reaches
// the log, since only queries as they travel are logged. Any thread.
#pragma once

#include <cstddef>
#include <string>

#include "tools/devserver/fault_switches.h"

namespace devserver {

struct RequestRecord {
    const char* route = "";  // a route name, or "admin", or "none" for unknown paths
    std::string method;
    std::string path;
    std::string status;      // the HTTP status, or "reset"
    std::size_t bytes = 0;   // body bytes sent
    std::size_t fullSize = 0;  // body bytes there were to send
    FaultPlan plan;
    std::string query;       // the readable query, for the game route; may be empty
};

void logRequest(const RequestRecord& record);

// The query with the session id's value replaced by "***": everything from the first
// "session_id" field's value up to the signature ("&md5=..."), or to the end of an
// unsigned query.
std::string maskSession(const std::string& query);

}  // namespace devserver

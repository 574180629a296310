// Putting a reply on the wire with the body faults of its plan: emptied, corrupted,
// throttled, or cut after some bytes (the connection is then closed with the rest of the
// announced length unsent). Any worker thread.
#pragma once

#include <cstddef>
#include <string>
#include <httplib.h>

#include "tools/devserver/fault_switches.h"
#include "tools/devserver/stop_signal.h"

namespace devserver {

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
};

struct TransferSize {
    std::size_t sent = 0;  // body bytes that go out
    std::size_t full = 0;  // body bytes announced
};

// Every byte inverted: same length, no byte the same, so no digest, base32 text or zlib
// stream survives it.
void corruptBody(std::string& body);

// Installs reply into response as plan shapes it. A throttled or cut body is written
// after the handler returns, pacing through stop, which must outlive the transfer.
TransferSize sendReply(httplib::Response& response, Reply reply, const FaultPlan& plan, StopSignal& stop);

}  // namespace devserver

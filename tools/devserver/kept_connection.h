// Whether a connection is a kept-alive one: whether the server has answered on it before
// the request now being handled. Linux only (the kernel's TCP statistics of the socket).
#pragma once

namespace devserver {

// For a connected TCP socket (one that findConnection gave): true when bytes the server
// sent on it have been acknowledged, which happens only once an earlier answer went out.
bool hasAnsweredBefore(int connection);

}  // namespace devserver

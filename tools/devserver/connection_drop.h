// Closing the connection of the request being handled, so the client gets no reply at
// all: what a crashed server or a broken network looks like to it.
//
// The HTTP library does not hand its handlers the socket, so the socket is found among
// the process's open descriptors by the connection's two addresses, which identify it
// while it is open. It is reset and shut down, not closed: the library still owns the
// descriptor and closes it itself, its own writes simply fail. Linux only (/proc).
#pragma once

#include <httplib.h>

namespace devserver {

// The socket of the request's connection, or -1 when no open one matches.
int findConnection(const httplib::Request& request);
// Resets and shuts down a socket that findConnection gave, from the handler of its request.
void dropConnection(int connection);

}  // namespace devserver

// server/http/socket_state.h
// What the front reads of a socket, or sets on it, from the system itself,
// beside the server library that reads and writes it: the bytes received
// so far, whether its client has gone, a reset on close; and the process's
// descriptor limit, which bounds the connections held. Any thread: each
// call touches only the socket or limit it is given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace DevServer {

// A connection the front ends for being stalled or late is reset when the
// library closes it: what its reply left unsent is dropped by the system at
// once, not kept for minutes for a peer that reads nothing.
void abortOnClose(int fd);

// Bytes the system has received on a socket so far, 0 when it cannot say.
uint64_t bytesReceived(int fd);

// Whether the client of the socket `fd` has gone: reset it, or ended its
// sending. A plain close and a half-close look alike until a reply is
// written (the peer's FIN), and the game ends a request it gave up on with
// a plain close: for work that waits either is gone, as a proxy drops a
// request whose client aborted. POLLRDHUP sees the FIN behind bytes still
// unread (a pipelined next request), which a peek at the next byte would
// not. Looked at without waiting, nothing read or written.
bool clientGone(int fd);

// Raises the process's soft descriptor limit to its hard one (every
// connection held is a descriptor) and returns the soft limit it came to.
std::size_t raiseDescriptorLimit();

}  // namespace DevServer

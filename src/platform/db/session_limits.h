#pragma once

#include <libpq-fe.h>

namespace platform::db {

// How long a session waits on the server before the caller hears of it: a statement waiting for a row
// lock that another session holds, a statement that runs too long, and a network that went silent (a
// pulled cable). Without them a held lock freezes the screen for as long as it is held, and a dead network
// for the system's TCP timeout, many minutes. Each is in milliseconds; zero keeps the server's (or the
// system's) own value.
struct SessionLimits {
    int lockTimeoutMs = 10000;
    int statementTimeoutMs = 60000;
    int networkTimeoutMs = 30000;

    friend bool operator==(const SessionLimits&, const SessionLimits&) = default;
};

// The network part of the limits, on the session's own socket: keepalive probes that find a silent peer
// within the timeout, and the TCP user timeout for data the peer never acknowledges. Works on a session
// opened elsewhere (the host's) as well. A session over a Unix socket has no network to lose and is left
// alone. Returns false when the socket refused an option.
bool applyNetworkTimeout(PGconn* session, int networkTimeoutMs);

} // namespace platform::db

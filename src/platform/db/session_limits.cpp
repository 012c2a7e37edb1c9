#include "session_limits.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace platform::db {

namespace {

bool isTcp(int socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    return address.ss_family == AF_INET || address.ss_family == AF_INET6;
}

bool setOption(int socket, int level, int name, int value) {
    return setsockopt(socket, level, name, &value, sizeof value) == 0;
}

} // namespace

bool applyNetworkTimeout(PGconn* session, int networkTimeoutMs) {
    const int socket = session ? PQsocket(session) : -1;
    if (networkTimeoutMs <= 0 || socket < 0 || !isTcp(socket))
        return true;
    // An idle connection is probed after a third of the timeout, then every sixth, and given up after
    // four unanswered probes: a dead peer is found within the timeout.
    const int seconds = networkTimeoutMs < 6000 ? 6 : networkTimeoutMs / 1000;
    return setOption(socket, SOL_SOCKET, SO_KEEPALIVE, 1) &&
           setOption(socket, IPPROTO_TCP, TCP_KEEPIDLE, seconds / 3) &&
           setOption(socket, IPPROTO_TCP, TCP_KEEPINTVL, seconds / 6) &&
           setOption(socket, IPPROTO_TCP, TCP_KEEPCNT, 4) &&
           setOption(socket, IPPROTO_TCP, TCP_USER_TIMEOUT, networkTimeoutMs);
}

} // namespace platform::db

#pragma once

// Lets a console tool end its event loop cleanly on Ctrl+C or a termination request, so that it can
// remove what it created (a symbolic link, a named pipe) on the way out.

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tools {

namespace detail {
// The write end of the pipe the handler wakes the event loop through; the only thing a signal handler
// may safely touch is a write to it.
inline int signalPipe[2] = {-1, -1};

inline void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}
} // namespace detail

// Call once, after the application object exists.
inline void quitOnSignal() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, detail::signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(detail::signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(detail::signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = detail::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

} // namespace tools

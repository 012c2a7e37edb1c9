#pragma once

// A pseudo-terminal pair standing in for a serial device: the test plays the device on the master side,
// the code under test opens the slave (directly, or through a symlink named like a port).

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace station::test {

class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            throw std::runtime_error("cannot create a pseudo-terminal");
        slave_ = QString::fromLocal8Bit(ptsname(master_));
        // Raw on the master side sets the slave's line discipline: no echo, no line editing, so bytes
        // written before the slave is opened wait there unchanged.
        termios attributes{};
        tcgetattr(master_, &attributes);
        cfmakeraw(&attributes);
        tcsetattr(master_, TCSANOW, &attributes);
    }
    ~PseudoTerminal() {
        if (master_ >= 0)
            ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The device path the code under test opens.
    const QString& slavePath() const { return slave_; }

    // What the device sends.
    void send(const QByteArray& bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw std::runtime_error("cannot write to the pseudo-terminal");
            done += n;
        }
    }

    // What the device received, waiting at most `timeoutMs` for the first byte.
    QByteArray receive(int timeoutMs = 5000) {
        QByteArray received;
        pollfd fd{master_, POLLIN, 0};
        int wait = timeoutMs;
        while (::poll(&fd, 1, wait) > 0 && (fd.revents & POLLIN)) {
            char buffer[256];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            received.append(buffer, n);
            wait = 0;
        }
        return received;
    }

private:
    int master_ = -1;
    QString slave_;
};

} // namespace station::test

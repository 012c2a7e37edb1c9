/*
 * Offers a pseudo-terminal as a serial port under a link of the caller's choice. open() sets up
 * both ends and the link, after which bytes written to the port reach `received` through the event
 * loop and send() carries bytes the other way. The destructor undoes it all, also after an open()
 * that failed halfway.
 */
#include "pseudo_terminal.h"

#include "console.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tools {

PseudoTerminalPort::~PseudoTerminalPort() {
    // link_ is set only once open() has made the link, so a refused name never costs the user an
    // existing file.
    if (!link_.isEmpty())
        QFile::remove(link_);
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

bool PseudoTerminalPort::open(const QString& link, QString* error) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        *error = QStringLiteral("cannot create a pseudo-terminal: %1").arg(qt_error_string(errno));
        return false;
    }
    // Copied at once, because ptsname() returns a static buffer that a later call overwrites.
    const QByteArray slavePath = ::ptsname(master_);
    // Holding the slave open ourselves keeps the master from seeing a hang-up whenever the station
    // closes the port, and raw mode keeps the line discipline from echoing what we send back to us as
    // if the station had written it.
    slave_ = ::open(slavePath.constData(), O_RDWR | O_NOCTTY);
    termios attributes{};
    if (slave_ < 0 || ::tcgetattr(slave_, &attributes) != 0) {
        *error = QStringLiteral("cannot open %1: %2")
                     .arg(QString::fromLocal8Bit(slavePath), qt_error_string(errno));
        return false;
    }
    ::cfmakeraw(&attributes);
    ::tcsetattr(slave_, TCSANOW, &attributes);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    const QFileInfo existing(link);
    // Tested before exists(), which follows the link and reports false for one whose
    // pseudo-terminal is gone.
    if (existing.isSymLink()) {
        QFile::remove(link); // left by an earlier run
    } else if (existing.exists()) {
        *error = QStringLiteral("%1 exists and is not a symbolic link; choose another name").arg(link);
        return false;
    }
    QDir().mkpath(existing.absolutePath());
    if (::symlink(slavePath.constData(), QFile::encodeName(link).constData()) != 0) {
        *error = QStringLiteral("cannot create the link %1: %2").arg(link, qt_error_string(errno));
        return false;
    }
    link_ = link;
    auto* notifier = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[256];
        ssize_t n;
        // The master is non-blocking, so the loop ends when nothing is left. Data comes in chunks
        // of up to 256 bytes, which need not match the station's writes.
        while ((n = ::read(master_, buffer, sizeof buffer)) > 0)
            received(QByteArray(buffer, n));
    });
    say(QStringLiteral("serial port %1 -> %2").arg(link, QString::fromLocal8Bit(slavePath)));
    return true;
}

void PseudoTerminalPort::send(const QByteArray& bytes, qsizetype keepUnread) {
    int waiting = 0;
    // The flush discards all that is waiting, not just the excess: with keepUnread 100, 110 unread
    // bytes all go, while 100 stay.
    if (::ioctl(slave_, FIONREAD, &waiting) == 0 && waiting > keepUnread)
        ::tcflush(slave_, TCIFLUSH);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A full buffer also ends up here; the rest of the bytes is dropped rather than stalling
        // the event loop.
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace tools

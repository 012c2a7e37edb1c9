#include "port_output.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::printer {

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

PortOutcome failure(PortOutcome::Stage stage, QString reason,
                    PortOutcome::Cause cause = PortOutcome::unspecified) {
    PortOutcome outcome;
    outcome.failedAt = stage;
    outcome.reason = std::move(reason);
    outcome.cause = cause;
    return outcome;
}

// Owns a file descriptor; closing is explicit where its outcome matters.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Closes now; the errno of a failed close, else 0.
    int close() {
        const int fd = std::exchange(fd_, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int fd_;
};

// Waits until `fd` reports `events` or `timeout` expires. 0 when ready, else ETIMEDOUT or the errno.
int waitFor(int fd, short events, const QDeadlineTimer& timeout) {
    for (;;) {
        pollfd entry{fd, events, 0};
        const int n = ::poll(&entry, 1, int(std::min<qint64>(timeout.remainingTime(), 1 << 30)));
        if (n > 0)
            return 0;
        if (n == 0)
            return ETIMEDOUT;
        if (errno != EINTR)
            return errno;
    }
}

// Writes everything to a non-blocking descriptor, waiting at most `writeMs` for each bit of progress.
// 0, or the errno of the failure.
int writeAll(int fd, const QByteArray& bytes, int writeMs, bool socket) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const size_t size = size_t(bytes.size() - done);
        // MSG_NOSIGNAL: a printer that went away is a failed write, not a SIGPIPE for the whole program.
        const ssize_t n = socket ? ::send(fd, bytes.constData() + done, size, MSG_NOSIGNAL)
                                 : ::write(fd, bytes.constData() + done, size);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (const int error = waitFor(fd, POLLOUT, QDeadlineTimer(writeMs)))
                return error;
            continue;
        }
        return n < 0 ? errno : EIO;
    }
    return 0;
}

struct Endpoint {
    QByteArray host;
    QByteArray service;
};

bool splitNetworkAddress(const QString& target, Endpoint* endpoint) {
    static const QRegularExpression pattern(
        QStringLiteral("^(?:\\[([0-9A-Fa-f:.]+)\\]|([A-Za-z0-9][A-Za-z0-9.\\-]*)):(\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(target.trimmed());
    if (!match.hasMatch() || match.captured(3).toUInt() == 0 || match.captured(3).toUInt() > 65535)
        return false;
    if (endpoint) {
        endpoint->host =
            (match.hasCaptured(1) && !match.captured(1).isEmpty() ? match.captured(1) : match.captured(2))
                .toLatin1();
        endpoint->service = match.captured(3).toLatin1();
    }
    return true;
}

// Connects a non-blocking TCP socket to the first address of `endpoint` that answers in time.
PortOutcome connectTo(const Endpoint& endpoint, int connectMs, Descriptor& socket) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (const int error =
            ::getaddrinfo(endpoint.host.constData(), endpoint.service.constData(), &hints, &found))
        return failure(PortOutcome::open, QString::fromLocal8Bit(::gai_strerror(error)));
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);

    const QDeadlineTimer deadline(connectMs);
    int lastError = EHOSTUNREACH;
    for (const addrinfo* address = found; address; address = address->ai_next) {
        socket.reset(::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                              address->ai_protocol));
        if (socket.get() < 0) {
            lastError = errno;
            continue;
        }
        if (::connect(socket.get(), address->ai_addr, address->ai_addrlen) == 0)
            return {};
        if (errno != EINPROGRESS) {
            lastError = errno;
            continue;
        }
        lastError = waitFor(socket.get(), POLLOUT, deadline);
        if (lastError == 0) {
            socklen_t length = sizeof lastError;
            ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &lastError, &length);
        }
        if (lastError == 0)
            return {};
    }
    socket.reset(-1);
    return failure(PortOutcome::open,
                   QStringLiteral("cannot connect to %1:%2: %3")
                       .arg(QString::fromLatin1(endpoint.host), QString::fromLatin1(endpoint.service),
                            systemReason(lastError)));
}

// A job the printer is asked to confirm: a ZPL format.
bool wantsConfirmation(const QByteArray& bytes, const PortTimeouts& timeouts) {
    return timeouts.confirmWithHostStatus && bytes.toUpper().contains("^XA");
}

// Between two ~HS of a printer that is not ready yet.
constexpr int kStatusPollMs = 200;

// Asks the printer's host status after the job until it answers ready or the wait is over. `fd` is
// the socket or the device, open for reading and writing.
PortOutcome confirmWithHostStatus(int fd, bool socket, const PortTimeouts& timeouts) {
    const QDeadlineTimer deadline(timeouts.hostStatusWaitMs);
    QByteArray received;
    std::optional<PrinterCondition> last; // the last condition the printer told
    bool unreadable = false;
    for (;;) {
        if (const int error = writeAll(fd, QByteArrayLiteral("~HS"), timeouts.writeMs, socket))
            return failure(PortOutcome::write, systemReason(error));
        ZplHostStatus status;
        qsizetype consumed = 0;
        ZplHostStatus::Read read = ZplHostStatus::parse(received, &status, &consumed);
        while (read == ZplHostStatus::Read::incomplete) {
            const int waited = waitFor(fd, POLLIN, deadline);
            if (waited == ETIMEDOUT)
                break;
            if (waited != 0)
                return failure(PortOutcome::confirm, systemReason(waited));
            char buffer[512];
            const ssize_t n =
                socket ? ::recv(fd, buffer, sizeof buffer, 0) : ::read(fd, buffer, sizeof buffer);
            if (n == 0) // the printer closed, or a device that gives nothing back: no answer will come
                return failure(PortOutcome::confirm, QStringLiteral("no host status: end of input"),
                               PortOutcome::noStatusAnswer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (n < 0)
                return failure(PortOutcome::confirm, systemReason(errno));
            received.append(buffer, n);
            read = ZplHostStatus::parse(received, &status, &consumed);
        }
        if (read == ZplHostStatus::Read::complete) {
            last = status.condition();
            if (*last == PrinterCondition::ready)
                return {};
        } else if (read == ZplHostStatus::Read::malformed) {
            unreadable = true;
        }
        if (read != ZplHostStatus::Read::incomplete)
            received.remove(0, consumed);
        if (read == ZplHostStatus::Read::incomplete || deadline.hasExpired())
            break;
        QThread::msleep(ulong(std::min<qint64>(kStatusPollMs, deadline.remainingTime())));
    }
    if (last) {
        PortOutcome outcome = failure(PortOutcome::confirm, QStringLiteral("the printer is not ready"),
                                      PortOutcome::printerNotReady);
        outcome.condition = *last;
        return outcome;
    }
    if (unreadable)
        return failure(PortOutcome::confirm, QStringLiteral("the printer's answer is no host status"),
                       PortOutcome::unreadableStatus);
    return failure(PortOutcome::confirm, QStringLiteral("no host status within the wait"),
                   PortOutcome::noStatusAnswer);
}

// Bytes written to a TCP socket that its peer's system has not acknowledged (sent or not; the end of
// the job counts as one).
int unacknowledgedBytes(int socket) {
    int pending = 0;
    return ::ioctl(socket, SIOCOUTQ, &pending) == 0 ? pending : 0;
}

PortOutcome writeToNetwork(const Endpoint& endpoint, const QByteArray& bytes, const PortTimeouts& timeouts) {
    Descriptor socket;
    if (PortOutcome connected = connectTo(endpoint, timeouts.connectMs, socket); !connected.ok())
        return connected;
    if (const int error = writeAll(socket.get(), bytes, timeouts.writeMs, true))
        return failure(PortOutcome::write, systemReason(error));
    if (wantsConfirmation(bytes, timeouts))
        if (PortOutcome confirmed = confirmWithHostStatus(socket.get(), true, timeouts); !confirmed.ok())
            return confirmed;
    // The end of the job, for a printer that prints when its client's side closes.
    if (::shutdown(socket.get(), SHUT_WR) != 0)
        return failure(PortOutcome::write, systemReason(errno));

    // Drain until the printer closes. A reset means the printer dropped bytes it had not read.
    const QDeadlineTimer deadline(timeouts.closeWaitMs);
    for (bool printerClosed = false;;) {
        if (printerClosed) {
            // Its acknowledgement of our end may still be on the way.
            if (unacknowledgedBytes(socket.get()) == 0 || deadline.hasExpired())
                break;
            QThread::msleep(5);
            continue;
        }
        const int waited = waitFor(socket.get(), POLLIN, deadline);
        if (waited == ETIMEDOUT)
            break;
        if (waited != 0)
            return failure(PortOutcome::close, systemReason(waited));
        char buffer[4096];
        const ssize_t n = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (n == 0) {
            printerClosed = true;
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n < 0)
            return failure(PortOutcome::write,
                           QStringLiteral("the printer dropped the connection: %1").arg(systemReason(errno)));
    }
    // The printer's system takes bytes into its buffer and acknowledges them before the printer reads
    // them; what it has not even acknowledged by now, a printer that stopped reading will never print.
    if (const int pending = unacknowledgedBytes(socket.get()); pending > 0)
        return failure(PortOutcome::write,
                       QStringLiteral("%1 bytes not acknowledged by the printer").arg(pending),
                       PortOutcome::unacknowledged);
    if (const int error = socket.close())
        return failure(PortOutcome::close, systemReason(error));
    return {};
}

// The real location of a folder (links resolved); empty when it does not exist.
QString realFolder(const QString& folder) {
    return folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
}

bool isInside(const QString& realPath, const QString& realFolder) {
    return !realFolder.isEmpty() && !realPath.isEmpty() &&
           (realPath == realFolder || realPath.startsWith(realFolder + u'/'));
}

// Where an open descriptor's file really is.
QString openedPath(int fd) {
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
}

// Why an existing path is no port: a block device, a folder, a socket, anything but a character device,
// a named pipe or a regular file. unspecified when it may be one.
PortOutcome::Cause refusedKind(mode_t mode) {
    if (S_ISCHR(mode) || S_ISFIFO(mode) || S_ISREG(mode))
        return PortOutcome::unspecified;
    if (S_ISBLK(mode))
        return PortOutcome::blockDevice;
    if (S_ISDIR(mode))
        return PortOutcome::folder;
    if (S_ISSOCK(mode))
        return PortOutcome::socketFile;
    return PortOutcome::otherKind;
}

PortOutcome refusal(const QString& path, PortOutcome::Cause cause) {
    return failure(PortOutcome::open,
                   QStringLiteral("%1 is no character device, named pipe or file").arg(path), cause);
}

// Opens `path` without creating it; when it is missing and its folder lies inside the print-to-file
// folder, creates it there. O_EXCL: a link planted under the name is never followed into creating a file
// elsewhere. `access` is O_WRONLY, or O_RDWR for a device that is asked its status.
int openPortPath(const QString& path, const QString& printFolder, int access) {
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking: a serial device waiting for its carrier, or a pipe without a reader, must not hang.
    const int flags = access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::open(name.constData(), flags);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    if (!isInside(QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath(), printFolder)) {
        errno = ENOENT;
        return -1;
    }
    const int created =
        ::open(name.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_CREAT | O_EXCL, 0666);
    // Someone else created it meanwhile: open what is there now, checked as any existing file.
    return created < 0 && errno == EEXIST ? ::open(name.constData(), flags) : created;
}

PortOutcome writeToPath(const QString& target, const QByteArray& bytes, const PortTimeouts& timeouts,
                        const QString& fileFolder) {
    const QString printFolder = realFolder(fileFolder);
    QString path = target;
    if (QDir::isRelativePath(target)) {
        if (printFolder.isEmpty())
            return failure(
                PortOutcome::open,
                QStringLiteral("%1 is no device, and there is no print-to-file folder for it").arg(target));
        path = QDir(printFolder).filePath(target);
    }
    // What the path is, before it is opened: opening a block device or a socket is not harmless.
    // Links are followed (device names such as /dev/serial/by-id/... are links).
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    const bool exists = ::stat(name.constData(), &before) == 0;
    if (!exists && errno != ENOENT)
        return failure(PortOutcome::open,
                       QStringLiteral("cannot open %1: %2").arg(path, systemReason(errno)));
    if (exists)
        if (const PortOutcome::Cause cause = refusedKind(before.st_mode); cause != PortOutcome::unspecified)
            return refusal(path, cause);
    // A character device is opened for reading too when the printer is asked its status.
    const bool confirm = exists && S_ISCHR(before.st_mode) && wantsConfirmation(bytes, timeouts);

    Descriptor file(openPortPath(path, printFolder, confirm ? O_RDWR : O_WRONLY));
    if (file.get() < 0)
        return failure(PortOutcome::open,
                       QStringLiteral("cannot open %1: %2").arg(path, systemReason(errno)));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return failure(PortOutcome::open, systemReason(errno));
    // The name may have been pointed elsewhere between the look and the opening.
    if (const PortOutcome::Cause cause = refusedKind(info.st_mode); cause != PortOutcome::unspecified)
        return refusal(path, cause);
    if (exists && (info.st_mode & S_IFMT) != (before.st_mode & S_IFMT))
        return failure(PortOutcome::open, QStringLiteral("%1 changed while it was opened").arg(path));
    if (S_ISREG(info.st_mode)) {
        // A file elsewhere is somebody's document, not a printer: leave it as it is.
        if (!isInside(openedPath(file.get()), printFolder))
            return failure(PortOutcome::open,
                           QStringLiteral("%1 is a file outside the print-to-file folder").arg(path));
        if (::ftruncate(file.get(), 0) != 0)
            return failure(PortOutcome::open,
                           QStringLiteral("cannot empty %1: %2").arg(path, systemReason(errno)));
    }
    if (const int error = writeAll(file.get(), bytes, timeouts.writeMs, false))
        return failure(PortOutcome::write, systemReason(error));
    if (confirm && S_ISCHR(info.st_mode))
        if (PortOutcome confirmed = confirmWithHostStatus(file.get(), false, timeouts); !confirmed.ok())
            return confirmed;
    if (const int error = file.close())
        return failure(PortOutcome::close, systemReason(error));
    return {};
}

} // namespace

bool isNetworkAddress(const QString& target) {
    return splitNetworkAddress(target, nullptr);
}

PortOutcome writeToPort(const QString& target, const QByteArray& bytes, const PortTimeouts& timeouts,
                        const QString& fileFolder) {
    if (target.trimmed().isEmpty())
        return failure(PortOutcome::open, QStringLiteral("no port named"));
    Endpoint endpoint;
    if (splitNetworkAddress(target, &endpoint))
        return writeToNetwork(endpoint, bytes, timeouts);
    return writeToPath(target, bytes, timeouts, fileFolder);
}

} // namespace platform::printer

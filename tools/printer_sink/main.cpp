// printer-sink: stands in for a label printer. Accepts raw print jobs on a TCP port (the way a network
// label printer takes them on 9100) and on a named pipe (standing in for a printer device such as
// LPT1), and keeps every job as a numbered file. On TCP it answers ZPL's host status request (~HS) as a
// printer does, and can play a printer that fails: one that never reads (silent), one that stops
// reading mid-job (frozen), one whose status tells a fault or a label that never ends printing.

#include "console.h"
#include "job_store.h"
#include "platform/printer/zpl_host_status.h"
#include "quit_on_signal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::printer::ZplHostStatus;
using tools::complain;
using tools::say;
using tools::printer_sink::JobStore;

namespace {

// How the TCP printer behaves.
struct Behaviour {
    // Never reads a byte: its system's small receive buffer fills and the sender's bytes wait.
    bool silent = false;
    // Reads this many bytes of each connection, then never another (0: reads everything).
    qint64 freezeAfter = 0;
    // What it answers to ~HS; nullopt: nothing (a printer that does not speak ZPL's status).
    std::optional<ZplHostStatus> status = ZplHostStatus{};

    bool reads() const { return !silent && freezeAfter == 0; }
};

// The TCP side: every accepted connection, handed over as its descriptor.
class PrinterServer : public QTcpServer {
public:
    std::function<void(qintptr)> onConnection;

protected:
    void incomingConnection(qintptr descriptor) override { onConnection(descriptor); }
};

// A listening socket on 127.0.0.1:`port`; with `smallBuffer`, the receive buffer every accepted
// connection inherits is the smallest the system allows (it is agreed with the sender when the
// connection opens, so it is set before listening). -1 with `error` set on failure.
int listeningSocket(quint16 port, bool smallBuffer, QString* error) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0 &&
        (!smallBuffer || ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &one, sizeof one) == 0) &&
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 16) == 0)
        return fd;
    *error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(qt_error_string(errno));
    if (fd >= 0)
        ::close(fd);
    return -1;
}

class Sink : public QObject {
public:
    Sink(JobStore& store, Behaviour behaviour)
        : store_(store)
        , behaviour_(behaviour) {}
    ~Sink() override {
        closeFifo(true);
        for (const int fd : std::as_const(held_))
            ::close(fd);
    }

    bool listen(quint16 port, QString* error) {
        server_.onConnection = [this](qintptr descriptor) { accept(descriptor); };
        const int fd = listeningSocket(port, !behaviour_.reads(), error);
        if (fd < 0)
            return false;
        if (!server_.setSocketDescriptor(fd)) {
            *error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(server_.errorString());
            ::close(fd);
            return false;
        }
        say(QStringLiteral("listening on 127.0.0.1:%1").arg(server_.serverPort()));
        return true;
    }

    bool openFifo(const QString& path, QString* error) {
        const QByteArray name = QFile::encodeName(path);
        struct stat info {};
        if (::stat(name.constData(), &info) == 0) {
            if (!S_ISFIFO(info.st_mode)) {
                *error = QStringLiteral("%1 exists and is not a named pipe").arg(path);
                return false;
            }
        } else if (::mkfifo(name.constData(), 0666) != 0) {
            *error = QStringLiteral("cannot create the named pipe %1: %2").arg(path, qt_error_string(errno));
            return false;
        } else {
            createdFifo_ = true;
        }
        fifoPath_ = path;
        if (!reopenFifo()) {
            *error = QStringLiteral("cannot open the named pipe %1: %2").arg(path, qt_error_string(errno));
            return false;
        }
        say(QStringLiteral("reading jobs written to %1").arg(path));
        return true;
    }

private:
    void accept(qintptr descriptor) {
        if (behaviour_.silent) {
            // Holds the connection and never reads it.
            held_.append(int(descriptor));
            say(QStringLiteral("silent: holding a connection without reading it"));
            return;
        }
        if (behaviour_.freezeAfter > 0) {
            freezeAfterSomeBytes(int(descriptor));
            return;
        }
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            complain(QStringLiteral("cannot take a connection: %1").arg(socket->errorString()));
            delete socket;
            return;
        }
        const QString origin =
            QStringLiteral("tcp %1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
        auto* job = new QByteArray;
        // Where the search for the next ~HS goes on: a request may arrive split in two reads.
        auto* searched = new qsizetype(0);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, job, searched] {
            job->append(socket->readAll());
            answerStatusRequests(*socket, *job, *searched);
        });
        // One job per connection: the client closing it ends the job.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, job, searched, origin] {
            job->append(socket->readAll());
            finishJob(*job, origin);
            delete job;
            delete searched;
            socket->deleteLater();
        });
    }

    // A printer answers ~HS at once, when it reads it: by then it has read everything sent before.
    void answerStatusRequests(QTcpSocket& socket, const QByteArray& job, qsizetype& searched) {
        for (;;) {
            const qsizetype at = job.indexOf("~HS", searched);
            if (at < 0) {
                searched = std::max<qsizetype>(searched, job.size() - 2);
                return;
            }
            searched = at + 3;
            if (behaviour_.status)
                socket.write(behaviour_.status->answer());
        }
    }

    // Reads the first bytes of a connection, then stops reading for good; the label is never printed.
    void freezeAfterSomeBytes(int fd) {
        held_.append(fd);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        auto* left = new qint64(behaviour_.freezeAfter);
        connect(notifier, &QSocketNotifier::activated, this, [notifier, fd, left] {
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, size_t(std::min<qint64>(*left, sizeof buffer)));
            if (n > 0)
                *left -= n;
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN) || *left <= 0) {
                if (*left <= 0)
                    say(QStringLiteral("frozen: stopped reading a job"));
                notifier->setEnabled(false);
                notifier->deleteLater();
                delete left;
            }
        });
    }

    // Reading without blocking and reopening after each writer leaves: on Linux a named pipe opened for
    // reading reports nothing until a writer comes, and end-of-file once the last writer has gone, so
    // each writer's bytes are one job.
    bool reopenFifo() {
        closeFifo(false);
        fifo_ = ::open(QFile::encodeName(fifoPath_).constData(), O_RDONLY | O_NONBLOCK);
        if (fifo_ < 0)
            return false;
        fifoNotifier_ = new QSocketNotifier(fifo_, QSocketNotifier::Read, this);
        connect(fifoNotifier_, &QSocketNotifier::activated, this, &Sink::readFifo);
        return true;
    }

    void closeFifo(bool remove) {
        delete fifoNotifier_;
        fifoNotifier_ = nullptr;
        if (fifo_ >= 0)
            ::close(fifo_);
        fifo_ = -1;
        if (remove && createdFifo_)
            QFile::remove(fifoPath_);
    }

    void readFifo() {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fifo_, buffer, sizeof buffer);
            if (n > 0) {
                fifoJob_.append(buffer, n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN)
                return;
            break; // end of file (the writer closed) or an error: the job is complete
        }
        const QByteArray job = std::exchange(fifoJob_, {});
        finishJob(job, QStringLiteral("pipe %1").arg(fifoPath_));
        if (!reopenFifo()) {
            complain(QStringLiteral("cannot reopen %1: %2").arg(fifoPath_, qt_error_string(errno)));
            QCoreApplication::exit(1);
        }
    }

    void finishJob(const QByteArray& job, const QString& origin) {
        // A client that only checks the printer is there connects and leaves without a byte.
        if (job.isEmpty())
            return;
        QString error;
        const QString path = store_.store(job, &error);
        if (path.isEmpty()) {
            complain(error);
            return;
        }
        say(QStringLiteral("%1  %2 bytes  %3  %4")
                .arg(QFileInfo(path).fileName())
                .arg(job.size())
                .arg(origin, JobStore::firstLabelLine(job)));
    }

    JobStore& store_;
    const Behaviour behaviour_;
    PrinterServer server_;
    QList<int> held_; // connections of a silent or frozen printer, never read again
    QString fifoPath_;
    bool createdFifo_ = false;
    int fifo_ = -1;
    QSocketNotifier* fifoNotifier_ = nullptr;
    QByteArray fifoJob_;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("printer-sink"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Stands in for a label printer: accepts raw print jobs and stores each one as a numbered file.\n"
        "TCP: one job per connection, ended when the client closes it (a network printer's port 9100).\n"
        "Named pipe: one job per writer (point a printer port such as LPT1 at it in the port map).\n"
        "Every job prints one line: file, size, origin and its first line."));
    parser.addHelpOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("TCP port on 127.0.0.1 (default 9100; 0 picks a free one)."),
        QStringLiteral("port"), QStringLiteral("9100"));
    const QCommandLineOption noTcpOption(QStringLiteral("no-tcp"), QStringLiteral("Do not listen on TCP."));
    const QCommandLineOption fifoOption(
        QStringLiteral("fifo"), QStringLiteral("Also read jobs from this named pipe (created if missing)."),
        QStringLiteral("path"));
    const QCommandLineOption outOption(
        QStringLiteral("out"), QStringLiteral("Folder the jobs are stored in (default: printed-labels)."),
        QStringLiteral("folder"), QStringLiteral("printed-labels"));
    const QCommandLineOption extOption(
        QStringLiteral("ext"), QStringLiteral("File name extension of the stored jobs (default: zpl)."),
        QStringLiteral("extension"), QStringLiteral("zpl"));
    const QCommandLineOption silentOption(
        QStringLiteral("silent"),
        QStringLiteral("TCP: accept connections and never read them (a printer that hangs with the job)."));
    const QCommandLineOption freezeOption(
        QStringLiteral("freeze-after"),
        QStringLiteral("TCP: read this many bytes of each connection, then stop reading (a printer frozen "
                       "mid-job)."),
        QStringLiteral("bytes"));
    const QCommandLineOption statusOption(
        QStringLiteral("status"),
        QStringLiteral("TCP: what to answer to ~HS: ready (default; nothing left to print, no error), busy "
                       "(a format that never ends printing), paused, paper-out, ribbon-out, head-up, "
                       "none (no answer)."),
        QStringLiteral("state"), QStringLiteral("ready"));
    parser.addOptions({portOption, noTcpOption, fifoOption, outOption, extOption, silentOption, freezeOption,
                       statusOption});
    parser.process(app);

    if (!parser.positionalArguments().isEmpty()) {
        complain(
            QStringLiteral("unexpected argument %1 (see --help)").arg(parser.positionalArguments().first()));
        return 2;
    }
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        complain(
            QStringLiteral("--port wants a number from 0 to 65535, not %1").arg(parser.value(portOption)));
        return 2;
    }
    if (parser.isSet(noTcpOption) && !parser.isSet(fifoOption)) {
        complain(QStringLiteral("with --no-tcp, name a named pipe with --fifo"));
        return 2;
    }

    Behaviour behaviour;
    behaviour.silent = parser.isSet(silentOption);
    if (parser.isSet(freezeOption)) {
        bool ok = false;
        behaviour.freezeAfter = parser.value(freezeOption).toLongLong(&ok);
        if (!ok || behaviour.freezeAfter <= 0) {
            complain(QStringLiteral("--freeze-after wants a number of bytes above 0, not %1")
                         .arg(parser.value(freezeOption)));
            return 2;
        }
    }
    const QString state = parser.value(statusOption);
    ZplHostStatus& status = *behaviour.status;
    if (state == QLatin1String("busy"))
        status.formatsInBuffer = 1;
    else if (state == QLatin1String("paused"))
        status.paused = true;
    else if (state == QLatin1String("paper-out"))
        status.paperOut = status.paused = true;
    else if (state == QLatin1String("ribbon-out"))
        status.ribbonOut = status.paused = true;
    else if (state == QLatin1String("head-up"))
        status.headUp = status.paused = true;
    else if (state == QLatin1String("none"))
        behaviour.status.reset();
    else if (state != QLatin1String("ready")) {
        complain(QStringLiteral("--status wants ready, busy, paused, paper-out, ribbon-out, head-up or none, "
                                "not %1")
                     .arg(state));
        return 2;
    }

    JobStore store(parser.value(outOption), parser.value(extOption));
    QString error;
    if (!store.open(&error)) {
        complain(error);
        return 1;
    }
    tools::quitOnSignal();
    Sink sink(store, behaviour);
    if (!parser.isSet(noTcpOption) && !sink.listen(quint16(port), &error)) {
        complain(error);
        return 1;
    }
    if (parser.isSet(fifoOption) && !sink.openFifo(parser.value(fifoOption), &error)) {
        complain(error);
        return 1;
    }
    say(QStringLiteral("storing jobs in %1 (Ctrl+C ends)").arg(QFileInfo(store.folder()).absoluteFilePath()));
    return app.exec();
}

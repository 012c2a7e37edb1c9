// printer-sink: stands in for a label printer. Accepts raw print jobs on a TCP port (the way a network
// label printer takes them on 9100) and on a named pipe (standing in for a printer device such as
// LPT1), and keeps every job as a numbered file.

#include "console.h"
#include "job_store.h"
#include "quit_on_signal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tools::complain;
using tools::say;
using tools::printer_sink::JobStore;

namespace {

class Sink : public QObject {
public:
    explicit Sink(JobStore& store)
        : store_(store) {}
    ~Sink() override { closeFifo(true); }

    bool listen(quint16 port, QString* error) {
        connect(&server_, &QTcpServer::newConnection, this, &Sink::acceptConnections);
        if (!server_.listen(QHostAddress::LocalHost, port)) {
            *error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(server_.errorString());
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
    void acceptConnections() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            const QString origin =
                QStringLiteral("tcp %1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
            auto* job = new QByteArray;
            connect(socket, &QTcpSocket::readyRead, socket,
                    [socket, job] { job->append(socket->readAll()); });
            // One job per connection: the client closing it ends the job.
            connect(socket, &QTcpSocket::disconnected, this, [this, socket, job, origin] {
                job->append(socket->readAll());
                finishJob(*job, origin);
                delete job;
                socket->deleteLater();
            });
        }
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
    QTcpServer server_;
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
    parser.addOptions({portOption, noTcpOption, fifoOption, outOption, extOption});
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

    JobStore store(parser.value(outOption), parser.value(extOption));
    QString error;
    if (!store.open(&error)) {
        complain(error);
        return 1;
    }
    tools::quitOnSignal();
    Sink sink(store);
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

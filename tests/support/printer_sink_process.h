#pragma once

// The printer sink (tools/printer_sink) run as its own program for a test: it listens on a free port of
// 127.0.0.1 and keeps every job in a temporary folder of its own, removed with the object. A job is what
// one TCP connection delivered, so a test reads back exactly the bytes a printer would have received.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace station::test {

class PrinterSinkProcess {
public:
    // Starts the sink and waits (up to 30 s) until it listens. Throws std::runtime_error, with what the
    // sink said, when it could not start.
    PrinterSinkProcess();
    // The same, playing the printer the sink's options describe: {"--silent"} (never reads),
    // {"--freeze-after", "4096"} (stops reading mid-job), {"--status", "paused"} (what ~HS answers).
    explicit PrinterSinkProcess(const QStringList& behaviour);
    // Stops the sink and removes its folder.
    ~PrinterSinkProcess();

    PrinterSinkProcess(const PrinterSinkProcess&) = delete;
    PrinterSinkProcess& operator=(const PrinterSinkProcess&) = delete;

    quint16 port() const { return port_; }
    // "127.0.0.1:PORT", a port name the printer output understands.
    QString address() const;
    // The folder the jobs are stored in (job-0001.zpl, job-0002.zpl, ...).
    QString folder() const;

    // The stored jobs' bytes, in arrival order. A job is stored whole once its connection has closed.
    QList<QByteArray> jobs() const;
    // Waits until at least `count` jobs are stored or `timeoutMs` has passed; true when they are.
    // Processes the thread's events meanwhile, so that a worker thread's blocking calls onto this thread
    // still run.
    bool waitForJobs(int count, int timeoutMs = 30000) const;

    // What the sink printed so far (one line per job), for failure messages.
    QString transcript() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
};

} // namespace station::test

/*
 * Runs the sink as a child process and talks to it through files alone: its output goes to two
 * logs and its jobs to a subfolder, all in one temporary folder. The constructor asks for port 0,
 * so the system picks a free one, and polls the output log until the sink names it. After that,
 * jobs and waits read the folder afresh on each call, so no list of jobs is kept here.
 */
#include "printer_sink_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <stdexcept>

namespace station::test {

namespace {

QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// The sink's finished jobs; a job being written has a temporary name after the extension.
QStringList storedJobNames(const QString& folder) {
    // A folder that does not exist yet gives an empty list.
    return QDir(folder).entryList({QStringLiteral("job-*.zpl")}, QDir::Files);
}

// Lets the calling thread's queued and blocking calls run while a test waits.
void pause() {
    // Events belong to the application's thread, so a wait on another thread only sleeps.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents returns at once when nothing is pending; the sleep keeps the polling loop from
    // spinning.
    QThread::msleep(10);
}

} // namespace

PrinterSinkProcess::PrinterSinkProcess()
    : PrinterSinkProcess(QStringList()) {}

PrinterSinkProcess::PrinterSinkProcess(const QStringList& behaviour) {
    if (!dir_.isValid())
        throw std::runtime_error("printer sink: cannot create a temporary folder");
    // The sink's output goes to files, not pipes: a pipe nobody reads would stop a sink that prints one
    // line per job once a long benchmark has filled it.
    process_.setStandardOutputFile(dir_.filePath(QStringLiteral("sink.out")));
    process_.setStandardErrorFile(dir_.filePath(QStringLiteral("sink.err")));
    process_.setProgram(QStringLiteral(PRINTER_SINK_PROGRAM));
    process_.setArguments(
        QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--out"), folder()} +
        behaviour);
    process_.start();
    if (!process_.waitForStarted(30000))
        throw std::runtime_error("printer sink: cannot start " PRINTER_SINK_PROGRAM ": " +
                                 process_.errorString().toStdString());

    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    static const QRegularExpression ready(QStringLiteral("storing jobs in "));
    const QDeadlineTimer deadline(30000);
    for (;;) {
        const QString out = readAll(dir_.filePath(QStringLiteral("sink.out")));
        const QRegularExpressionMatch match = listening.match(out);
        // Both texts must have appeared before the port is taken, since the log is read while the
        // sink may still be writing it.
        if (match.hasMatch() && out.contains(ready)) {
            port_ = quint16(match.captured(1).toUInt());
            return;
        }
        if (process_.state() == QProcess::NotRunning || deadline.hasExpired()) {
            // The destructor does not run when the constructor throws, so the child is stopped
            // here, after its words have been collected.
            const std::string said = transcript().toStdString();
            process_.kill();
            process_.waitForFinished(10000);
            throw std::runtime_error("printer sink did not start listening:\n" + said);
        }
        // Serves as the pause between two looks at the log and also notices a sink that has ended.
        process_.waitForFinished(20);
    }
}

PrinterSinkProcess::~PrinterSinkProcess() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

QString PrinterSinkProcess::address() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

QString PrinterSinkProcess::folder() const {
    return dir_.filePath(QStringLiteral("jobs"));
}

QList<QByteArray> PrinterSinkProcess::jobs() const {
    QStringList names = storedJobNames(folder());
    // Numbered from job-0001 on, and wider past job-9999: the shorter name is the earlier job.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // By text alone job-10000.zpl would come before job-9999.zpl; with 13 characters against
        // 12 it comes after.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    QList<QByteArray> result;
    const QDir dir(folder());
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        // A file that cannot be opened is left out of the result.
        if (file.open(QIODevice::ReadOnly))
            result.append(file.readAll());
    }
    return result;
}

bool PrinterSinkProcess::waitForJobs(int count, int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // The folder is looked at before the deadline, so a timeout of 0 still checks once.
        if (storedJobNames(folder()).size() >= count)
            return true;
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
            return false;
        pause();
    }
}

// Standard output comes first, then standard error, so the order is not that of time.
QString PrinterSinkProcess::transcript() const {
    return readAll(dir_.filePath(QStringLiteral("sink.out"))) +
           readAll(dir_.filePath(QStringLiteral("sink.err")));
}

} // namespace station::test

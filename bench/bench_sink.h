#pragma once

// tools/printer_sink as the benchmarks' label printer: started on a free TCP port with a folder of its
// own, and the time each job's report arrived. The sink reports a job once its connection has closed,
// which is when the printer has the whole label. A program using it defines PRINTER_SINK_PROGRAM.

#include "bench.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace bench {

class PrinterSink {
public:
    PrinterSink() {
        process_.setProgram(QStringLiteral(PRINTER_SINK_PROGRAM));
        process_.setArguments(
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--out"), dir_.path()});
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { read(); });
        process_.start();
        const QDeadlineTimer deadline(30000);
        while (port_ == 0 && !deadline.hasExpired()) {
            process_.waitForReadyRead(100);
            read();
        }
        if (port_ == 0)
            throw std::runtime_error("the printer sink did not start");
    }
    ~PrinterSink() {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    PrinterSink(const PrinterSink&) = delete;
    PrinterSink& operator=(const PrinterSink&) = delete;

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    std::size_t jobs() const {
        const std::lock_guard lock(mutex_);
        return arrivals_.size();
    }
    // When the report of job `job` (0 for the first) arrived, in nowNs() time.
    qint64 arrival(std::size_t job) const {
        const std::lock_guard lock(mutex_);
        return arrivals_.at(job);
    }
    // Waits for the sink's report of `count` jobs in all.
    bool waitForJobs(std::size_t count) {
        const QDeadlineTimer deadline(120000);
        while (jobs() < count && !deadline.hasExpired()) {
            process_.waitForReadyRead(5);
            read();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return jobs() >= count;
    }

private:
    void read() {
        while (process_.canReadLine()) {
            const QString line = QString::fromLocal8Bit(process_.readLine()).trimmed();
            const qint64 at = nowNs();
            if (line.startsWith(QStringLiteral("listening on 127.0.0.1:")))
                port_ = line.section(u':', -1).toUShort();
            else if (line.startsWith(QStringLiteral("job-"))) {
                const std::lock_guard lock(mutex_);
                arrivals_.push_back(at);
            }
        }
    }

    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    mutable std::mutex mutex_; // guards arrivals_
    std::vector<qint64> arrivals_;
};

} // namespace bench

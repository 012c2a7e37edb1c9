#pragma once

// One of our console tools run as a separate program, with its standard output read line by line.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <functional>

namespace tools::test {

class RunningTool {
public:
    RunningTool(const QString& program, const QStringList& arguments) {
        process_.setProgram(program);
        process_.setArguments(arguments);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        process_.waitForStarted(10000);
    }
    ~RunningTool() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(10000))
                process_.kill();
            process_.waitForFinished(10000);
        }
    }

    QProcess& process() { return process_; }

    // Waits (at most 10 s) for an output line containing `text` and returns it; empty if none came.
    QString waitForLine(const QString& text) {
        const QDeadlineTimer deadline(10000);
        for (;;) {
            while (process_.canReadLine()) {
                const QString line = QString::fromLocal8Bit(process_.readLine()).trimmed();
                lines_.append(line);
                if (line.contains(text))
                    return line;
            }
            if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
                return {};
            process_.waitForReadyRead(100);
        }
    }

    void type(const QByteArray& input) {
        process_.write(input);
        process_.waitForBytesWritten(10000);
    }

    // Everything printed so far, for failure messages.
    QString transcript() {
        return lines_.join(QLatin1Char('\n')) + QLatin1Char('\n') +
               QString::fromLocal8Bit(process_.readAll()) +
               QString::fromLocal8Bit(process_.readAllStandardError());
    }

private:
    QProcess process_;
    QStringList lines_;
};

// Processes events until `done` holds, at most 10 s; returns whether it held.
inline bool waitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace tools::test

#pragma once

// The print spooler: CUPS through libcups. Jobs are raw (the printer's own command language passes
// through untouched) or plain text (the line printer device: each line printed as text).
//
// libcups finds the server through CUPS_SERVER (a host or a socket path) or cupsSetServer, per thread;
// its connection and last error are per thread too, so any thread may print. Blocking calls.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform::printer {

struct SpoolOutcome {
    // The step that failed, in the order a job goes through them.
    enum Stage {
        none,
        queue,     // the named (or default) queue is not there
        createJob, // the spooler would not create the job
        sendData,  // the document could not be read or sent
        finishJob, // the spooler would not take the finished document for printing
    };

    Stage failedAt = none;
    // Nonzero when it failed: the IPP status CUPS gave (cupsLastError), or, when the document itself
    // could not be read, the system's errno.
    int code = 0;
    QString reason; // CUPS's or the system's words (cupsLastErrorString, strerror)
    int jobId = 0;  // the job CUPS created (0 when none)

    bool ok() const { return failedAt == none; }
};

// The spooler's queue names, in the order CUPS lists them (by name); empty when there are none or the
// spooler cannot be reached.
QStringList spoolerQueues();

// The default queue (the user's choice through LPDEST, PRINTER or lpoptions, else the server's), or an
// empty string when there is none.
QString defaultQueue();

// Prints `bytes` unchanged as a raw job on `queue` (the default queue when empty), titled `title`.
SpoolOutcome printRaw(const QString& queue, const QByteArray& bytes, const QString& title);

// The same with the document read from a file once the job exists; a file that cannot be read fails at
// sendData with its errno, and the job is cancelled, never printed.
SpoolOutcome printRawFile(const QString& queue, const QString& path, const QString& title);

// Prints UTF-8 text as a plain-text job (each line printed as text) on `queue` (default when empty).
SpoolOutcome printText(const QString& queue, const QByteArray& utf8Text, const QString& title);

} // namespace platform::printer

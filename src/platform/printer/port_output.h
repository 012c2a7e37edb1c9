#pragma once

// Writing a print job's bytes to a printer port: a network printer's raw TCP port ("host:port", the
// usual 9100), or a device or file path. Blocking, for a worker thread; every wait is bounded, so a
// printer that never answers fails the job instead of hanging it.

#include <QByteArray>
#include <QString>

namespace platform::printer {

struct PortTimeouts {
    int connectMs = 5000; // a network printer must accept the connection within this
    int writeMs = 10000;  // longest wait for the printer (or device) to take more bytes
    // After the last byte, how long to wait for a network printer to close its side. A printer that
    // keeps the connection open past this is taken to have the job: many do.
    int closeWaitMs = 2000;
};

struct PortOutcome {
    // The step that failed: opening (connecting), writing, or closing.
    enum Stage { none, open, write, close };

    Stage failedAt = none;
    QString reason; // the system's reason, in English, for logs and tests

    bool ok() const { return failedAt == none; }
};

// "host:port", "[v6 address]:port": a raw TCP printer. A path never matches (it has a slash or no port).
bool isNetworkAddress(const QString& target);

// Writes all of `bytes` to `target` (a network address or a path) and closes it.
//
// Network: connect, write everything, shut the writing side (the printer sees the job end), then wait
// for the printer to close or for closeWaitMs. A printer that resets the connection before the end has
// not taken the job: a write failure.
//
// Path: a device or a named pipe is written wherever it is, and never created; a named pipe without a
// reader fails at once instead of waiting for one. A regular file is written only inside `fileFolder`,
// the print-to-file folder: created there when missing, emptied before it is written. A relative path
// names a file of that folder, never one of the current folder. Without a folder, or outside it (also
// through a link or ".."), a path that is or would be a regular file fails at opening and is left as it
// was.
PortOutcome writeToPort(const QString& target, const QByteArray& bytes, const PortTimeouts& timeouts = {},
                        const QString& fileFolder = {});

} // namespace platform::printer

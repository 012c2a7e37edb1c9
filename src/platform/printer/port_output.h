#pragma once

// Writing a print job's bytes to a printer port: a network printer's raw TCP port ("host:port", the
// usual 9100), or a device or file path. Blocking, for a worker thread; every wait is bounded, so a
// printer that never answers fails the job instead of hanging it.

#include "zpl_host_status.h"

#include <QByteArray>
#include <QString>

namespace platform::printer {

struct PortTimeouts {
    int connectMs = 5000; // a network printer must accept the connection within this
    int writeMs = 10000;  // longest wait for the printer (or device) to take more bytes
    // After the last byte, how long to wait for a network printer to close its side. A printer that
    // keeps the connection open past this is taken to have the job (many do) once its system has
    // acknowledged every byte; bytes still unacknowledged then fail the job.
    int closeWaitMs = 2000;
    // ZPL printers on the network or on a device: after the label, ask the printer's host status (~HS)
    // until it answers ready (no error flag, nothing left to print), for at most hostStatusWaitMs.
    bool confirmWithHostStatus = false;
    int hostStatusWaitMs = 10000;
};

struct PortOutcome {
    // The step that failed: opening (connecting), writing, closing, or the printer's confirmation.
    enum Stage { none, open, write, close, confirm };
    // What the failure was, where the port knows more than the system's reason.
    enum Cause {
        unspecified,
        blockDevice,    // open: the path is a block device (a disk), never a printer
        folder,         // open: the path is a folder
        socketFile,     // open: the path is a local socket
        otherKind,      // open: the path is neither a device, a named pipe nor a file
        unacknowledged, // write: the printer's system had not acknowledged every byte by the close wait's end
        noStatusAnswer, // confirm: the printer did not answer ~HS in time (or gave nothing back)
        unreadableStatus, // confirm: the printer answered, but not with a host status
        printerNotReady,  // confirm: the printer's last answer told `condition`
    };

    Stage failedAt = none;
    QString reason; // the system's reason, in English, for logs and tests
    Cause cause = unspecified;
    PrinterCondition condition = PrinterCondition::ready;

    bool ok() const { return failedAt == none; }
};

// "host:port", "[v6 address]:port": a raw TCP printer. A path never matches (it has a slash or no port).
bool isNetworkAddress(const QString& target);

// Writes all of `bytes` to `target` (a network address or a path) and closes it.
//
// Network: connect, write everything, shut the writing side (the printer sees the job end), then wait
// for the printer to close or for closeWaitMs. A printer that resets the connection before the end has
// not taken the job: a write failure. So are bytes the printer's system has still not acknowledged
// (the socket's send queue) when the wait ends: a printer that stopped reading.
//
// Path: an existing character device or named pipe is written wherever it is (links followed), and
// never created; a named pipe without a reader fails at once instead of waiting for one. A regular file
// is written only inside `fileFolder`, the print-to-file folder: created there when missing, emptied
// before it is written. A relative path names a file of that folder, never one of the current folder.
// Without a folder, or outside it (also through a link or ".."), a path that is or would be a regular
// file fails at opening and is left as it was. A block device, a folder, a socket or anything else
// fails at opening, untouched.
//
// Confirmation (timeouts.confirmWithHostStatus, for jobs holding a ZPL format, "^XA"): on the network
// and on a character device, opened for reading too, the job is followed by ~HS, asked again until the
// printer answers ready or hostStatusWaitMs has passed; otherwise the job fails at `confirm` with the
// printer's last condition, or noStatusAnswer. A printer tells ~HS once it has read all that came
// before, so a ready answer means the label was taken and printed. Named pipes and files are one-way:
// never confirmed.
PortOutcome writeToPort(const QString& target, const QByteArray& bytes, const PortTimeouts& timeouts = {},
                        const QString& fileFolder = {});

} // namespace platform::printer

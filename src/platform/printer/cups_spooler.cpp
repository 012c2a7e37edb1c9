/*
 * Submits print jobs to CUPS over the calling thread's default connection and lists the queues it
 * offers. The three printing functions differ only in document format and in where the bytes come
 * from; they share one path that resolves the queue, creates the job, fetches the document, sends
 * it and finishes it. The first step to fail ends the job and names its stage in the outcome.
 * Failures of CUPS calls are read from the library's last error, while a file that cannot be read
 * brings its own errno and text.
 */
#include "cups_spooler.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <cups/cups.h>
#include <optional>

namespace platform::printer {

namespace {

// Reads the document once the job exists; nullopt with `error` (an errno) set when it cannot.
using DocumentSource = std::function<std::optional<QByteArray>(int* error, QString* reason)>;

SpoolOutcome cupsFailure(SpoolOutcome::Stage stage, int jobId = 0) {
    SpoolOutcome outcome;
    outcome.failedAt = stage;
    outcome.code = int(cupsLastError());
    // A step can fail with CUPS reporting success (no default queue is no IPP error): still nonzero.
    if (outcome.code == IPP_STATUS_OK)
        outcome.code = IPP_STATUS_ERROR_NOT_FOUND;
    outcome.reason = QString::fromUtf8(cupsLastErrorString());
    outcome.jobId = jobId;
    return outcome;
}

// The queue a job goes to: `queue` when the spooler has it, the default queue when `queue` is empty.
std::optional<QByteArray> resolveQueue(const QString& queue) {
    // An empty name that finds no default gives nullopt too, so both cases end as a failure at the
    // queue stage.
    if (queue.isEmpty()) {
        const char* name = cupsGetDefault2(CUPS_HTTP_DEFAULT);
        return name ? std::optional<QByteArray>(QByteArray(name)) : std::nullopt;
    }
    const QByteArray name = queue.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest)
        return std::nullopt;
    // Only the queue's existence matters here, so the one destination CUPS allocated is freed at
    // once and the name goes back as given.
    cupsFreeDests(1, dest);
    return name;
}

SpoolOutcome print(const QString& queue, const char* format, const QString& title,
                   const DocumentSource& source) {
    const std::optional<QByteArray> name = resolveQueue(queue);
    if (!name)
        return cupsFailure(SpoolOutcome::queue);

    const QByteArray jobTitle = title.toUtf8();
    const int jobId = cupsCreateJob(CUPS_HTTP_DEFAULT, name->constData(), jobTitle.constData(), 0, nullptr);
    if (jobId <= 0)
        return cupsFailure(SpoolOutcome::createJob);

    // A job whose document did not arrive whole is cancelled, so that no part of a label ever prints.
    auto abandon = [&](SpoolOutcome outcome) {
        // The outcome is filled before this call, so the cancel's own status cannot replace the
        // error being reported. The final 1 asks CUPS to purge the job, not just cancel it.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name->constData(), jobId, 1);
        return outcome;
    };

    int readError = 0;
    QString readReason;
    const std::optional<QByteArray> document = source(&readError, &readReason);
    if (!document) {
        SpoolOutcome outcome;
        outcome.failedAt = SpoolOutcome::sendData;
        // A zero from the source would break the rule that a failed outcome has a nonzero code.
        outcome.code = readError ? readError : EIO;
        outcome.reason = readReason;
        outcome.jobId = jobId;
        return abandon(outcome);
    }

    // The final 1 marks this as the job's last document; CUPS answers "continue" when it is ready
    // for data.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name->constData(), jobId, jobTitle.constData(), format, 1) !=
        HTTP_STATUS_CONTINUE)
        return abandon(cupsFailure(SpoolOutcome::sendData, jobId));
    if (!document->isEmpty() && cupsWriteRequestData(CUPS_HTTP_DEFAULT, document->constData(),
                                                     size_t(document->size())) != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name->constData());
        return abandon(cupsFailure(SpoolOutcome::sendData, jobId));
    }
    // IPP's success statuses run from 0 to 2, so 1 (attributes ignored or substituted) is
    // accepted, while 0x0400 (bad request) cancels the job.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name->constData()) > IPP_STATUS_OK_CONFLICTING)
        return abandon(cupsFailure(SpoolOutcome::finishJob, jobId));

    SpoolOutcome outcome;
    outcome.jobId = jobId;
    return outcome;
}

DocumentSource bytesSource(const QByteArray& bytes) {
    // The capture holds its own QByteArray, so the source does not depend on the caller's
    // reference.
    return [bytes](int*, QString*) { return std::optional<QByteArray>(bytes); };
}

} // namespace

QStringList spoolerQueues() {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(dests[i].name);
        // An instance (a queue with saved options) is the same queue once more.
        if (!names.contains(name))
            names.append(name);
    }
    cupsFreeDests(count, dests);
    return names;
}

QString defaultQueue() {
    const char* name = cupsGetDefault2(CUPS_HTTP_DEFAULT);
    return name ? QString::fromUtf8(name) : QString();
}

SpoolOutcome printRaw(const QString& queue, const QByteArray& bytes, const QString& title) {
    return print(queue, CUPS_FORMAT_RAW, title, bytesSource(bytes));
}

SpoolOutcome printRawFile(const QString& queue, const QString& path, const QString& title) {
    return print(queue, CUPS_FORMAT_RAW, title,
                 [path](int* error, QString* reason) -> std::optional<QByteArray> {
                     QFile file(path);
                     // Cleared so that a failed open cannot report an errno left by an earlier
                     // call.
                     errno = 0;
                     if (!file.open(QIODevice::ReadOnly)) {
                         *error = errno ? errno : ENOENT;
                         *reason = file.errorString();
                         return std::nullopt;
                     }
                     QByteArray bytes = file.readAll();
                     // readAll returns whatever it got even after an error, so only this check
                     // tells a cut-off read from a short or empty file.
                     if (file.error() != QFileDevice::NoError) {
                         *error = EIO;
                         *reason = file.errorString();
                         return std::nullopt;
                     }
                     return bytes;
                 });
}

SpoolOutcome printText(const QString& queue, const QByteArray& utf8Text, const QString& title) {
    return print(queue, CUPS_FORMAT_TEXT, title, bytesSource(utf8Text));
}

} // namespace platform::printer

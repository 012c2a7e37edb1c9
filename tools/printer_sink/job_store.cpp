/*
 * Saves print jobs as numbered files in one folder and extracts a short text from a job for
 * display. open() must come before store(), since it finds the highest number already used and
 * store() continues from there.
 */
#include "job_store.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

namespace tools::printer_sink {

JobStore::JobStore(QString folder, QString extension)
    : folder_(std::move(folder))
    , extension_(std::move(extension)) {}

bool JobStore::open(QString* error) {
    QDir dir(folder_);
    if (!dir.exists() && !QDir().mkpath(folder_)) {
        *error = QStringLiteral("cannot create the folder %1").arg(folder_);
        return false;
    }
    static const QRegularExpression numbered(QStringLiteral("^job-(\\d+)\\."));
    lastNumber_ = 0;
    // Gaps are not refilled: with job-0001 and job-0005 present, the next job is 6. The extension
    // does not matter, so changing it does not restart the numbering.
    for (const QString& name : dir.entryList({QStringLiteral("job-*")}, QDir::Files)) {
        const QRegularExpressionMatch match = numbered.match(name);
        if (match.hasMatch())
            lastNumber_ = std::max(lastNumber_, match.captured(1).toInt());
    }
    return true;
}

QString JobStore::store(const QByteArray& job, QString* error) {
    const int number = lastNumber_ + 1;
    const QString path = QDir(folder_).filePath(fileName(number, extension_));
    // Written under a temporary name and renamed, so whoever watches the folder never sees half a job.
    QSaveFile file(path);
    // If a step fails, the temporary file is discarded and lastNumber_ stays, so the next job gets
    // the same number.
    if (!file.open(QIODevice::WriteOnly) || file.write(job) != job.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return {};
    }
    lastNumber_ = number;
    return path;
}

QString JobStore::fileName(int number, const QString& extension) {
    // Four digits are a minimum: 7 gives job-0007, 12345 gives job-12345.
    return QStringLiteral("job-%1.%2").arg(number, 4, 10, QLatin1Char('0')).arg(extension);
}

QString JobStore::firstLabelLine(const QByteArray& job, int maxLength) {
    for (const QByteArray& line : job.split('\n')) {
        // Trimming also removes the carriage return of a CRLF line end, which would otherwise
        // become a dot below.
        QString text = QString::fromUtf8(line).trimmed();
        // Control characters of a printer language (STX of EPL, ESC of PCL) would garble the terminal.
        for (QChar& c : text) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                c = QLatin1Char('.');
        }
        // The dots count towards the limit: with maxLength 20, a longer text keeps 17 characters.
        if (!text.isEmpty())
            return text.size() > maxLength ? text.left(maxLength - 3) + QStringLiteral("...") : text;
    }
    return {};
}

} // namespace tools::printer_sink

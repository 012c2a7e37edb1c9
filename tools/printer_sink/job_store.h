#pragma once

#include <QByteArray>
#include <QString>

namespace tools::printer_sink {

// Keeps received print jobs as numbered files in one folder: job-0001.zpl, job-0002.zpl, ... Numbering
// continues after the highest job already in the folder, so restarting the sink never overwrites a label
// a technician still wants to look at.
class JobStore {
public:
    explicit JobStore(QString folder, QString extension = QStringLiteral("zpl"));

    // Creates the folder when missing and finds where numbering continues. False with `error` set when
    // the folder cannot be used.
    bool open(QString* error);

    // Writes one job exactly as received. Returns the file's path, or an empty string with `error` set.
    QString store(const QByteArray& job, QString* error);

    const QString& folder() const { return folder_; }
    int lastNumber() const { return lastNumber_; }

    static QString fileName(int number, const QString& extension);

    // The first line of a job that holds something visible, trimmed and cut to `maxLength` characters,
    // for the one-line summary: "^XA" for most ZPL jobs, the first text line of a plain one.
    static QString firstLabelLine(const QByteArray& job, int maxLength = 60);

private:
    QString folder_;
    QString extension_;
    int lastNumber_ = 0;
};

} // namespace tools::printer_sink

#pragma once

// Where old-style label print files live while they are sent: a folder of the user's own that nobody else
// can read or replace, and files in it created exclusively, so that two jobs printing the same box at
// the same time never write into one file.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace labels {

// $XDG_RUNTIME_DIR/label-station/print, or without a runtime folder $XDG_CACHE_HOME (~/.cache)
// /label-station/print. Missing folders are created with mode 0700. Throws std::runtime_error when the
// folder cannot be made, or exists but belongs to another user or is open to others.
QString printFolder();

// A print file created exclusively in the folder and removed when the object goes, so that it is gone
// after printing whatever happened.
class PrintFile {
public:
    using Clock = std::function<QDateTime()>;

    // "etiqueta_" + the box number; when that name is taken, "etiqueta_" + box number + the time as
    // "ddMMyy_HH_mm_ss", read anew for each of at most eleven tries. Characters of the box number that
    // could reach outside the folder become '_'. Throws std::runtime_error when every name is taken or
    // the file cannot be created.
    PrintFile(const QString& folder, const QString& numeroCaixa,
              const Clock& clock = &QDateTime::currentDateTime);
    ~PrintFile();
    PrintFile(const PrintFile&) = delete;
    PrintFile& operator=(const PrintFile&) = delete;

    const QString& path() const { return path_; }

    // Appends the lines in Windows-1252, each ended by CR LF. Throws std::runtime_error on a write error.
    void appendLines(const QStringList& lines);

private:
    QString path_;
    int fd_ = -1;
};

// The box number as a piece of a file name: letters, digits, '-', '_' and '.' kept, anything else '_'.
QString fileNamePart(const QString& numeroCaixa);

} // namespace labels

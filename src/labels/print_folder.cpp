/*
 * Prepares a private folder for print files and creates, fills and removes the files in it. Each
 * folder level is made if needed and then examined, so one found there must pass the same tests as
 * a new one. A PrintFile opens its file in the constructor, keeps the descriptor for appendLines
 * and deletes the file in its destructor, so printing by path has to happen while the object
 * lives.
 */
#include "print_folder.h"

#include "platform/printer/windows1252.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace labels {

namespace {

std::runtime_error folderError(const QString& folder, const char* what) {
    return std::runtime_error(
        QStringLiteral("Pasta de impressão %1: %2").arg(folder, QString::fromLocal8Bit(what)).toStdString());
}

// Creates the folder (mode 0700) when missing; a folder already there is left as it is.
void makeFolder(const QString& folder) {
    // EEXIST says only that something has this name, perhaps a link or a plain file;
    // checkOwnFolder has to follow to tell.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        throw folderError(folder, std::strerror(errno));
}

// The folder must be a real folder of this user's; `privateMode` also forbids any right of others.
void checkOwnFolder(const QString& folder, bool privateMode) {
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link fails the folder test below even when it
    // points to a folder.
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        throw folderError(folder, std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        throw folderError(folder, "não é uma pasta");
    if (info.st_uid != ::geteuid())
        throw folderError(folder, "pertence a outro usuário");
    // 077 rejects every right of group or others, 022 just the right to write: mode 0755 passes
    // for label-station and fails for print.
    if ((info.st_mode & (privateMode ? 077 : 022)) != 0)
        throw folderError(folder, "aberta a outros usuários");
}

QString baseFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder counts only if it exists; the cache folder may be missing, since
    // printFolder creates it.
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return runtime;
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (QDir::isAbsolutePath(cache))
        return cache;
    return QDir::homePath() + QStringLiteral("/.cache");
}

} // namespace

QString printFolder() {
    const QString base = baseFolder();
    // The base's own parents (a cache folder not made yet) belong to the user's home.
    if (!QFileInfo(base).isDir() && !QDir().mkpath(base))
        throw folderError(base, "não foi possível criar");
    const QString station = base + QStringLiteral("/label-station");
    const QString folder = station + QStringLiteral("/print");
    makeFolder(station);
    // The parent is checked before the child is made: a user who could write in label-station
    // could rename or replace print.
    checkOwnFolder(station, false);
    makeFolder(folder);
    checkOwnFolder(folder, true);
    return folder;
}

QString fileNamePart(const QString& numeroCaixa) {
    // With prefix and time added, 100 characters stay below the usual file name limit of 255
    // bytes.
    QString part = numeroCaixa.left(100);
    for (QChar& c : part) {
        const char16_t u = c.unicode();
        const bool kept = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
                          u == u'-' || u == u'_' || u == u'.';
        if (!kept)
            c = u'_';
    }
    return part;
}

PrintFile::PrintFile(const QString& folder, const QString& numeroCaixa, const Clock& clock) {
    const QString stem = folder + QStringLiteral("/etiqueta_") + fileNamePart(numeroCaixa);
    constexpr int kTimeStampedTries = 11;
    for (int attempt = 0; attempt <= kTimeStampedTries; ++attempt) {
        const QString name = attempt == 0 ? stem : stem + clock().toString(QStringLiteral("ddMMyy_HH_mm_ss"));
        // O_EXCL makes testing for the name and creating it one step, so of two jobs with the same
        // box just one gets the plain name and the other moves on to a time-stamped one.
        const int fd = ::open(QFile::encodeName(name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            path_ = name;
            fd_ = fd;
            return;
        }
        if (errno != EEXIST)
            throw std::runtime_error(QStringLiteral("Arquivo de impressão %1: %2")
                                         .arg(name, QString::fromLocal8Bit(std::strerror(errno)))
                                         .toStdString());
    }
    throw std::runtime_error(
        QStringLiteral("Arquivo de impressão %1: todos os nomes estão em uso").arg(stem).toStdString());
}

PrintFile::~PrintFile() {
    if (fd_ >= 0)
        ::close(fd_);
    ::unlink(QFile::encodeName(path_).constData());
}

void PrintFile::appendLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += platform::printer::encodeWindows1252(line) + "\r\n";
    qsizetype written = 0;
    // write may take fewer bytes than offered, so the loop goes on from where it stopped; a call
    // interrupted by a signal is repeated.
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(fd_, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error(QStringLiteral("Arquivo de impressão %1: %2")
                                         .arg(path_, QString::fromLocal8Bit(std::strerror(errno)))
                                         .toStdString());
        written += n;
    }
}

} // namespace labels

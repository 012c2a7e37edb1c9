/*
 * Sets up and runs a cupsd of its own, and points the test process at it. The constructor works in
 * a fixed order: folders, two configuration files, the daemon, a poll of its socket, and last the
 * environment, so a failed start leaves the variables as they were. Queue changes go through
 * lpadmin, which is given the socket explicitly. The environment belongs to the whole process, so
 * two of these objects must be destroyed in the reverse order of their making, or the wrong values
 * are restored.
 */
#include "private_cups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstring>
#include <cups/cups.h>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace station::test {

namespace {

[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(("private CUPS: " + what).toStdString());
}

void writeFile(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        fail(QStringLiteral("cannot write %1").arg(path));
}

QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// True when something accepts connections on the Unix socket.
bool answers(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The name must leave room for the closing zero byte, which the zeroed structure supplies.
    // With the 108 bytes of Linux, 107 fit; a longer name counts as not answering.
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // Close-on-exec keeps the descriptor out of child processes started meanwhile.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A socket file alone is not enough: connect succeeds only when a process listens on it.
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// Searches these four folders and not PATH, which often lacks the sbin folders for ordinary users.
QString program(const QString& name) {
    const QString found =
        QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                              QStringLiteral("/sbin"), QStringLiteral("/bin")});
    if (found.isEmpty())
        fail(QStringLiteral("%1 is not installed (Debian package cups)").arg(name));
    return found;
}

} // namespace

PrivateCups::PrivateCups() {
    if (!dir_.isValid())
        fail(QStringLiteral("cannot create a temporary folder"));
    const QString root = dir_.path();
    const QString cupsd = program(QStringLiteral("cupsd"));
    // The path is not needed yet; the call makes a missing lpadmin fail before anything is set up.
    program(QStringLiteral("lpadmin"));

    // Both lookups answer from storage owned by the C library: it is not freed here, and a later
    // lookup may overwrite it.
    const passwd* lp = ::getpwnam("lp");
    const group* lpGroup = ::getgrnam("lp");
    if (!lp || !lpGroup)
        fail(QStringLiteral("the user and group lp are missing (they come with the package cups)"));

    // cupsd runs its backends as lp: they must reach the spool through the folder.
    ::chmod(QFile::encodeName(root).constData(), 0755);
    // spool is listed beside spool/tmp because mkpath would create it as a parent, but mode and
    // owner are set only on the paths listed. The mode is set separately since mkpath's own
    // depends on the umask.
    for (const char* folder : {"spool", "spool/tmp", "cache", "state", "log", "ppd"}) {
        const QString path = root + QLatin1Char('/') + QLatin1String(folder);
        if (!QDir().mkpath(path))
            fail(QStringLiteral("cannot create %1").arg(path));
        ::chmod(QFile::encodeName(path).constData(), 0775);
        // Only root can give a folder to another user, so for anyone else a failed chown is
        // expected and the setup goes on.
        if (::chown(QFile::encodeName(path).constData(), lp->pw_uid, lpGroup->gr_gid) != 0 &&
            ::geteuid() == 0)
            fail(QStringLiteral("cannot give %1 to lp").arg(path));
    }

    // The only Listen line names the Unix socket, so no TCP port is taken that could clash with
    // another cupsd. A single arg call fills every %1, here and in the second file.
    writeFile(root + QStringLiteral("/cupsd.conf"),
              QStringLiteral("Listen %1/cups.sock\n"
                             "LogLevel warn\n"
                             "Browsing No\n"
                             "WebInterface No\n"
                             "DefaultAuthType None\n"
                             "DefaultPolicy open\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy open>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                  .arg(root));
    writeFile(root + QStringLiteral("/cups-files.conf"), QStringLiteral("ServerRoot %1\n"
                                                                        "RequestRoot %1/spool\n"
                                                                        "TempDir %1/spool/tmp\n"
                                                                        "CacheDir %1/cache\n"
                                                                        "StateDir %1/state\n"
                                                                        "ErrorLog %1/log/error_log\n"
                                                                        "AccessLog %1/log/access_log\n"
                                                                        "PageLog %1/log/page_log\n"
                                                                        "User lp\n"
                                                                        "Group lp\n"
                                                                        "SystemGroup lpadmin root\n")
                                                             .arg(root));

    cupsd_.setProgram(cupsd);
    // With -f cupsd stays in the foreground; otherwise it would detach, and the process watched
    // and stopped here would no longer be the daemon.
    cupsd_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                         QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    cupsd_.setStandardOutputFile(root + QStringLiteral("/log/cupsd.out"));
    cupsd_.setStandardErrorFile(root + QStringLiteral("/log/cupsd.out"));
    cupsd_.start();
    if (!cupsd_.waitForStarted(30000))
        fail(QStringLiteral("cannot start %1: %2").arg(cupsd, cupsd_.errorString()));

    const QDeadlineTimer deadline(60000);
    // A started process does not accept connections yet, so the socket is tried until it does, the
    // daemon ends or the time is up.
    while (!answers(socketPath())) {
        if (cupsd_.state() == QProcess::NotRunning || deadline.hasExpired()) {
            // The log is read first, because fail throws and the temporary folder goes as the
            // members are destroyed.
            const QString log = errorLog();
            cupsd_.kill();
            cupsd_.waitForFinished(10000);
            fail(QStringLiteral("cupsd did not start:\n%1").arg(log));
        }
        cupsd_.waitForFinished(50);
    }

    // Every thread of the test reaches this cupsd, and nothing of the machine's client settings (its
    // client.conf, lpoptions, LPDEST) picks a queue for it.
    auto save = [this](const char* name) {
        // wasSet tells an unset variable from one set to an empty value; the value alone looks the
        // same for both.
        savedEnvironment_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    };
    // All four are saved before the first is changed.
    for (const char* name : {"CUPS_SERVER", "CUPS_SERVERROOT", "LPDEST", "PRINTER"})
        save(name);
    // Set only now, after cupsd has started, so the daemon does not inherit these values.
    qputenv("CUPS_SERVER", QFile::encodeName(socketPath()));
    qputenv("CUPS_SERVERROOT", QFile::encodeName(root));
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    // This thread may have asked libcups before: it keeps the server it found per thread.
    cupsSetServer(nullptr);
}

PrivateCups::~PrivateCups() {
    if (cupsd_.state() != QProcess::NotRunning) {
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(15000)) {
            cupsd_.kill();
            cupsd_.waitForFinished(10000);
        }
    }
    // The environment comes back before the server is reset, so this thread's next lookup in
    // libcups finds the restored values.
    restoreEnvironment();
    cupsSetServer(nullptr);
}

void PrivateCups::restoreEnvironment() {
    for (const SavedVariable& variable : savedEnvironment_) {
        if (variable.wasSet)
            qputenv(variable.name.constData(), variable.value);
        else
            qunsetenv(variable.name.constData());
    }
    // Emptying the list makes a second call do nothing.
    savedEnvironment_.clear();
}

QString PrivateCups::socketPath() const {
    return dir_.filePath(QStringLiteral("cups.sock"));
}

void PrivateCups::addRawQueue(const QString& name, const QString& address) {
    runAdmin({QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
              QStringLiteral("socket://%1").arg(address), QStringLiteral("-m"), QStringLiteral("raw")});
}

void PrivateCups::setDefaultQueue(const QString& name) {
    runAdmin({QStringLiteral("-d"), name});
}

void PrivateCups::removeQueue(const QString& name) {
    runAdmin({QStringLiteral("-x"), name});
}

void PrivateCups::runAdmin(const QStringList& arguments) {
    QProcess lpadmin;
    lpadmin.setProgram(program(QStringLiteral("lpadmin")));
    // -h goes ahead of the action, so lpadmin knows its server before it acts.
    lpadmin.setArguments(QStringList{QStringLiteral("-h"), socketPath()} + arguments);
    lpadmin.setProcessChannelMode(QProcess::MergedChannels);
    lpadmin.start();
    // waitForFinished also returns false when lpadmin could not be started, so that needs no check
    // of its own. The exit code counts only after a normal exit, hence the test of the status
    // before it.
    if (!lpadmin.waitForFinished(60000) || lpadmin.exitStatus() != QProcess::NormalExit ||
        lpadmin.exitCode() != 0)
        fail(QStringLiteral("lpadmin %1 failed: %2\n%3")
                 .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(lpadmin.readAll()),
                      errorLog()));
}

QString PrivateCups::errorLog() const {
    // A log that is missing reads as empty text, so this also works before cupsd has written
    // anything.
    return readAll(dir_.filePath(QStringLiteral("log/error_log"))) +
           readAll(dir_.filePath(QStringLiteral("log/cupsd.out")));
}

} // namespace station::test

#pragma once

// A private CUPS for printing tests: cupsd run in the foreground with its own configuration, spool and
// socket in a temporary folder, so a test never touches the machine's spooler nor depends on it. The
// test process is pointed at it (CUPS_SERVER, CUPS_SERVERROOT, and no LPDEST or PRINTER), so libcups in
// every thread of the test reaches this cupsd and no other. The machine's packaged cupsd and its socket
// backend are used (Debian's "cups"); cupsd needs root to switch to the user lp.
//
// Starting fails loudly (std::runtime_error) when cupsd is missing or does not come up: a printing test
// that cannot reach its spooler must not pass by skipping.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace station::test {

class PrivateCups {
public:
    // Starts cupsd and waits (up to 60 s) until it answers on its socket.
    PrivateCups();
    // Stops cupsd (its jobs go with it), removes its folder and restores the environment it changed.
    ~PrivateCups();

    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // The socket libcups reaches it on (also in CUPS_SERVER while this object lives).
    QString socketPath() const;
    QString folder() const { return dir_.path(); }

    // Adds an enabled raw queue sending its jobs to a raw TCP printer at `address` ("127.0.0.1:PORT",
    // a PrinterSinkProcess's address()). Throws std::runtime_error with lpadmin's words on failure.
    void addRawQueue(const QString& name, const QString& address);
    // Makes `name` the server's default queue.
    void setDefaultQueue(const QString& name);
    // Removes a queue.
    void removeQueue(const QString& name);

    // cupsd's error log so far, for failure messages.
    QString errorLog() const;

private:
    void runAdmin(const QStringList& arguments);
    void restoreEnvironment();

    QTemporaryDir dir_;
    QProcess cupsd_;
    struct SavedVariable {
        QByteArray name;
        QByteArray value;
        bool wasSet;
    };
    QList<SavedVariable> savedEnvironment_;
};

} // namespace station::test

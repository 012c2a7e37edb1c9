#pragma once

// The master side of a pseudo-terminal whose slave stands in for a device's serial port, reached
// through a symbolic link so that the station's port map can name it.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace tools {

class PseudoTerminalPort : public QObject {
public:
    using QObject::QObject;
    ~PseudoTerminalPort() override;

    // Creates the pseudo-terminal and the link to it (replacing a link left by an earlier run, never a
    // file); false with `error` set when it cannot.
    bool open(const QString& link, QString* error);

    // Writes `bytes` to whoever has the port open. Nobody may be reading yet: at most `keepUnread`
    // bytes stay waiting, older ones are dropped, as a serial line that nobody listens to loses them.
    void send(const QByteArray& bytes, qsizetype keepUnread);

    // Called with what the station writes to the port.
    std::function<void(const QByteArray&)> received = [](const QByteArray&) {};

private:
    int master_ = -1;
    int slave_ = -1;
    QString link_;
};

} // namespace tools

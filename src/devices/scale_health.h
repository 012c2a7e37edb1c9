#pragma once

// Whether the station's scale is alive: its connection open and, for a scale that streams, frames
// arriving. A port that stays open while the scale behind it went quiet, or whose device went away, must
// not look alive, and the station must never take a weight that was on its way before the connection
// dropped.
//
// How the station screen uses it:
//
//   health.watch(connection, [this] { return reopenSelectedScale(); }); // after opening the scale
//   health.setStreaming(!requestDriven);   // a request-driven scale only answers when asked
//   framer packet / socket frame  ->  health.frameArrived(), then the reader as before (a socket's bytes
//                                     count only once they decode to a frame: noise is no scale)
//   lamp timer                    ->  lamp.setOn(health.alive())
//   lost()                        ->  clear the framer's and the decoder's buffers, and the weights shown
//                                     (they belong to the connection that went away)
//   reopened()                    ->  nothing to do: the weights return with the next frame
//   switching or closing the scale on purpose  ->  health.stop() first, then close it
//
// The reopen function is the screen's own way of opening the selected scale (openScalePort with the
// peripheral record); it returns true once the connection is open again. For a TCP socket opening only
// starts connecting: the scale counts as reopened when the socket reaches ConnectedState, whatever the
// function returned, and until then it is tried again at every retry.
//
// Loss: a serial port's ResourceError or ReadError (the device disappeared: a USB adapter unplugged, a
// pseudo-terminal's master closed; Linux then reads end-of-file, which Qt reports as a read error), a
// socket's disconnection or any socket error. The connection is then closed (FechaPorta), which drops
// what it had buffered; lost() is emitted, and the reopen function is called every retryInterval until it
// succeeds. A serial port is cleared on reopening, so bytes the device sent while nobody listened are
// never read. Frames reported while lost are ignored.
//
// Silence is not loss: a streaming scale without a frame for staleAfter is no longer alive (aliveChanged
// is emitted), but its connection stays open and is not reopened; the next frame makes it alive again.
// After a reopening a streaming scale is alive only once a new frame arrived.
//
// A connection that is not open when it is watched (the scale was not plugged in when the station
// started) is retried the same way, without a lost() first.
//
// aliveChanged is emitted whenever alive() changes (checked every 250 ms for staleness, at once for the
// other causes). Everything runs on the thread the watched connection lives in (the user-interface
// thread); no exception leaves the handlers.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace devices {

class ScaleHealth : public QObject {
    Q_OBJECT
public:
    using Reopen = std::function<bool()>;

    static constexpr int defaultStaleAfterMs = 2000;
    static constexpr int defaultRetryIntervalMs = 1000;

    explicit ScaleHealth(QObject* parent = nullptr);

    // Starts watching `connection`, a QSerialPort or a QTcpSocket (any other QIODevice is watched for
    // being open and for frames only). Replaces a previous watch.
    void watch(QObject* connection, Reopen reopen);
    // Stops watching: no more reopening; alive() becomes false.
    void stop();
    QObject* connection() const { return connection_; }

    // A request-driven scale (false) is alive while its connection is open; default true.
    void setStreaming(bool streaming);
    bool streaming() const { return streaming_; }
    void setStaleAfter(int ms);
    int staleAfter() const { return staleAfterMs_; }
    void setRetryInterval(int ms);
    int retryInterval() const { return retryTimer_.interval(); }

    // The screen received one complete frame from the watched connection.
    void frameArrived();

    bool alive() const;
    // The connection was lost and is being reopened.
    bool reopening() const { return lost_; }

signals:
    void aliveChanged(bool alive);
    void lost();
    void reopened();

private:
    void connectLossSignals();
    // A loss reported from inside the connection's own signal: it is closed once that signal returns.
    void reportLoss();
    void closeLostConnection(quint64 watchNumber);
    void startReopening();
    void tryReopen();
    void finishReopening();
    bool connectionOpen() const;
    void updateAlive();

    QPointer<QObject> connection_;
    Reopen reopen_;
    // Counts watches, so that a loss queued for an earlier watch is not applied to the next one.
    quint64 watchNumber_ = 0;
    bool streaming_ = true;
    int staleAfterMs_ = defaultStaleAfterMs;
    // The last frame since the connection was (re)opened; invalid when none came yet.
    QElapsedTimer lastFrame_;
    bool lost_ = false;
    // Inside the reopen function, which may run a local event loop.
    bool inReopen_ = false;
    bool reportedAlive_ = false;
    QTimer staleCheck_;
    QTimer retryTimer_;
};

} // namespace devices

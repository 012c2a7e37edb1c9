#pragma once

// The real station for the benchmarks, offscreen: the library loaded, a demonstration user's own session
// on the benchmarks' cluster (bench_cluster.h), the login shown with a line chosen and the station
// created by the login's factory and shown, as the login's OK opens it. The workstation is
// ESTACAO-DEMO with its files in a temporary folder, and its COM1 is a pseudo-terminal the program plays
// as the scale. Every message the station shows is closed and said.

#include "bench.h"
#include "bench_cluster.h"
#include "frame/data_module.h"
#include "library/library.h"
#include "library/station_plugins.h"
#include "login/login_form.h"
#include "pty.h"
#include "scale_frames.h"
#include "station/station_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <memory>
#include <thread>

namespace bench {

// Closes every message the station shows (none is expected), saying what it was.
class MessageCloser {
public:
    MessageCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(window);
                if (!dialog || !dialog->isVisible() || !dialog->isModal())
                    continue;
                const auto* box = qobject_cast<QMessageBox*>(dialog);
                QString text = box ? box->text() : dialog->objectName() + u' ' + dialog->windowTitle();
                if (!box) {
                    for (const QLabel* label : dialog->findChildren<QLabel*>())
                        if (label->isVisible() && !label->text().isEmpty())
                            text += QStringLiteral(": ") + label->text();
                }
                say(QStringLiteral("(closed a message: %1)").arg(text));
                dialog->done(QDialog::Accepted);
            }
        });
        timer_.start(50);
    }

private:
    QTimer timer_;
};

// A scale thread's frames and their pace: the demonstration's generic scale frames, one every
// 1/framesPerSecond s.
class GenericScalePace {
public:
    explicit GenericScalePace(int framesPerSecond)
        : period_(std::chrono::nanoseconds(1000000000 / framesPerSecond)) {}

    QByteArray frame(double kg, bool stable) const { return encoder_.frame(kg, stable); }
    // Sleeps until the next frame's time.
    void waitForNextFrame() {
        std::this_thread::sleep_until(next_);
        next_ += period_;
    }

private:
    tools::scale::FrameEncoder encoder_{tools::scale::Format::Generic,
                                        tools::scale::FrameLayout::defaults(tools::scale::Format::Generic)};
    std::chrono::nanoseconds period_;
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

class BenchStation {
public:
    // Opens the station for `user` on the line described `line`; see ready().
    BenchStation(const QString& user, const QString& line) {
        if (!folder_.isValid())
            return;
        // The workstation's own files stay out of the way of whoever runs the benchmark.
        qputenv("LABEL_STATION_CONFIG", QFile::encodeName(folder_.filePath(QStringLiteral("station.ini"))));
        qputenv("ClientName", "ESTACAO-DEMO");
        scale_ = std::make_unique<station::test::PseudoTerminal>();
        const QString link = folder_.filePath(QStringLiteral("COM1"));
        QFile::link(scale_->slavePath(), link);
        {
            QSettings map(folder_.filePath(QStringLiteral("ports.ini")), QSettings::IniFormat);
            map.setValue(QStringLiteral("ports/COM1"), link);
        }
        qputenv("LABEL_STATION_PORTS", QFile::encodeName(folder_.filePath(QStringLiteral("ports.ini"))));

        library::LibraryLifecycle::load();
        closer_ = std::make_unique<MessageCloser>();
        library::installStationPlugins();

        library::DataModule_Library->Database1.open(demoUserConnInfo(user).toStdString());
        login_ = std::make_unique<login::TF_ImpressaoEtiquetasLogin>();
        login_->show();
        waitUntil([&] { return login_->isVisible(); });
        login_->DBLookupComboBox2->setCurrentIndex(login_->DBLookupComboBox2->findText(line));
        login_->DBLookupComboBox2Exit();
        login_->v_origem = login_->lineValue(QStringLiteral("TIPO_PROCESSO")).toString();
        login_->Q_DireitosUsuarioEstornoBeforeOpen();
        login_->Q_DireitosUsuarioEstorno.open();
        login_->current_user = user;
        station_ = static_cast<station::TF_ImpressaoEtiquetas*>(
            login::TF_ImpressaoEtiquetasLogin::createStation(login_.get()));
        login::F_ImpressaoEtiquetas = station_;
        login_->AjustaProcessos();
        station_->show();
        waitUntil([&] { return station_->isVisible(); });
    }
    ~BenchStation() { close(); }
    BenchStation(const BenchStation&) = delete;
    BenchStation& operator=(const BenchStation&) = delete;

    // False when the workstation's temporary folder could not be made: nothing was opened.
    bool ready() const { return station_ != nullptr; }
    station::TF_ImpressaoEtiquetas* station() const { return station_; }
    login::TF_ImpressaoEtiquetasLogin* login() const { return login_.get(); }
    // The master side of COM1: what the program writes there, the station reads from its scale.
    station::test::PseudoTerminal& scale() const { return *scale_; }

    // Closes the station, the login and the library's session.
    void close() {
        if (!station_)
            return;
        login::F_ImpressaoEtiquetas = nullptr;
        delete station_;
        station_ = nullptr;
        login_.reset();
        library::DataModule_Library->Database1.close();
    }

private:
    QTemporaryDir folder_;
    std::unique_ptr<station::test::PseudoTerminal> scale_;
    std::unique_ptr<MessageCloser> closer_;
    std::unique_ptr<login::TF_ImpressaoEtiquetasLogin> login_;
    station::TF_ImpressaoEtiquetas* station_ = nullptr;
};

} // namespace bench

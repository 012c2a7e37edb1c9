// Station latency: from the moment a scale writes a frame to the moment the station screen shows its
// weight (weightShown()), with the scale streaming 50 frames a second, as the median, 99th percentile and
// maximum over 20 seconds.
//
// The station runs for real, offscreen: the library loaded, the demonstration supervisor's session, the
// login on the boning line, the station shown and F1 pressed. The scale is the demonstration's generic
// serial scale on COM1, played on a pseudo-terminal by a thread of this program with the scale
// simulator's frame encoder. Every frame carries a weight of its own (its sequence number in grams), and
// the thread notes the time just before it writes the frame, so the screen's weight tells which frame it
// was and when that frame left the scale.
//
// The database is the benchmarks' private cluster (bench_cluster.h).

#include "bench_cluster.h"
#include "corrections/production_mode.h"
#include "frame/data_module.h"
#include "library/library.h"
#include "login/login_form.h"
#include "pty.h"
#include "scale_frames.h"
#include "station/station_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using bench::say;

constexpr int kFramesPerSecond = 50;
constexpr int kWarmUpFrames = 100;
constexpr int kMeasuredFrames = 20 * kFramesPerSecond;
// Weights start here, one gram a frame, so that every frame's weight is its own.
constexpr double kFirstWeight = 1.0;

const char* const kUser = "supervisor";
const QString kLine = QStringLiteral("DESOSSA BOVINA");

qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Processes events until `done` holds, at most `timeoutMs`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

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
                say(QStringLiteral("(closed a message: %1)")
                        .arg(box ? box->text() : dialog->objectName() + u' ' + dialog->windowTitle()));
                dialog->done(QDialog::Accepted);
            }
        });
        timer_.start(50);
    }

private:
    QTimer timer_;
};

// The scale: writes one frame every 1/50 s from a thread of its own, noting when each was written.
class StreamingScale {
public:
    explicit StreamingScale(station::test::PseudoTerminal& device, int frames)
        : device_(device)
        , writtenAt_(std::make_unique<std::atomic<qint64>[]>(size_t(frames)))
        , frames_(frames) {}
    ~StreamingScale() {
        if (thread_.joinable())
            thread_.join();
    }

    void start() {
        thread_ = std::thread([this] { run(); });
    }
    bool finished() const { return finished_.load(); }

    // The frame a shown weight came from, or -1.
    int frameOf(double kg) const {
        const int frame = int(std::lround((kg - kFirstWeight) * 1000));
        return frame >= 0 && frame < frames_ ? frame : -1;
    }
    qint64 writtenAt(int frame) const { return writtenAt_[size_t(frame)].load(); }

private:
    void run() {
        using tools::scale::Format;
        const tools::scale::FrameEncoder encoder(Format::Generic,
                                                 tools::scale::FrameLayout::defaults(Format::Generic));
        const auto period = std::chrono::nanoseconds(1000000000 / kFramesPerSecond);
        auto next = std::chrono::steady_clock::now();
        for (int frame = 0; frame < frames_; ++frame) {
            const QByteArray bytes = encoder.frame(kFirstWeight + frame / 1000.0, true);
            std::this_thread::sleep_until(next);
            writtenAt_[size_t(frame)].store(nowNs());
            device_.send(bytes);
            next += period;
        }
        finished_ = true;
    }

    station::test::PseudoTerminal& device_;
    std::unique_ptr<std::atomic<qint64>[]> writtenAt_;
    int frames_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

double percentile(const std::vector<double>& sorted, double p) {
    return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5))];
}

void measure() {
    QTemporaryDir folder;
    if (!folder.isValid()) {
        say(QStringLiteral("station: no temporary folder, no figures"));
        return;
    }
    // The workstation's own files stay out of the way of whoever runs the benchmark.
    qputenv("LABEL_STATION_CONFIG", QFile::encodeName(folder.filePath(QStringLiteral("station.ini"))));
    qputenv("ClientName", "ESTACAO-DEMO");
    station::test::PseudoTerminal device;
    const QString link = folder.filePath(QStringLiteral("COM1"));
    QFile::link(device.slavePath(), link);
    {
        QSettings map(folder.filePath(QStringLiteral("ports.ini")), QSettings::IniFormat);
        map.setValue(QStringLiteral("ports/COM1"), link);
    }
    qputenv("LABEL_STATION_PORTS", QFile::encodeName(folder.filePath(QStringLiteral("ports.ini"))));

    library::TLibrary::Load();
    MessageCloser closer;
    login::TF_ImpressaoEtiquetasLogin::createStation = [](QWidget* owner) {
        return new station::TF_ImpressaoEtiquetas(owner);
    };
    corrections::installStationCommands();

    const QString user = QString::fromLatin1(kUser);
    library::DataModule_Library->Database1.open(bench::demoUserConnInfo(user).toStdString());
    auto login = std::make_unique<login::TF_ImpressaoEtiquetasLogin>();
    login->show();
    waitUntil([&] { return login->isVisible(); });
    login->DBLookupComboBox2->setCurrentIndex(login->DBLookupComboBox2->findText(kLine));
    login->DBLookupComboBox2Exit();
    login->v_origem = login->linha(QStringLiteral("TIPO_PROCESSO")).toString();
    login->Q_DireitosUsuarioEstornoBeforeOpen();
    login->Q_DireitosUsuarioEstorno.open();
    login->current_user = user;
    auto* station = static_cast<station::TF_ImpressaoEtiquetas*>(
        login::TF_ImpressaoEtiquetasLogin::createStation(login.get()));
    login::F_ImpressaoEtiquetas = station;
    login->AjustaProcessos();
    station->show();
    waitUntil([&] { return station->isVisible(); });
    station->CheckBox2->setChecked(false); // every weight is shown; nothing confirms by itself
    station->B_ProducaoClick();

    const int frames = kWarmUpFrames + kMeasuredFrames;
    StreamingScale scale(device, frames);
    std::vector<double> latenciesMs;
    latenciesMs.reserve(size_t(frames));
    int unknown = 0;
    QObject::connect(station, &station::TF_ImpressaoEtiquetas::weightShown, station, [&] {
        const qint64 shownAt = nowNs();
        bool isNumber = false;
        const int frame = scale.frameOf(station->lblPesoBruto->text().toDouble(&isNumber));
        if (!isNumber || frame < 0) {
            ++unknown;
            return;
        }
        if (frame >= kWarmUpFrames)
            latenciesMs.push_back(double(shownAt - scale.writtenAt(frame)) / 1e6);
    });
    scale.start();
    waitUntil([&] { return scale.finished(); }, frames * 1000 / kFramesPerSecond + 30000);
    waitUntil([] { return false; }, 1000); // the last frames on their way

    login::F_ImpressaoEtiquetas = nullptr;
    delete station;
    login.reset();
    library::DataModule_Library->Database1.close();

    if (latenciesMs.empty()) {
        say(QStringLiteral("station: no weight was shown (%1 frames written)").arg(frames));
        return;
    }
    std::sort(latenciesMs.begin(), latenciesMs.end());
    std::printf("%-52s median %8.3f  p99 %8.3f  max %8.3f  ms  (%zu of %d frames shown)\n",
                "station: frame written -> weight shown, 50 frames/s", percentile(latenciesMs, 0.5),
                percentile(latenciesMs, 0.99), latenciesMs.back(), latenciesMs.size(), kMeasuredFrames);
    if (unknown > 0)
        say(QStringLiteral("station: %1 weights shown that no frame sent").arg(unknown));
    std::fflush(stdout);
}

} // namespace

int main() {
    // Figures from the offscreen platform, the same on a desktop and on a build machine.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::withPrivateCluster(QStringLiteral("station"), QStringLiteral(STATION_BENCH_DB_DIR), measure);
    return 0;
}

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
// The database: ./station bench runs after the build with nothing running, so this program makes a
// private cluster with the demonstration plant of its own in the build folder (tools/private-db, some
// seconds) and removes it afterwards. STATION_BENCH_DB=DIR uses a cluster that tools/private-db already
// runs in DIR instead (./station db start makes one in .station/demo-db), and leaves it running.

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

void say(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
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

// Runs tools/private-db; its standard output, or nullopt (with its complaint printed) when it fails.
std::optional<QByteArray> privateDb(const QStringList& arguments) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::SeparateChannels);
    tool.start(QStringLiteral(STATION_SOURCE_DIR "/tools/private-db"), arguments);
    if (!tool.waitForFinished(300000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        say(QStringLiteral("tools/private-db %1 failed: %2")
                .arg(arguments.join(u' '), QString::fromLocal8Bit(tool.readAllStandardError()).trimmed()));
        return std::nullopt;
    }
    return tool.readAllStandardOutput();
}

// A value as tools/private-db env quotes it: '...' pieces, with \' between them for a quote.
QByteArray shellUnquote(const QByteArray& quoted) {
    QByteArray value;
    bool inQuotes = false;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '\'')
            inQuotes = !inQuotes;
        else if (c == '\\' && !inQuotes && i + 1 < quoted.size())
            value += quoted[++i];
        else
            value += c;
    }
    return value;
}

// The libpq environment of the cluster's administrator; the station then connects to the cluster's
// database with the demonstration user's own name and password.
bool useCluster(const QString& dir) {
    const auto env = privateDb({QStringLiteral("env"), dir});
    if (!env)
        return false;
    for (QByteArray line : env->split('\n')) {
        line = line.trimmed();
        if (line.startsWith("export "))
            line = line.mid(7);
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            qputenv(line.left(eq).constData(), shellUnquote(line.mid(eq + 1)));
    }
    return true;
}

QString demoPassword(const QString& user) {
    QFile users(QStringLiteral(STATION_SOURCE_DIR "/erp/demo/users.tsv"));
    if (!users.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!users.atEnd()) {
        const QStringList fields = QString::fromUtf8(users.readLine()).trimmed().split(u'\t');
        if (fields.size() >= 2 && fields[0] == user)
            return fields[1];
    }
    return {};
}

// A value for a libpq connection string.
QString conninfoValue(QString value) {
    value.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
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
    const QString conninfo = QStringLiteral("user=%1 password=%2 passfile=/dev/null")
                                 .arg(conninfoValue(user), conninfoValue(demoPassword(user)));
    library::DataModule_Library->Database1.open(conninfo.toStdString());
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

    QString dir = qEnvironmentVariable("STATION_BENCH_DB");
    const bool ownCluster = dir.isEmpty();
    if (ownCluster) {
        dir = QStringLiteral(STATION_BENCH_DB_DIR);
        say(QStringLiteral("station: starting a private database in %1").arg(dir));
        if (!privateDb({QStringLiteral("start"), dir, QStringLiteral("--demo"), QStringLiteral("--fresh")})) {
            say(QStringLiteral("station: no database, no figures"));
            return 0;
        }
    }
    if (useCluster(dir)) {
        try {
            measure();
        } catch (const std::exception& error) {
            say(QStringLiteral("station: stopped by %1, no figures")
                    .arg(QString::fromLocal8Bit(error.what())));
        }
    } else {
        say(QStringLiteral("station: no cluster in %1, no figures").arg(dir));
    }
    if (ownCluster)
        privateDb({QStringLiteral("stop"), dir, QStringLiteral("--remove")});
    return 0;
}

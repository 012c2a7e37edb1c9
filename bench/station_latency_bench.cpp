// Station latency: from the moment a scale writes a frame to the moment the station screen shows its
// weight (weightShown()), with the scale streaming 50 frames a second, as the median, 99th percentile and
// maximum over 20 seconds.
//
// The station runs for real, offscreen (bench_station.h): the demonstration supervisor's session, the
// login on the boning line, the station shown and F1 pressed. The scale is the demonstration's generic
// serial scale on COM1, played on a pseudo-terminal by a thread of this program with the scale
// simulator's frame encoder. Every frame carries a weight of its own (its sequence number in grams), and
// the thread notes the time just before it writes the frame, so the screen's weight tells which frame it
// was and when that frame left the scale.
//
// The database is the benchmarks' private cluster (bench_cluster.h).

#include "bench_cluster.h"
#include "bench_station.h"
#include "station/scale_connection.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using bench::nowNs;
using bench::percentile;
using bench::say;
using bench::waitUntil;

constexpr int kFramesPerSecond = 50;
constexpr int kWarmUpFrames = 100;
constexpr int kMeasuredFrames = 20 * kFramesPerSecond;
// Weights start here, one gram a frame, so that every frame's weight is its own.
constexpr double kFirstWeight = 1.0;

const char* const kUser = "supervisor";
const QString kLine = QStringLiteral("DESOSSA BOVINA");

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
        bench::GenericScalePace pace(kFramesPerSecond);
        for (int frame = 0; frame < frames_; ++frame) {
            const QByteArray bytes = pace.frame(kFirstWeight + frame / 1000.0, true);
            pace.waitForNextFrame();
            writtenAt_[size_t(frame)].store(nowNs());
            device_.send(bytes);
        }
        finished_ = true;
    }

    station::test::PseudoTerminal& device_;
    std::unique_ptr<std::atomic<qint64>[]> writtenAt_;
    int frames_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

void measure() {
    bench::BenchStation opened(QString::fromLatin1(kUser), kLine);
    if (!opened.ready()) {
        say(QStringLiteral("station: no temporary folder, no figures"));
        return;
    }
    station::TF_ImpressaoEtiquetas* station = opened.station();
    station->CheckBox2->setChecked(false); // every weight is shown; nothing confirms by itself
    station->B_ProducaoClick();

    const int frames = kWarmUpFrames + kMeasuredFrames;
    StreamingScale scale(opened.scale(), frames);
    std::vector<double> latenciesMs;
    latenciesMs.reserve(size_t(frames));
    int unknown = 0;
    const station::ScaleConnection& balanca = station::ScaleConnection::of(*station);
    QObject::connect(&balanca, &station::ScaleConnection::weightShown, station, [&] {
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

    opened.close();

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

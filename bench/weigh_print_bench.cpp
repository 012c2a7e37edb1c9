// Weigh and print, end to end on one machine: the real station offscreen (bench_station.h) on the
// deboning line with production started, ACÉM (product 1001, 4 pieces, lot 101: 14 to 26 kg) entered and
// automatic weighing on; the demonstration's generic scale on COM1, played on a pseudo-terminal by a
// thread of this program at 50 frames a second; the printer sink (bench_sink.h) as the workstation's
// printer; the benchmarks' private cluster (bench_cluster.h). It prints:
//
// - stable weight -> label at the printer: from the moment the scale thread writes a box's first stable
//   frame to the moment the sink reports that box's last label (its connection closed, the whole label
//   in; the item prints one label per layout), median and p99 over 100 boxes, each box weighed alone
//   (its job ended before the next is loaded), with the time to the job's start beside it;
// - the boxes a minute one station sustains: the scale loads a box and streams its stable frames until
//   the station has started the job for it, then streams unstable frames at 0 kg until the station is
//   armed again, and loads the next; over 50 boxes, both the rate the station takes them at and the
//   rate their labels reach the printer at (the jobs run while the next boxes are weighed);
// - the longest stall of the user-interface thread and its 99th percentile, from a 1 ms timer on that
//   thread noting the gaps between its ticks, for each of the two runs.
//
// The waits the system imposes on this path, printed too so the software's own time can be read apart:
// - the scale's frame rate: a load or an unload is seen at the scale's next frame (here up to 20 ms
//   after the box moved); the first stable frame of an armed station confirms at once, and the station
//   is armed again by the first unstable frame at 0 kg;
// - the generic reader's wait before decoding each frame (the workstation's SLEEP setting; 0 in the
//   demonstration plant), on the user-interface thread;
// - the raw TCP printer's end of job: after the last byte the job half-closes its connection and waits
//   for the printer to close, at most the close wait (2 s unless the workstation's printer/close_wait
//   says otherwise). The sink closes at once, and its report is the label's arrival, so this wait is not
//   in the label's time but in the job's;
// - the green confirmation panel (job_screen): shown by the job after the box's labels have printed, for
//   800 ms, before the job ends. It is not in the label's time, but a job to a printer port holds the
//   printer lock for its whole run (label_worker.cpp), panel included, so the labels of boxes weighed
//   one after the other reach the printer at most once every 800 ms plus the job's own time: 75 boxes a
//   minute at the very most, however fast the station takes them.
//
// Every box is recorded in the cluster (lot 101's item has room for them). With STATION_BENCH_DB the
// workstation's printer port is set to the sink for the run and put back afterwards.

#include "bench_cluster.h"
#include "bench_sink.h"
#include "bench_station.h"
#include "core/silent_abort.h"
#include "labels/label_worker.h"
#include "labels/printer_output.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "station/print_preparation.h"
#include "station/product_entry.h"
#include "station/scale_connection.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

constexpr int kFramesPerSecond = 50;
constexpr int kWarmUpBoxes = 3;
constexpr int kTimedBoxes = 100; // weighed one at a time, for the label's time
constexpr int kRunBoxes = 50;    // weighed one after the other, for the rate
constexpr int kBoxes = kWarmUpBoxes + kTimedBoxes + kRunBoxes;
constexpr int kStepWaitMs = 30000;
// How long the job shows the confirmation panel after each label (label_worker.cpp).
constexpr int kConfirmationPanelMs = 800;

const QString kLine = QStringLiteral("DESOSSA BOVINA");
const QString kAdmin = QStringLiteral("BenchAdmin");

// Every box weighs a little more than the one before, within lot 101's limits.
double boxWeight(int box) {
    return 18.0 + (box % 40) * 0.05;
}

// The scale: from a thread of its own, a frame every 1/50 s, stable at the loaded box's weight or
// unstable at 0 kg while unloaded, noting when it wrote each box's first stable frame.
class BoxScale {
public:
    explicit BoxScale(station::test::PseudoTerminal& device)
        : device_(device)
        , firstStableAt_(std::make_unique<std::atomic<qint64>[]>(kBoxes)) {}
    ~BoxScale() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    BoxScale(const BoxScale&) = delete;
    BoxScale& operator=(const BoxScale&) = delete;

    void start() {
        thread_ = std::thread([this] { run(); });
    }
    void load(int box) { box_ = box; }
    void unload() { box_ = -1; }
    qint64 firstStableAt(int box) const { return firstStableAt_[box].load(); }

private:
    void run() {
        bench::GenericScalePace pace(kFramesPerSecond);
        while (!stop_) {
            pace.waitForNextFrame();
            const int box = box_.load();
            if (box < 0) {
                device_.send(pace.frame(0, false));
                continue;
            }
            const QByteArray frame = pace.frame(boxWeight(box), true);
            if (firstStableAt_[box].load() == 0)
                firstStableAt_[box].store(bench::nowNs());
            device_.send(frame);
        }
    }

    station::test::PseudoTerminal& device_;
    std::unique_ptr<std::atomic<qint64>[]> firstStableAt_;
    std::atomic<int> box_{-1};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A 1 ms timer on the user-interface thread: the gaps between its ticks while recording.
class UiStallMeter {
public:
    UiStallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = bench::nowNs();
            if (recording_)
                gapsMs_.push_back(double(now - last_) / 1e6);
            last_ = now;
        });
        timer_.start(1);
    }
    void begin() {
        gapsMs_.clear();
        last_ = bench::nowNs();
        recording_ = true;
    }
    void end(const char* run) {
        recording_ = false;
        if (gapsMs_.empty())
            return;
        std::sort(gapsMs_.begin(), gapsMs_.end());
        std::printf(
            "weigh and print: user-interface thread, %-22s longest stall %8.2f ms  p99 gap %6.2f ms\n", run,
            gapsMs_.back(), bench::percentile(gapsMs_, 0.99));
        std::fflush(stdout);
    }

private:
    QTimer timer_;
    std::vector<double> gapsMs_;
    qint64 last_ = 0;
    bool recording_ = false;
};

// The workstation's printer port, set for the run and put back afterwards.
class PrinterPort {
public:
    explicit PrinterPort(const QString& port) {
        platform::db::Query read(kAdmin);
        read.add(QStringLiteral("SELECT porta_impressora_1 FROM orvex_pcp.parametro_balanca"
                                " WHERE estacao = 'ESTACAO-DEMO'"));
        read.open();
        if (read.isEmpty())
            throw std::runtime_error("the workstation ESTACAO-DEMO has no scale parameters");
        saved_ = read.value(QStringLiteral("porta_impressora_1"));
        set(port);
    }
    ~PrinterPort() {
        try {
            set(saved_);
        } catch (const std::exception& error) {
            bench::say(QStringLiteral("weigh and print: the printer port was not put back: %1")
                           .arg(QString::fromLocal8Bit(error.what())));
        }
    }
    PrinterPort(const PrinterPort&) = delete;
    PrinterPort& operator=(const PrinterPort&) = delete;

private:
    static void set(const QVariant& port) {
        platform::db::Query update(kAdmin);
        update.add(QStringLiteral("UPDATE orvex_pcp.parametro_balanca SET porta_impressora_1 = :PORTA"
                                  " WHERE estacao = 'ESTACAO-DEMO'"));
        update.setParam(QStringLiteral("PORTA"), port);
        update.exec();
    }

    QVariant saved_;
};

void require(bool holds, const char* what) {
    if (!holds)
        throw std::runtime_error(what);
}

// Production started and ACÉM entered with 4 pieces, automatic weighing on.
void startWithAcem(bench::BenchStation& opened) {
    station::TF_ImpressaoEtiquetas* station = opened.station();
    require(opened.login()->BuscaLocalProducao(), "the login found no production place");
    try {
        station->B_ProducaoClick();
        station->Edit2->setText(QStringLiteral("1001"));
        station::ProductEntry::of(*station).Edit2Exit();
        station->AdrockSpinEdit1->setValue(4);
    } catch (const core::SilentAbort&) {
    }
    require(station->pesagemAtiva, "production did not start");
    station->CheckBox2->setChecked(true);
}

struct Box {
    qint64 jobStartedAt = 0;
    std::shared_ptr<labels::TGeraEtiquetaTesteira> job;
};

// Loads the box and streams it until the station has started its job.
Box load(station::TF_ImpressaoEtiquetas* station, BoxScale& scale, int box) {
    const auto before = station::PrintPreparation::of(*station).v_gera_etiqueta();
    scale.load(box);
    require(
        bench::waitUntil([&] { return station::PrintPreparation::of(*station).v_gera_etiqueta() != before; },
                         kStepWaitMs),
        "a stable weight started no label job");
    return {bench::nowNs(), station::PrintPreparation::of(*station).v_gera_etiqueta()};
}

// Unloads the scale until the station is armed for the next box.
void unload(station::TF_ImpressaoEtiquetas* station, BoxScale& scale) {
    scale.unload();
    require(bench::waitUntil([&] { return station::ScaleConnection::of(*station).leitura().Nova_Pesagem; },
                             kStepWaitMs),
            "the unloaded scale did not arm the station again");
}

void printMs(const char* figure, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-60s median %8.2f  p99 %8.2f  max %8.2f  ms  (%zu boxes)\n", figure,
                bench::percentile(ms, 0.5), bench::percentile(ms, 0.99), ms.back(), ms.size());
    std::fflush(stdout);
}

void measure() {
    library::LibraryLifecycle::load(); // the application the sink's process and the station run in
    platform::db::Database admin(kAdmin);
    admin.open(""); // the cluster's administrator, from the environment bench_cluster.h set
    bench::PrinterSink sink;
    const PrinterPort port(sink.address());

    bench::BenchStation opened(QStringLiteral("supervisor"), kLine);
    if (!opened.ready()) {
        bench::say(QStringLiteral("weigh and print: no temporary folder, no figures"));
        return;
    }
    station::TF_ImpressaoEtiquetas* station = opened.station();
    startWithAcem(opened);
    UiStallMeter meter;
    BoxScale scale(opened.scale());
    scale.start();
    unload(station, scale); // the scale is seen empty before the first box

    // The labels of a box (the item's layouts), counted on the first box once its job has ended.
    std::size_t labelsPerBox = 0;
    {
        const Box loaded = load(station, scale, 0);
        require(bench::waitUntil([&] { return loaded.job->processoTerminado(); }, kStepWaitMs),
                "a job did not end");
        bench::waitUntil([] { return false; }, 500); // the sink's last report on its way
        labelsPerBox = sink.jobs();
        require(labelsPerBox > 0, "a box's label did not reach the printer sink");
        unload(station, scale);
    }

    // One box at a time: the label's time (the box's last label), and the job's time after it.
    std::vector<double> labelMs;
    std::vector<double> startMs;
    std::vector<double> tailMs;
    for (int box = 1; box < kWarmUpBoxes + kTimedBoxes; ++box) {
        if (box == kWarmUpBoxes)
            meter.begin();
        const std::size_t lastLabel = sink.jobs() + labelsPerBox - 1;
        const Box loaded = load(station, scale, box);
        require(bench::waitUntil([&] { return sink.jobs() > lastLabel; }, kStepWaitMs),
                "a box's labels did not reach the printer sink");
        const qint64 arrived = sink.arrival(lastLabel);
        require(bench::waitUntil([&] { return loaded.job->processoTerminado(); }, kStepWaitMs),
                "a job did not end");
        const qint64 ended = bench::nowNs();
        if (box >= kWarmUpBoxes) {
            labelMs.push_back(double(arrived - scale.firstStableAt(box)) / 1e6);
            startMs.push_back(double(loaded.jobStartedAt - scale.firstStableAt(box)) / 1e6);
            tailMs.push_back(double(ended - arrived) / 1e6);
        }
        unload(station, scale);
    }
    meter.end("boxes one at a time:");

    // One box after the other: the rate at which the station takes boxes, and the rate at which their
    // labels reach the printer.
    const std::size_t labelsBefore = sink.jobs();
    meter.begin();
    const int first = kWarmUpBoxes + kTimedBoxes;
    std::vector<std::shared_ptr<labels::TGeraEtiquetaTesteira>> jobs;
    for (int box = first; box < kBoxes; ++box) {
        jobs.push_back(load(station, scale, box).job);
        unload(station, scale);
    }
    const double seconds = double(bench::nowNs() - scale.firstStableAt(first)) / 1e9;
    const std::size_t runLabels = labelsPerBox * kRunBoxes;
    require(sink.waitForJobs(labelsBefore + runLabels), "the run's labels did not reach the printer sink");
    for (const auto& job : jobs)
        require(bench::waitUntil([&] { return job->processoTerminado(); }, kStepWaitMs), "a job did not end");
    meter.end("boxes one after other:");
    const double allLabelsSeconds =
        double(sink.arrival(labelsBefore + runLabels - 1) - scale.firstStableAt(first)) / 1e9;

    const int readerWaitMs = station->parametroPeriferico.TempoEspera;
    const int closeWaitMs = labels::portTimeouts().closeWaitMs;
    opened.close();
    labels::TGeraEtiquetaTesteira::terminateAll();

    std::printf("weigh and print: %zu labels a box at the sink (the item's layouts)\n", labelsPerBox);
    printMs("weigh and print: first stable frame -> last label at the sink", labelMs);
    printMs("weigh and print: first stable frame -> label job started", startMs);
    printMs("weigh and print: label at the sink -> job ended (panel, close)", tailMs);
    std::printf("weigh and print: %d boxes one after the other: the station takes %.1f boxes a minute "
                "(armed again after the last box); their labels reach the printer at %.1f boxes a minute\n",
                kRunBoxes, kRunBoxes * 60.0 / seconds, kRunBoxes * 60.0 / allLabelsSeconds);
    std::printf("weigh and print: waits of the system: scale frame every %d ms (%d frames/s); generic "
                "reader's wait %d ms a frame; confirmation panel %d ms after each box's labels, under the "
                "printer lock (at most %d boxes a minute to the printer); printer close wait up to %d ms "
                "after the last byte\n",
                1000 / kFramesPerSecond, kFramesPerSecond, readerWaitMs, kConfirmationPanelMs,
                60000 / kConfirmationPanelMs, closeWaitMs);
    std::fflush(stdout);
}

} // namespace

int main() {
    // Figures from the offscreen platform, the same on a desktop and on a build machine.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::withPrivateCluster(QStringLiteral("weigh and print"), QStringLiteral(STATION_BENCH_DB_DIR),
                              measure);
    return 0;
}

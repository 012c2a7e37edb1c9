// The label job: labels per second through one job to the printer sink, the software time per label
// (from the job's start to the label's last byte at the sink) at the median and the 99th percentile,
// and the statements each label sends to the database.
//
// The jobs run as the station starts them: the demonstration supervisor's session on the benchmarks'
// private cluster (bench_cluster.h), one box of ACÉM on order 1001 with the new-style layout 1, printed
// over TCP to tools/printer_sink (bench_sink.h), which notes when each job's report arrives.
// Without the station's confirmation panel the job takes no pause between labels.

#include "bench_cluster.h"
#include "bench_sink.h"
#include "demo_box_job.h"
#include "labels/label_worker.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <algorithm>
#include <stdexcept>
#include <vector>

using bench::nowNs;
using bench::percentile;
using bench::say;

namespace {

constexpr int kSingleLabelJobs = 200;
constexpr int kLabelsInOneJob = 200;

void runJob(const labels::TEtiqueta& etiqueta) {
    const auto job = labels::TGeraEtiquetaTesteira::CriarEtq(etiqueta, false);
    while (!job->processoTerminado())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    job->WaitFor();
}

void measure() {
    platform::db::Database database(QStringLiteral("Data_Base"));
    database.open(bench::demoUserConnInfo(QStringLiteral("supervisor")).toStdString());
    platform::db::Query empresa;
    empresa.add(QStringLiteral("SELECT orvex_pkg_orvex.set_empresa(1)"));
    empresa.exec();

    bench::PrinterSink sink;
    const labels::TEtiqueta etiqueta =
        station::test::demoBoxJob(sink.address(), QStringLiteral("ESTACAO-BENCH"));

    // Warm up: the job's session is opened once and kept for the following jobs.
    runJob(etiqueta);
    sink.waitForJobs(1);

    std::vector<double> perLabelMs;
    const std::uint64_t statementsBefore = platform::db::Connection::statementsSent();
    for (int i = 0; i < kSingleLabelJobs; ++i) {
        const std::size_t before = sink.jobs();
        const qint64 start = nowNs();
        runJob(etiqueta);
        if (!sink.waitForJobs(before + 1))
            throw std::runtime_error("a label did not reach the printer sink");
        perLabelMs.push_back((sink.arrival(before) - start) / 1e6);
    }
    const double statements =
        double(platform::db::Connection::statementsSent() - statementsBefore) / kSingleLabelJobs;
    std::sort(perLabelMs.begin(), perLabelMs.end());
    say(QStringLiteral("label job: software time per label (job start to last byte at the sink), %1 "
                       "one-label jobs: median %2 ms, p99 %3 ms, max %4 ms")
            .arg(kSingleLabelJobs)
            .arg(percentile(perLabelMs, 0.5), 0, 'f', 2)
            .arg(percentile(perLabelMs, 0.99), 0, 'f', 2)
            .arg(perLabelMs.back(), 0, 'f', 2));
    say(QStringLiteral("label job: statements per label: %1").arg(statements, 0, 'f', 1));

    labels::TEtiqueta lote = etiqueta;
    lote.qtdEtiquetas = kLabelsInOneJob;
    const std::size_t before = sink.jobs();
    const qint64 start = nowNs();
    runJob(lote);
    if (!sink.waitForJobs(before + kLabelsInOneJob))
        throw std::runtime_error("the labels did not reach the printer sink");
    const double seconds = (sink.arrival(before + kLabelsInOneJob - 1) - start) / 1e9;
    say(QStringLiteral("label job: one job of %1 labels: %2 labels per second")
            .arg(kLabelsInOneJob)
            .arg(kLabelsInOneJob / seconds, 0, 'f', 1));
    labels::TGeraEtiquetaTesteira::terminateAll();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    bench::withPrivateCluster(QStringLiteral("label job"), QStringLiteral(STATION_BENCH_DB_DIR), measure);
    return 0;
}

// The label job from the outside: jobs started as the station starts them, on a private copy of the
// demonstration plant logged in as an operator, printing to the real printer sink (or to a small
// printer of the test's own where the test must see or hold each connection). What counts is what
// reaches the database and the printer.

#include "core/session.h"
#include "core/texts.h"
#include "demo_box_job.h"
#include "dialog_answerer.h"
#include "labels/label_worker.h"
#include "labels/printer_lock.h"
#include "labels/undo_journal.h"
#include "pg_test.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "printer_sink_process.h"
#include "tcp_listener.h"
#include "widget_test.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

using labels::TEtiqueta;
using labels::TGeraEtiquetaTesteira;
using station::test::DialogAnswerer;
using station::test::PgConnection;
using station::test::PrinterSinkProcess;
using station::test::ScratchDatabase;

namespace {

// Runs the thread's events (the job's screen calls need them) until `done` holds, 30 s at most.
bool waitLong(const std::function<bool()>& done, int timeoutMs = 30000) {
    return station::test::waitUntil(done, timeoutMs);
}

void waitForEnd(const std::shared_ptr<TGeraEtiquetaTesteira>& job) {
    ASSERT_TRUE(waitLong([&] { return job->processoTerminado(); }));
    job->WaitFor();
}

// A label printer of the test's own on 127.0.0.1: it takes one job per connection and tells the test
// when a connection arrives, before it reads the job, so the test can act while a label is printing.
class TestPrinter : public QObject {
public:
    TestPrinter() {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                auto* job = new QByteArray;
                ++connections;
                if (onConnection)
                    onConnection(connections);
                connect(socket, &QTcpSocket::readyRead, socket,
                        [socket, job] { job->append(socket->readAll()); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket, job] {
                    job->append(socket->readAll());
                    jobs << *job;
                    delete job;
                    socket->deleteLater();
                });
            }
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }

    std::function<void(int)> onConnection;
    int connections = 0;
    QList<QByteArray> jobs;

private:
    QTcpServer server_;
};

class LabelJobTest : public testing::Test {
protected:
    void SetUp() override {
        const station::test::DemoUser user = station::test::demoUser("supervisor");
        database.open(
            station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));
        platform::db::Query empresa;
        empresa.add("SELECT orvex_pkg_orvex.set_empresa(1)");
        empresa.exec();
    }

    static TEtiqueta caixaAcem(const QString& porta) {
        return station::test::demoBoxJob(porta, "ESTACAO-DEMO");
    }

    std::vector<std::string> boxNumbersOfTheJob() {
        std::vector<std::string> numbers;
        const auto rows = admin.exec("SELECT numero_caixa FROM orvex_pcp.lote_entrada "
                                     "WHERE nome_terminal = 'ESTACAO-DEMO' AND id_lote_entrada > $1 "
                                     "ORDER BY id_lote_entrada",
                                     {std::to_string(lastBoxBefore)});
        for (int row = 0; row < rows.rows(); ++row)
            numbers.push_back(rows.text(row, "numero_caixa"));
        return numbers;
    }

    // Runs the job to its end with a confirmation panel, and whether the panel showed meanwhile.
    static bool confirmationPanelShown(TEtiqueta etiqueta, std::shared_ptr<TGeraEtiquetaTesteira>& job) {
        QWidget panel;
        panel.hide();
        bool shown = false;
        etiqueta.pnlConfirmaPesagem = &panel;
        job = TGeraEtiquetaTesteira::CriarEtq(etiqueta, false);
        const bool ended = waitLong([&] {
            shown = shown || panel.isVisible();
            return job->processoTerminado();
        });
        job->WaitFor();
        EXPECT_TRUE(ended);
        EXPECT_FALSE(panel.isVisible());
        return shown;
    }

    ScratchDatabase scratch;
    PgConnection admin = scratch.connectAsAdmin();
    long long lastBoxBefore = std::stoll(
        admin.scalar("SELECT coalesce(max(id_lote_entrada), 0) FROM orvex_pcp.lote_entrada").value());
    platform::db::Database database{QStringLiteral("Data_Base")};
    DialogAnswerer answerer;
};

TEST_F(LabelJobTest, ThreeLabelsTheFirstWithTheCallersNumberTheOthersDrawn) {
    PrinterSinkProcess sink;
    TEtiqueta etiqueta = caixaAcem(sink.address());
    etiqueta.qtdEtiquetas = 3;
    etiqueta.numeroCaixa = "77777777007";
    waitForEnd(TGeraEtiquetaTesteira::CriarEtq(etiqueta, false));

    const std::vector<std::string> numbers = boxNumbersOfTheJob();
    ASSERT_EQ(numbers.size(), 3u) << answerer.seen.join('\n').toStdString();
    EXPECT_EQ(numbers[0], "77777777007");
    EXPECT_NE(numbers[1], numbers[0]);
    EXPECT_NE(numbers[2], numbers[1]);
    EXPECT_TRUE(numbers[1].ends_with("007")) << numbers[1]; // the line's factory code

    ASSERT_TRUE(sink.waitForJobs(3)) << sink.transcript().toStdString();
    const QList<QByteArray> jobs = sink.jobs();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(jobs[i].contains(("Caixa " + numbers[i]).c_str())) << jobs[i].toStdString();
    EXPECT_TRUE(answerer.seen.isEmpty()) << answerer.seen.join('\n').toStdString();
}

// A box is never recorded without its number: the job that cannot draw the number of its next label
// stops there and says why. The first label carries the station's number.
TEST_F(LabelJobTest, AJobThatCannotDrawABoxNumberStopsAndSaysWhy) {
    const struct {
        const char* falha;
        const char* desfaz;
        const char* motivo;
    } casos[] = {
        {.falha = "REVOKE USAGE ON SEQUENCE orvex_pcp.sq_numero_caixa FROM orvex_user",
         .desfaz = "GRANT USAGE ON SEQUENCE orvex_pcp.sq_numero_caixa TO orvex_user",
         .motivo = "SQ_NUMERO_CAIXA"},
        {.falha = "UPDATE orvex_pcp.linha_producao SET codigo_fabrica = 'SP' WHERE id_linha_producao = 1",
         .desfaz = "UPDATE orvex_pcp.linha_producao SET codigo_fabrica = '7' WHERE id_linha_producao = 1",
         .motivo = "O Código da Fábrica da linha (SP) não é numérico!"},
    };
    admin.exec("UPDATE orvex_pcp.parametro_numero_etiqueta SET imprime_empresa = 1 WHERE codigo_empresa = 1");
    PrinterSinkProcess sink;
    int impressas = 0;
    for (const auto& c : casos) {
        admin.exec(c.falha);
        lastBoxBefore = std::stoll(
            admin.scalar("SELECT coalesce(max(id_lote_entrada), 0) FROM orvex_pcp.lote_entrada").value());
        answerer.seen.clear();

        TEtiqueta etiqueta = caixaAcem(sink.address());
        etiqueta.qtdEtiquetas = 3;
        etiqueta.numeroCaixa = QString("7777777700%1").arg(impressas + 1);
        waitForEnd(TGeraEtiquetaTesteira::CriarEtq(etiqueta, false));

        EXPECT_EQ(boxNumbersOfTheJob(), std::vector<std::string>{etiqueta.numeroCaixa.toStdString()})
            << c.falha;
        ASSERT_EQ(answerer.seen.size(), 1) << c.falha << ": " << answerer.seen.join('\n').toStdString();
        const QString mensagem = answerer.seen.first();
        EXPECT_TRUE(mensagem.startsWith(QString::fromUtf8("message: Problemas ao gerar o Número da Caixa!")))
            << mensagem.toStdString();
        EXPECT_TRUE(mensagem.contains(QString::fromUtf8(c.motivo))) << mensagem.toStdString();
        EXPECT_TRUE(mensagem.endsWith(QString::fromUtf8("Nenhuma caixa foi gravada para esta etiqueta.")))
            << mensagem.toStdString();
        // Only the first label printed.
        ASSERT_TRUE(sink.waitForJobs(++impressas)) << sink.transcript().toStdString();
        EXPECT_EQ(sink.jobs().size(), impressas) << c.falha;
        admin.exec(c.desfaz);
    }
}

TEST_F(LabelJobTest, IsentoInAnyCaseIsEveryLabelsNumberAndDrawsNone) {
    PrinterSinkProcess sink;
    TEtiqueta etiqueta = caixaAcem(sink.address());
    etiqueta.qtdEtiquetas = 2;
    etiqueta.numeroCaixa = "isento";
    const std::string sequenceBefore =
        admin.scalar("SELECT last_value FROM orvex_pcp.sq_numero_caixa").value();
    waitForEnd(TGeraEtiquetaTesteira::CriarEtq(etiqueta, false));

    EXPECT_EQ(boxNumbersOfTheJob(), (std::vector<std::string>{"isento", "isento"}));
    EXPECT_EQ(admin.scalar("SELECT last_value FROM orvex_pcp.sq_numero_caixa").value(), sequenceBefore);
    EXPECT_TRUE(sink.waitForJobs(2)) << sink.transcript().toStdString();
}

TEST_F(LabelJobTest, ARefusedLabelIsNeitherRecordedNorPrintedAndTheJobGoesOn) {
    TestPrinter printer;
    TEtiqueta etiqueta = caixaAcem(printer.address());
    etiqueta.qtdEtiquetas = 0; // counts as one
    etiqueta.validaTesteira = true;
    etiqueta.qtdPC = 0;
    QProgressBar gauge;
    etiqueta.BarraProgressao = &gauge;
    waitForEnd(TGeraEtiquetaTesteira::CriarEtq(etiqueta, false));

    EXPECT_TRUE(boxNumbersOfTheJob().empty());
    EXPECT_EQ(printer.connections, 0);
    EXPECT_EQ(gauge.maximum(), 1);
    EXPECT_EQ(gauge.value(), 1);
    EXPECT_EQ(answerer.seen, QStringList{"message: Informe a Quantidade de Peças!"});
}

TEST_F(LabelJobTest, TerminateDuringTheSecondLabelOfFiveEndsTheJobAfterIt) {
    TestPrinter printer;
    std::shared_ptr<TGeraEtiquetaTesteira> job;
    printer.onConnection = [&](int connection) {
        if (connection == 2)
            job->Terminate();
    };
    TEtiqueta etiqueta = caixaAcem(printer.address());
    etiqueta.qtdEtiquetas = 5;
    QStatusBar status;
    etiqueta.BarraStatus = &status;
    job = TGeraEtiquetaTesteira::CriarEtq(etiqueta, false);
    waitForEnd(job);

    EXPECT_EQ(boxNumbersOfTheJob().size(), 2u);
    EXPECT_TRUE(waitLong([&] { return printer.jobs.size() == 2; }));
    EXPECT_EQ(printer.connections, 2);
    EXPECT_EQ(status.currentMessage(), "Etiquetas Impressas: 2 de 5");
    EXPECT_TRUE(job->processoTerminado());
}

TEST_F(LabelJobTest, PortJobsPrintOneAfterTheOtherWhateverTheirStart) {
    TestPrinter printer;
    TEtiqueta primeiro = caixaAcem(printer.address());
    primeiro.qtdEtiquetas = 3;
    primeiro.codigoSif = "AAAA";
    TEtiqueta segundo = primeiro;
    segundo.codigoSif = "BBBB";
    auto a = TGeraEtiquetaTesteira::CriarEtq(primeiro, false);
    auto b = TGeraEtiquetaTesteira::CriarEtq(segundo, false);
    waitForEnd(a);
    waitForEnd(b);
    ASSERT_TRUE(waitLong([&] { return printer.jobs.size() == 6; }));

    QString order;
    for (const QByteArray& label : printer.jobs)
        order += label.contains("SIF AAAA") ? u'A' : label.contains("SIF BBBB") ? u'B' : u'?';
    EXPECT_TRUE(order == "AAABBB" || order == "BBBAAA") << order.toStdString();
}

TEST_F(LabelJobTest, SpoolerJobsTakeNoPrinterLock) {
    PrinterSinkProcess sink;
    const std::lock_guard portJobRunning(labels::printerLock().mutex);
    TEtiqueta etiqueta = caixaAcem(QString());
    etiqueta.usaSpoolImpressora = true;
    etiqueta.imprimeTesteira = false;
    waitForEnd(TGeraEtiquetaTesteira::CriarEtq(etiqueta, false));
    EXPECT_EQ(boxNumbersOfTheJob().size(), 1u);
}

TEST_F(LabelJobTest, TheConfirmationPanelShowsForAnAcceptedLabelAndHidesAgain) {
    PrinterSinkProcess sink;
    std::shared_ptr<TGeraEtiquetaTesteira> job;
    EXPECT_TRUE(confirmationPanelShown(caixaAcem(sink.address()), job));
}

// The screen stops waiting for a job (it waits for the job's end) while the job pauses on its panel:
// the job's own hiding is dropped, and the station's timer, started as the panel showed, hides it.
TEST_F(LabelJobTest, APanelLeftShowingWhenTheScreenStopsWaitingIsHiddenByTheStationsTimer) {
    PrinterSinkProcess sink;
    TEtiqueta etiqueta = caixaAcem(sink.address());
    std::shared_ptr<TGeraEtiquetaTesteira> job;
    // The screen waits for the job the moment the panel shows.
    class Panel : public QWidget {
    public:
        std::function<void()> shown;

    protected:
        void showEvent(QShowEvent*) override {
            if (shown)
                std::exchange(shown, nullptr)();
        }
    } panel;
    panel.shown = [&] { job->WaitFor(); };
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        panel.hide();
        timer.stop();
    });
    etiqueta.pnlConfirmaPesagem = &panel;
    etiqueta.TimerConfirmaPesagem = &timer;
    job = TGeraEtiquetaTesteira::CriarEtq(etiqueta, false);
    ASSERT_TRUE(waitLong([&] { return job->processoTerminado() && !panel.shown; }));
    job->WaitFor();
    EXPECT_TRUE(panel.isVisible()) << "the job's hiding was dropped";
    EXPECT_TRUE(waitLong([&] { return !panel.isVisible(); }));
    EXPECT_FALSE(timer.isActive());
}

// The screen waiting for a job while the job waits for the screen (a message it shows) must not hang
// either: the job's screen calls are dropped once the screen waits.
TEST_F(LabelJobTest, WaitingForAJobThatWaitsForTheScreenDoesNotHang) {
    station::test::Listener off; // a printer that is off, on a port of this test's own
    off.close();
    TEtiqueta etiqueta = caixaAcem(off.address());
    etiqueta.validaTesteira = true;
    etiqueta.qtdPC = 0;
    etiqueta.qtdEtiquetas = 3;
    auto job = TGeraEtiquetaTesteira::CriarEtq(etiqueta, false);
    job->WaitFor();
    EXPECT_TRUE(job->processoTerminado());
    std::weak_ptr<TGeraEtiquetaTesteira> handle = job;
    job.reset();
    waitLong([&] { return handle.expired(); }, 5000);
    EXPECT_TRUE(handle.expired());
}

// The administrator ends the job's session (every session of the operator in this test's database but
// the screen's) at a moment of the job: the operator reads the station's own text for a lost connection,
// once, and the job stops there; what the job kept is whole.
struct LostConnectionCase {
    const char* name;
    int labels;
    bool validated;        // the labels go through the validation (whose lookups fail on a dead session)
    const char* shelfKind; // the labels take a shelf position of this kind, "" for none
    bool secondCopy;       // the job is a second copy of the demonstration's box 5001
    // What the administrator holds so that the job waits there for the end of its session; none: the
    // session ends while the first label is being printed.
    const char* held;
    int boxesKept;          // with their labels printed
    bool stepSaidSomething; // the failing step had a text of its own (kept apart from what is shown)
};

void PrintTo(const LostConnectionCase& c, std::ostream* os) {
    *os << c.name;
}

class LabelJobLosingItsConnection : public LabelJobTest,
                                    public testing::WithParamInterface<LostConnectionCase> {
protected:
    std::string screenPid() {
        platform::db::Query q;
        q.add("SELECT pg_backend_pid() AS pid");
        q.open();
        return q.field("pid").asString().toStdString();
    }

    // Ends the sessions `pidQuery` names and waits until they have gone.
    void terminate(const std::string& pidQuery, const std::vector<station::test::Param>& params = {}) {
        admin.exec("SELECT pg_terminate_backend(pid, 10000) FROM (" + pidQuery + ") s", params);
    }
};

TEST_P(LabelJobLosingItsConnection, TellsTheOperatorOnceInTheStationsWordsAndStops) {
    const LostConnectionCase& c = GetParam();
    const std::string screen = screenPid();
    const std::string operador = station::test::demoUser("supervisor").name;
    TestPrinter printer;
    TEtiqueta etiqueta = caixaAcem(printer.address());
    etiqueta.qtdEtiquetas = c.labels;
    etiqueta.validaTesteira = c.validated;
    etiqueta.atualizaPrateleira = *c.shelfKind != '\0';
    etiqueta.tipoPrateleira = QString::fromUtf8(c.shelfKind);
    if (c.secondCopy) {
        etiqueta.geraLoteEntrada = false;
        etiqueta.seta2ViaImpressa = true;
        etiqueta.idLoteEntrada = 5001;
        etiqueta.numeroCaixa = QString::fromStdString(
            admin.scalar("SELECT numero_caixa FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = 5001")
                .value());
    }
    std::shared_ptr<TGeraEtiquetaTesteira> job;
    if (c.held) {
        PgConnection holder = scratch.connectAsAdmin();
        holder.exec("BEGIN");
        holder.exec(c.held);
        job = TGeraEtiquetaTesteira::CriarEtq(etiqueta, false);
        const std::string waiting = "SELECT l.pid FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                    "WHERE NOT l.granted AND a.datname = current_database()";
        ASSERT_TRUE(
            waitLong([&] { return admin.scalar("SELECT count(*) FROM (" + waiting + ") w") != "0"; }));
        terminate(waiting);
        holder.exec("ROLLBACK");
    } else {
        printer.onConnection = [&](int connection) {
            if (connection == 1)
                terminate("SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                          "AND usename = $1 AND pid <> CAST($2 AS integer)",
                          {operador, screen});
        };
        job = TGeraEtiquetaTesteira::CriarEtq(etiqueta, false);
    }
    waitForEnd(job);

    EXPECT_EQ(answerer.seen.join('\n').toStdString(),
              ("message: " + core::connectionLostText()).toStdString());
    EXPECT_EQ(boxNumbersOfTheJob().size(), static_cast<size_t>(c.boxesKept));
    EXPECT_TRUE(waitLong([&] { return printer.jobs.size() == c.boxesKept; }));
    EXPECT_EQ(printer.connections, c.boxesKept);
    EXPECT_EQ(job->context().mensagemSincronizada.toStdString(), core::connectionLostText().toStdString());
    EXPECT_EQ(!job->context().mensagemTecnica.isEmpty(), c.stepSaidSomething)
        << job->context().mensagemTecnica.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelJobLosingItsConnection,
    testing::Values(
        LostConnectionCase{.name = "WhileTheFirstOfThreeLabelsPrints",
                           .labels = 3,
                           .validated = true,
                           .shelfKind = "",
                           .secondCopy = false,
                           .held = nullptr,
                           .boxesKept = 1,
                           .stepSaidSomething = true},
        // the shelves held: the first label waits inside its box transaction for a position
        LostConnectionCase{.name = "InTheShelfStepOfTheFirstOfTwoLabels",
                           .labels = 2,
                           .validated = false,
                           .shelfKind = "A",
                           .secondCopy = false,
                           .held = "LOCK TABLE orvex_pcp.item_prateleira IN EXCLUSIVE MODE",
                           .boxesKept = 0,
                           .stepSaidSomething = true},
        // the box held: the copy's mark waits; that step ends the job without a text of its own
        LostConnectionCase{
            .name = "WhileMarkingASecondCopy",
            .labels = 1,
            .validated = false,
            .shelfKind = "",
            .secondCopy = true,
            .held = "SELECT 1 FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = 5001 FOR UPDATE",
            .boxesKept = 0,
            .stepSaidSomething = false}),
    [](const testing::TestParamInfo<LostConnectionCase>& info) { return std::string(info.param.name); });

// After the box's COMMIT the label's own query waits (the layouts held by the administrator) and then
// fails: its session is ended, or its statement runs out of time. No box stays without its label: it is
// undone (on a new session when the job's own is lost) and its cancellation names the layout step.
struct InterruptedLabelCase {
    const char* name;
    bool killed;           // the administrator ends the job's session; else the statement times out
    bool serverRefusesNew; // no new session can reach the database: the box goes to the undo journal
};

void PrintTo(const InterruptedLabelCase& c, std::ostream* os) {
    *os << c.name;
}

class LabelInterruptedAfterItsBox : public LabelJobTest,
                                    public testing::WithParamInterface<InterruptedLabelCase> {
protected:
    void SetUp() override {
        LabelJobTest::SetUp();
        QFile::remove(labels::UndoJournal::defaultFileName());
    }
    void TearDown() override { QFile::remove(labels::UndoJournal::defaultFileName()); }

    void terminate(const std::string& pidQuery) {
        admin.exec("SELECT pg_terminate_backend(pid, 10000) FROM (" + pidQuery + ") s");
    }
};

TEST_P(LabelInterruptedAfterItsBox, LeavesNoBoxWithoutItsLabel) {
    const InterruptedLabelCase& c = GetParam();
    if (!c.killed) {
        platform::db::Query limite;
        limite.add("SET statement_timeout = '2s'"); // the job's session is opened like the screen's
        limite.exec();
    }
    TestPrinter printer;
    TEtiqueta etiqueta = caixaAcem(printer.address());
    PgConnection holder = scratch.connectAsAdmin();
    holder.exec("BEGIN");
    holder.exec("LOCK TABLE orvex_ven.layout_exp IN ACCESS EXCLUSIVE MODE");
    const std::string sequenceBefore = *admin.scalar("SELECT last_value FROM orvex_pcp.sq_lote_entrada");
    auto job = TGeraEtiquetaTesteira::CriarEtq(etiqueta, false);
    const std::string waiting = "SELECT l.pid FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                "WHERE NOT l.granted AND a.datname = current_database()";
    ASSERT_TRUE(waitLong([&] { return admin.scalar("SELECT count(*) FROM (" + waiting + ") w") != "0"; }));
    // The box is in before its label is asked for.
    EXPECT_EQ(boxNumbersOfTheJob().size(), 1u);
    // A database is closed to new sessions from outside it.
    PgConnection cluster(station::test::PrivateCluster::instance().adminConnInfo("postgres"));
    if (c.serverRefusesNew)
        cluster.exec("ALTER DATABASE " + scratch.name() + " ALLOW_CONNECTIONS false");
    if (c.killed)
        terminate(waiting);
    waitForEnd(job);
    holder.exec("ROLLBACK");
    if (c.serverRefusesNew)
        cluster.exec("ALTER DATABASE " + scratch.name() + " ALLOW_CONNECTIONS true");

    const std::string box = *admin.scalar(
        "SELECT last_value FROM orvex_pcp.sq_lote_entrada WHERE last_value > $1", {sequenceBefore});
    EXPECT_EQ(printer.connections, 0);
    if (c.killed) {
        EXPECT_EQ(answerer.seen.join('\n').toStdString(),
                  ("message: " + core::connectionLostText()).toStdString());
    } else {
        EXPECT_EQ(answerer.seen.size(), 1) << answerer.seen.join('\n').toStdString();
    }

    labels::UndoJournal journal;
    if (!c.serverRefusesNew) {
        EXPECT_TRUE(boxNumbersOfTheJob().empty());
        EXPECT_EQ(admin.scalar("SELECT motivo LIKE '03-%' FROM orvex_pcp.cancelamento_impressao "
                               "WHERE id_lote_entrada = $1",
                               {box}),
                  "t");
        EXPECT_TRUE(journal.boxes().empty());
        return;
    }

    // The box stands, written down for the station's next start, which shows it to the operator until
    // the server shows it settled.
    const std::vector<std::string> numbers = boxNumbersOfTheJob();
    ASSERT_EQ(numbers.size(), 1u);
    const std::vector<labels::PendingBox> kept = journal.boxes();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].idLoteEntrada, std::stoll(box));
    EXPECT_EQ(kept[0].numeroCaixa.toStdString(), numbers[0]);
    EXPECT_TRUE(kept[0].motivo.startsWith("03-")) << kept[0].motivo.toStdString();
    EXPECT_EQ(kept[0].usuario.toStdString(), station::test::demoUser("supervisor").name);
    const core::Session screen = core::currentSession();
    const QString texto = labels::UndoJournal::operatorText(journal.pendingBoxes(screen));
    EXPECT_TRUE(texto.contains(QString::fromStdString(numbers[0]))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("2ª via"))) << texto.toStdString();
    EXPECT_EQ(journal.boxes().size(), 1u) << "shown again until settled";

    // Reversed with the corrections' command: it leaves the journal without a word.
    admin.exec("UPDATE orvex_pcp.lote_entrada SET estorno = 1, cancelado = 1 WHERE id_lote_entrada = $1",
               {box});
    EXPECT_TRUE(journal.pendingBoxes(screen).empty());
    EXPECT_FALSE(QFile::exists(journal.fileName()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelInterruptedAfterItsBox,
    testing::Values(
        InterruptedLabelCase{.name = "SessionEnded", .killed = true, .serverRefusesNew = false},
        InterruptedLabelCase{.name = "StatementTimedOut", .killed = false, .serverRefusesNew = false},
        InterruptedLabelCase{
            .name = "SessionEndedAndTheServerOutOfReach", .killed = true, .serverRefusesNew = true}),
    [](const testing::TestParamInfo<InterruptedLabelCase>& info) { return std::string(info.param.name); });

// The primary label printed and the secondary did not: the box keeps its label, the operator learns
// that its second label is missing and that a second copy prints it, and the weighing counts as done.
TEST_F(LabelJobTest, ASecondLabelThatDoesNotPrintKeepsTheBoxAndTellsTheOperator) {
    admin.exec("INSERT INTO orvex_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, "
               "layout_etiqueta) SELECT 901, 'Sem linha', 1, 1, 'SELECT 1 AS X WHERE 1 = 0', layout_etiqueta "
               "FROM orvex_ven.layout_exp WHERE id_layout_exp = 1");
    const struct {
        const char* why;
        double layout;
        bool confirmed; // the job went on to the weighing's confirmation
    } cases[] = {
        {.why = "a layout whose query gives no row", .layout = 901, .confirmed = true},
        {.why = "a layout that does not exist", .layout = 999999, .confirmed = false},
    };
    PrinterSinkProcess sink;
    int printed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        answerer.seen.clear();
        lastBoxBefore = std::stoll(
            admin.scalar("SELECT coalesce(max(id_lote_entrada), 0) FROM orvex_pcp.lote_entrada").value());
        TEtiqueta etiqueta = caixaAcem(sink.address());
        etiqueta.idLayoutImpressaoSecundaria = c.layout;
        std::shared_ptr<TGeraEtiquetaTesteira> job;
        const bool shown = confirmationPanelShown(etiqueta, job);

        const std::vector<std::string> numbers = boxNumbersOfTheJob();
        ASSERT_EQ(numbers.size(), 1u);
        EXPECT_EQ(
            admin.scalar("SELECT count(*) FROM orvex_pcp.cancelamento_impressao WHERE id_lote_entrada > $1",
                         {std::to_string(lastBoxBefore)}),
            "0");
        ASSERT_TRUE(sink.waitForJobs(++printed)) << sink.transcript().toStdString();
        ASSERT_FALSE(answerer.seen.isEmpty());
        const QString aviso = answerer.seen.last();
        EXPECT_TRUE(
            aviso.startsWith(QString::fromUtf8("message: A segunda etiqueta da caixa %1 não foi impressa.")
                                 .arg(QString::fromStdString(numbers[0]))))
            << answerer.seen.join('\n').toStdString();
        EXPECT_TRUE(aviso.endsWith(QString::fromUtf8("Use a 2ª via para imprimi-la.")))
            << aviso.toStdString();
        EXPECT_EQ(shown, c.confirmed);
        EXPECT_TRUE(job->context().etiquetaImpressa);
    }
}

} // namespace

// Pallets on the station screen and in the database: the open pallet of an order item and its fill
// state, a pallet filled through label jobs that closes, prints its label at the printer sink and opens
// the next, closing and reopening by hand, the pallet layout missing or inactive, a pallet per
// workstation or shared, and two sessions racing at the steps the database serialises.

#include "core/guard.h"
#include "demo_box_job.h"
#include "labels/box_record.h"
#include "labels/label_worker.h"
#include "labels/printer_lock.h"
#include "lots/pallet_panel.h"
#include "lots/pallet_queries.h"
#include "platform/db/connection.h"
#include "printer_sink_process.h"
#include "station/entered_product.h"
#include "station_fixture.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

using namespace station::test;

namespace {

// Runs the thread's events (the job's screen calls need them) until `done` holds, 30 s at most.
bool waitLong(const std::function<bool()>& done, int timeoutMs = 30000) {
    return station::test::waitUntil(done, timeoutMs);
}

class PalletTest : public StationFixture {
protected:
    // The station's pallet panel.
    lots::PalletPanel& pallets() { return lots::PalletPanel::of(*station); }

    // The workstation prints to the sink.
    void printToSink() {
        admin("UPDATE orvex_pcp.parametro_balanca SET porta_impressora_1 = $1 WHERE estacao = 'ESTACAO-DEMO'",
              {sink.address().toStdString()});
    }

    // The operator enters the product: the order list opens on its item.
    QStringList enterProduct(const char* codigo) {
        const QString produto = QString::fromLatin1(codigo);
        return run([&] {
            station->Habilita_Desabilita_Botoes(1);
            station->Edit2->setText(produto);
            station::EnteredProduct::of(*station).codigo_produto_new = produto;
            OrderSelection::of(*station).LocalizaOrdemProducao(produto);
        });
    }

    std::string situation(long long pallet) {
        return scratch.connectAsAdmin()
            .scalar("SELECT situacao FROM orvex_pcp.pallet WHERE id_pallet = $1", {std::to_string(pallet)})
            .value_or("");
    }
    long long openPallets(long long item, const std::string& terminal = "%") {
        return std::stoll(scratch.connectAsAdmin()
                              .scalar("SELECT count(*) FROM orvex_pcp.pallet WHERE id_item_tabela_pcp = $1 "
                                      "AND situacao = 'I' AND nome_terminal LIKE $2",
                                      {std::to_string(item), terminal})
                              .value());
    }

    // A job for a box of CONTRAFILÉ (item 100102) on the station's pallet, as the station prepares it:
    // the job refreshes the station's pallet query after each label.
    labels::TEtiqueta boxJob() {
        labels::TEtiqueta e = demoBoxJob(sink.address(), "ESTACAO-DEMO");
        e.idItemTabelaPcp = 100102;
        e.sequencialProduto = 102;
        e.codigoProduto = "1002";
        e.idPallet = station::EnteredProduct::of(*station).nId_Pallet;
        e.Q_BuscaPallet = &pallets().Q_BuscaPallet();
        e.palletEncerrado = [s = station](qlonglong idPallet) {
            lots::PalletPanel::of(*s).palletClosedByBox(idPallet);
        };
        return e;
    }

    void labelBoxOnThePallet() {
        DialogAnswerer answerer;
        auto job = labels::TGeraEtiquetaTesteira::CriarEtq(boxJob(), false);
        ASSERT_TRUE(waitLong([&] { return job->processoTerminado(); }));
        job->WaitFor();
        EXPECT_TRUE(answerer.seen.isEmpty()) << joined(answerer.seen);
    }

    QStringList runAnswering(bool sim, const std::function<void()>& command) {
        DialogAnswerer answerer;
        answerer.promptButton = sim ? DialogAnswerer::PromptButton::Sim : DialogAnswerer::PromptButton::Nao;
        try {
            command();
        } catch (const core::SilentAbort&) {
        }
        QCoreApplication::processEvents();
        return answerer.seen;
    }

    PrinterSinkProcess sink;
};

// -- the panel and a pallet filled through label jobs ---------------------------------------------------

TEST_F(PalletTest, TheSausagesLineShowsTheOpenPalletAndItsFillStateInKilograms) {
    printToSink();
    openStation("supervisor", "EMBUTIDOS");
    EXPECT_EQ(joined(enterProduct("4001")), "");

    ASSERT_TRUE(station->PnlPallet->isVisibleTo(station));
    // No pallet of 100 kg was open for the item: one is opened, empty.
    EXPECT_EQ(openPallets(100501), 1);
    const long long aberto = std::stoll(
        scratch.connectAsAdmin()
            .scalar(
                "SELECT id_pallet FROM orvex_pcp.pallet WHERE id_item_tabela_pcp = 100501 AND situacao = 'I'")
            .value());
    EXPECT_EQ(station::EnteredProduct::of(*station).nId_Pallet, aberto);
    EXPECT_EQ(pallets().lb_Pallet()->text().toLongLong(), aberto);
    const QRegularExpression kg(QStringLiteral("^100[.,]000$")), zero(QStringLiteral("^0[.,]000$"));
    EXPECT_TRUE(kg.match(pallets().lb_PalletProgramado()->text()).hasMatch())
        << pallets().lb_PalletProgramado()->text().toStdString();
    EXPECT_TRUE(zero.match(pallets().lb_PalletProduzido()->text()).hasMatch())
        << pallets().lb_PalletProduzido()->text().toStdString();
    EXPECT_TRUE(kg.match(pallets().lb_PalletSaldo()->text()).hasMatch())
        << pallets().lb_PalletSaldo()->text().toStdString();
    EXPECT_EQ(pallets().lb_UnidadeSaldo()->text(), "Kg");
    EXPECT_EQ(pallets().previousPalletId(), 0);
    EXPECT_FALSE(station->b_reabrirpallet->isVisibleTo(station));

    // Sausages weigh in: the refresh shows the weight on the pallet and what is left.
    admin("INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
          "id_linha_producao,"
          " id_item_tabela_pcp, id_pallet, peso) VALUES (nextval('orvex_pcp.sq_lote_entrada'), 'T', 114, 4,"
          " 100501, $1, 61.25)",
          {std::to_string(aberto)});
    pallets().Q_BuscaPallet().close();
    pallets().Q_BuscaPallet().open();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^61[.,]250$"))
                    .match(pallets().lb_PalletProduzido()->text())
                    .hasMatch())
        << pallets().lb_PalletProduzido()->text().toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^38[.,]750$"))
                    .match(pallets().lb_PalletSaldo()->text())
                    .hasMatch())
        << pallets().lb_PalletSaldo()->text().toStdString();
    EXPECT_EQ(situation(aberto), "I");
}

TEST_F(PalletTest, APalletFullAtExactlyItsQuantityClosesPrintsItsLabelAndTheNextOpens) {
    printToSink();
    openStation("supervisor", "DESOSSA BOVINA");
    enterProduct("1002");
    // Pallet 2 of the demonstration holds 1 box of 4.
    ASSERT_EQ(station::EnteredProduct::of(*station).nId_Pallet, 2);
    EXPECT_EQ(pallets().lb_PalletProgramado()->text(), "4");
    EXPECT_EQ(pallets().lb_PalletProduzido()->text(), "1");
    EXPECT_EQ(pallets().lb_UnidadeProduzido()->text(), "Cx");
    EXPECT_FALSE(station->b_reabrirpallet->isVisibleTo(station)) << "the newest pallet holds a box";

    for (int box = 2; box <= 3; ++box) {
        labelBoxOnThePallet();
        EXPECT_EQ(pallets().lb_PalletProduzido()->text(), QString::number(box));
        EXPECT_EQ(pallets().lb_PalletSaldo()->text(), QString::number(4 - box));
        EXPECT_EQ(situation(2), "I");
        EXPECT_FALSE(pallets().closeFullPallet()) << "a pallet with room is not closed before a box";
    }
    labelBoxOnThePallet();

    EXPECT_EQ(situation(2), "C");
    EXPECT_EQ(scratch.connectAsAdmin().scalar(
                  "SELECT id_endereco_almoxarifado FROM orvex_pcp.pallet WHERE id_pallet = 2"),
              "1")
        << "the item stores its closed pallets at its address";
    // Three box labels, then the pallet's.
    ASSERT_TRUE(sink.waitForJobs(4)) << sink.transcript().toStdString();
    EXPECT_TRUE(sink.jobs().last().contains("PALLET 2")) << sink.transcript().toStdString();
    const QList<QByteArray> jobs = sink.jobs();
    EXPECT_EQ(
        std::count_if(jobs.begin(), jobs.end(), [](const QByteArray& j) { return j.contains("PALLET"); }), 1);

    // The next pallet is open, empty, and pallet 2 may be reopened.
    EXPECT_GT(station::EnteredProduct::of(*station).nId_Pallet, 2);
    EXPECT_EQ(situation(station::EnteredProduct::of(*station).nId_Pallet), "I");
    EXPECT_EQ(pallets().lb_Pallet()->text().toLongLong(), station::EnteredProduct::of(*station).nId_Pallet);
    EXPECT_EQ(pallets().lb_PalletProduzido()->text(), "0");
    EXPECT_EQ(pallets().lb_PalletSaldo()->text(), "4");
    EXPECT_EQ(pallets().previousPalletId(), 2);
    EXPECT_EQ(station->b_reabrirpallet->text(), "<F6> Reabrir 2");
    EXPECT_FALSE(pallets().closeFullPallet());
}

// Labels of one job, or of a job the station prepared while another waited for the printer, carry the
// pallet the station had when it prepared them. When a label fills that pallet, the job's refresh closes
// it and opens the next; the labels after it go on the next pallet.
struct JobsCase {
    const char* why;
    std::vector<int> labelsPerJob;
};

void PrintTo(const JobsCase& c, std::ostream* os) {
    *os << c.why;
}

class PalletJobs : public PalletTest, public testing::WithParamInterface<JobsCase> {};

TEST_P(PalletJobs, LabelsAfterThePalletFilledGoOnTheNextPallet) {
    printToSink();
    openStation("supervisor", "DESOSSA BOVINA");
    enterProduct("1002");
    // Pallet 2 of the demonstration holds 1 box of 4.
    ASSERT_EQ(station::EnteredProduct::of(*station).nId_Pallet, 2);
    DialogAnswerer answerer;
    std::vector<std::shared_ptr<labels::TGeraEtiquetaTesteira>> jobs;
    {
        // The printer is busy while the station prepares the jobs: every one carries pallet 2.
        const std::lock_guard printerBusy(labels::printerLock().mutex);
        for (int quantidade : GetParam().labelsPerJob) {
            labels::TEtiqueta e = boxJob();
            e.qtdEtiquetas = quantidade;
            jobs.push_back(labels::TGeraEtiquetaTesteira::CriarEtq(e, false));
        }
    }
    for (const auto& job : jobs) {
        ASSERT_TRUE(waitLong([&] { return job->processoTerminado(); }));
        job->WaitFor();
    }
    EXPECT_TRUE(answerer.seen.isEmpty()) << joined(answerer.seen);

    EXPECT_EQ(situation(2), "C");
    const long long next = station::EnteredProduct::of(*station).nId_Pallet;
    ASSERT_GT(next, 2);
    EXPECT_EQ(situation(next), "I");
    const auto boxesOn = [&](long long pallet) {
        return scratch.connectAsAdmin()
            .scalar("SELECT count(*) FROM orvex_pcp.lote_entrada WHERE id_pallet = $1",
                    {std::to_string(pallet)})
            .value();
    };
    EXPECT_EQ(boxesOn(2), "4");
    EXPECT_EQ(boxesOn(next), "1");
    EXPECT_EQ(pallets().lb_PalletProduzido()->text(), "1");
    // Four box labels and pallet 2's.
    ASSERT_TRUE(sink.waitForJobs(5)) << sink.transcript().toStdString();
    const QList<QByteArray> printed = sink.jobs();
    EXPECT_EQ(std::count_if(printed.begin(), printed.end(),
                            [](const QByteArray& j) { return j.contains("PALLET 2"); }),
              1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PalletJobs,
                         testing::Values(JobsCase{.why = "one job of four labels", .labelsPerJob = {4}},
                                         JobsCase{
                                             .why = "a job of two and one of two prepared while it waits",
                                             .labelsPerJob = {2, 2}}));

// Another station's box filled and closed the shared pallet this station had in use: that station
// prints its label, this one does not; this station's next box opens the next pallet and the panel
// follows it.
TEST_F(PalletTest, APalletClosedByAnotherStationsBoxIsLabelledThereAndTheNextBoxHereOpensTheNext) {
    admin("UPDATE orvex_pcp.item_tabela_pcp SET pallet_distinto = 0 WHERE id_item_tabela_pcp = 100102");
    printToSink();
    openStation("supervisor", "DESOSSA BOVINA");
    enterProduct("1002");
    // Pallet 2 of the demonstration holds 1 box of 4.
    ASSERT_EQ(station::EnteredProduct::of(*station).nId_Pallet, 2);

    labels::LabelJobContext outra;
    const DemoUser operador = demoUser("operador");
    outra.session = platform::db::Connection::open(
        PrivateCluster::instance().userConnInfo(scratch.name(), operador.name, operador.password));
    std::vector<qlonglong> fechadosPelaOutra;
    for (int n = 1; n <= 3; ++n) {
        outra.etiqueta = demoBoxJob({}, "ESTACAO-2");
        outra.etiqueta.idItemTabelaPcp = 100102;
        outra.etiqueta.sequencialProduto = 102;
        outra.etiqueta.numeroCaixa = QString::number(881000000 + n);
        outra.etiqueta.idPallet = 2;
        ASSERT_EQ(labels::recordLabel(outra), labels::RecordOutcome::recorded);
        EXPECT_EQ(outra.etiqueta.idPallet.toLongLong(), 2);
        fechadosPelaOutra.insert(fechadosPelaOutra.end(), outra.etiqueta.palletsEncerrados.begin(),
                                 outra.etiqueta.palletsEncerrados.end());
    }
    EXPECT_EQ(fechadosPelaOutra, std::vector<qlonglong>{2}) << "the box that filled it closed it";
    EXPECT_EQ(situation(2), "C");
    EXPECT_EQ(scratch.connectAsAdmin().scalar(
                  "SELECT id_endereco_almoxarifado FROM orvex_pcp.pallet WHERE id_pallet = 2"),
              "1")
        << "stored at the item's address as it closed";

    // This station still has pallet 2 in use.
    labelBoxOnThePallet();
    ASSERT_TRUE(sink.waitForJobs(1)) << sink.transcript().toStdString();
    EXPECT_EQ(sink.jobs().size(), 1) << sink.transcript().toStdString();
    EXPECT_FALSE(sink.jobs().first().contains("PALLET")) << "pallet 2's label is the other station's";
    const long long proximo = station::EnteredProduct::of(*station).nId_Pallet;
    ASSERT_GT(proximo, 2);
    EXPECT_EQ(situation(proximo), "I");
    EXPECT_EQ(openPallets(100102), 1);
    EXPECT_EQ(pallets().lb_Pallet()->text().toLongLong(), proximo);
    EXPECT_EQ(pallets().lb_PalletProduzido()->text(), "1");
    EXPECT_EQ(
        scratch.connectAsAdmin().scalar("SELECT count(*) FROM orvex_pcp.lote_entrada WHERE id_pallet = 2"),
        "4");
}

// The box that fills pallet 2 (1 box of 4, two more labelled) goes to a printer that is down, and is
// undone. Its pallet opens again one box short and gets no label; the next box fills it and its label
// prints. When another station opened the item's next pallet meanwhile (here while the undo runs), the
// pallet stays closed one box short, as one closed by hand, and its label prints.
struct UndoneFillCase {
    const char* why;
    bool outroPalletAberto;
};

void PrintTo(const UndoneFillCase& c, std::ostream* os) {
    *os << c.why;
}

class PalletUndoneBox : public PalletTest, public testing::WithParamInterface<UndoneFillCase> {
protected:
    // A port of 127.0.0.1 nobody listens on: the printer is down.
    static QString printerDown() {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return {};
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("127.0.0.1:%1").arg(port);
    }
    std::string boxesOn(long long pallet) {
        return scratch.connectAsAdmin()
            .scalar("SELECT count(*) FROM orvex_pcp.lote_entrada WHERE id_pallet = $1",
                    {std::to_string(pallet)})
            .value();
    }
    std::optional<std::string> address(long long pallet) {
        return scratch.connectAsAdmin().scalar(
            "SELECT id_endereco_almoxarifado FROM orvex_pcp.pallet WHERE id_pallet = $1",
            {std::to_string(pallet)});
    }
    long long palletLabels(long long pallet) {
        const QList<QByteArray> printed = sink.jobs();
        const QByteArray nome = "PALLET " + QByteArray::number(pallet);
        return std::count_if(printed.begin(), printed.end(),
                             [&](const QByteArray& j) { return j.contains(nome); });
    }
};

TEST_P(PalletUndoneBox, TheBoxThatFilledItsPalletUndoneForItsLabelOpensThePalletAgainUnlessAnotherIsOpen) {
    admin("UPDATE orvex_pcp.item_tabela_pcp SET pallet_distinto = 0 WHERE id_item_tabela_pcp = 100102");
    printToSink();
    openStation("supervisor", "DESOSSA BOVINA");
    enterProduct("1002");
    ASSERT_EQ(station::EnteredProduct::of(*station).nId_Pallet, 2);
    labelBoxOnThePallet();
    labelBoxOnThePallet();
    ASSERT_EQ(boxesOn(2), "3");
    ASSERT_TRUE(sink.waitForJobs(2)) << sink.transcript().toStdString();
    if (GetParam().outroPalletAberto) {
        admin(
            "CREATE FUNCTION public.outra_estacao_abre_pallet() RETURNS trigger LANGUAGE plpgsql AS $$ "
            "BEGIN "
            "  INSERT INTO orvex_pcp.pallet (id_pallet, sequencial_produto, data_abertura, usuario_abertura, "
            "         situacao, codigo_almoxarifado, tipo, id_item_tabela_pcp, origem, nome_terminal) "
            "  SELECT nextval('orvex_pcp.sq_pallet'), p.sequencial_produto, LOCALTIMESTAMP, 'operador', 'I', "
            "         p.codigo_almoxarifado, 'N', p.id_item_tabela_pcp, 'P', 'ESTACAO-2' "
            "    FROM orvex_pcp.pallet p WHERE p.id_pallet = 2; "
            "  RETURN NEW; "
            "END $$");
        admin("CREATE TRIGGER outra_estacao_abre_pallet BEFORE INSERT ON orvex_pcp.cancelamento_impressao "
              "  FOR EACH ROW EXECUTE FUNCTION public.outra_estacao_abre_pallet()");
    }

    {
        DialogAnswerer answerer;
        labels::TEtiqueta e = boxJob();
        e.portaImpressora = printerDown();
        ASSERT_FALSE(e.portaImpressora.isEmpty());
        auto job = labels::TGeraEtiquetaTesteira::CriarEtq(e, false);
        ASSERT_TRUE(waitLong([&] { return job->processoTerminado(); }));
        job->WaitFor();
        EXPECT_FALSE(answerer.seen.isEmpty()) << "the operator is told the label did not print";
    }
    EXPECT_EQ(scratch.connectAsAdmin().scalar("SELECT count(*) FROM orvex_pcp.cancelamento_impressao "
                                              "WHERE motivo = '04-Falha na impressão'"),
              "1");
    EXPECT_EQ(boxesOn(2), "3");
    EXPECT_EQ(openPallets(100102), 1);

    if (!GetParam().outroPalletAberto) {
        EXPECT_EQ(situation(2), "I");
        EXPECT_EQ(address(2), std::nullopt) << "an open pallet is not stored at the address";
        EXPECT_EQ(station::EnteredProduct::of(*station).nId_Pallet, 2);
        EXPECT_EQ(pallets().lb_PalletProduzido()->text(), "3");
        QCoreApplication::processEvents();
        EXPECT_EQ(sink.jobs().size(), 2) << sink.transcript().toStdString();
        EXPECT_EQ(palletLabels(2), 0);

        // The next box fills it: closed with four boxes, stored, and its label printed once.
        labelBoxOnThePallet();
        EXPECT_EQ(situation(2), "C");
        EXPECT_EQ(boxesOn(2), "4");
        EXPECT_EQ(address(2), "1");
        ASSERT_TRUE(sink.waitForJobs(4)) << sink.transcript().toStdString();
        EXPECT_TRUE(sink.jobs().last().contains("PALLET 2")) << sink.transcript().toStdString();
        EXPECT_EQ(palletLabels(2), 1);
        EXPECT_GT(station::EnteredProduct::of(*station).nId_Pallet, 2);
    } else {
        // Closed one box short, stored where it was, and labelled.
        EXPECT_EQ(situation(2), "C");
        EXPECT_EQ(address(2), "1");
        ASSERT_TRUE(sink.waitForJobs(3)) << sink.transcript().toStdString();
        EXPECT_EQ(palletLabels(2), 1) << sink.transcript().toStdString();
        EXPECT_GT(station::EnteredProduct::of(*station).nId_Pallet, 2)
            << "the station takes the pallet the other station opened";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PalletUndoneBox,
    testing::Values(UndoneFillCase{.why = "no other pallet open", .outroPalletAberto = false},
                    UndoneFillCase{.why = "another station opened the next pallet meanwhile",
                                   .outroPalletAberto = true}));

// The weigh-and-print command's check before a box: a pallet still full (its closing failed or another
// session filled it meanwhile) is closed first.
TEST_F(PalletTest, APalletStillFullBeforeTheNextBoxIsClosedFirst) {
    printToSink();
    openStation("supervisor", "DESOSSA BOVINA");
    enterProduct("1002");
    ASSERT_EQ(station::EnteredProduct::of(*station).nId_Pallet, 2);
    admin("INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
          "id_linha_producao,"
          " id_item_tabela_pcp, id_pallet, peso) SELECT nextval('orvex_pcp.sq_lote_entrada'), 'T', 102, 1, "
          "100102, 2,"
          " 20 FROM generate_series(1, 3)");
    EXPECT_TRUE(pallets().closeFullPallet());
    EXPECT_EQ(situation(2), "C");
    EXPECT_NE(station::EnteredProduct::of(*station).nId_Pallet, 2);
    EXPECT_TRUE(sink.waitForJobs(1)) << sink.transcript().toStdString();
}

// -- by hand ----------------------------------------------------------------------------------------------

TEST_F(PalletTest, ClosingByHandAsksAndIsRefusedForAnEmptyPalletReopeningOnlyWhileTheNewestIsEmpty) {
    printToSink();
    openStation("supervisor", "DESOSSA BOVINA");
    enterProduct("1002");
    ASSERT_EQ(station::EnteredProduct::of(*station).nId_Pallet, 2);

    // F4, answered Não: nothing changes.
    EXPECT_EQ(joined(runAnswering(false, [&] { pallets().b_palletClick(); })),
              "prompt: Deseja encerrar o Pallet: 2 e emitir a etiqueta do mesmo?");
    EXPECT_EQ(situation(2), "I");

    // Sim: closed, labelled, and the next pallet opened with 2 to reopen.
    runAnswering(true, [&] { pallets().b_palletClick(); });
    EXPECT_EQ(situation(2), "C");
    ASSERT_TRUE(sink.waitForJobs(1)) << sink.transcript().toStdString();
    EXPECT_TRUE(sink.jobs().first().contains("PALLET 2"));
    const long long novo = station::EnteredProduct::of(*station).nId_Pallet;
    ASSERT_GT(novo, 2);
    EXPECT_EQ(pallets().previousPalletId(), 2);
    EXPECT_TRUE(station->b_reabrirpallet->isVisibleTo(station));

    // The new pallet has no box: it cannot be closed.
    EXPECT_EQ(joined(runAnswering(true, [&] { pallets().b_palletClick(); })),
              "message: Atenção! Não é possível encerrar um pallet que ainda não começou a ser produzido!");
    EXPECT_EQ(situation(novo), "I");

    // F6: the empty newest pallet is discarded and 2 is open again.
    EXPECT_EQ(joined(runAnswering(true, [&] { pallets().b_reabrirpalletClick(); })),
              "prompt: Deseja reabrir o Pallet: 2 ?");
    EXPECT_EQ(situation(novo), "E");
    EXPECT_EQ(situation(2), "I");
    EXPECT_EQ(station::EnteredProduct::of(*station).nId_Pallet, 2);
    EXPECT_EQ(pallets().lb_Pallet()->text(), "2");
    EXPECT_EQ(pallets().lb_PalletProduzido()->text(), "1");
    // Pallet 2 holds a box: nothing before it may be reopened.
    EXPECT_EQ(pallets().previousPalletId(), 0);
    EXPECT_FALSE(station->b_reabrirpallet->isVisibleTo(station));
}

// A reversal took a box out of the previous pallet while the newest is still empty: the previous one is
// filled again and the empty newest one given up, so the item keeps one open pallet.
TEST_F(PalletTest, DuringAReversalThePreviousPalletWithRoomIsReopenedInPlaceOfTheEmptyNewest) {
    printToSink();
    openStation("supervisor", "DESOSSA BOVINA");
    enterProduct("1002");
    runAnswering(true, [&] { pallets().b_palletClick(); });
    const long long novo = station::EnteredProduct::of(*station).nId_Pallet;
    ASSERT_EQ(pallets().previousPalletId(), 2);

    station->Estorno = true;
    run([&] { pallets().habilitarPallet(true); });
    EXPECT_EQ(station::EnteredProduct::of(*station).nId_Pallet, 2);
    EXPECT_EQ(pallets().previousPalletId(), 0);
    EXPECT_EQ(situation(2), "I");
    EXPECT_EQ(situation(novo), "E");
    EXPECT_EQ(pallets().lb_Pallet()->text(), "2");
    EXPECT_EQ(openPallets(100102), 1);
}

TEST_F(PalletTest, ReopeningIsRefusedWhenAnotherStationPutABoxOnTheNewestMeanwhile) {
    printToSink();
    openStation("supervisor", "DESOSSA BOVINA");
    enterProduct("1002");
    runAnswering(true, [&] { pallets().b_palletClick(); });
    const long long novo = station::EnteredProduct::of(*station).nId_Pallet;
    ASSERT_EQ(pallets().previousPalletId(), 2);
    // the closed pallet's label went to this test's own printer
    ASSERT_TRUE(sink.waitForJobs(1)) << sink.transcript().toStdString();
    admin("INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
          "id_linha_producao,"
          " id_item_tabela_pcp, id_pallet, peso) VALUES (nextval('orvex_pcp.sq_lote_entrada'), 'T', 102, 1, "
          "100102,"
          " $1, 20)",
          {std::to_string(novo)});
    runAnswering(true, [&] { pallets().b_reabrirpalletClick(); });
    EXPECT_EQ(situation(novo), "I");
    EXPECT_EQ(situation(2), "C");
    EXPECT_EQ(station::EnteredProduct::of(*station).nId_Pallet, novo);
    EXPECT_FALSE(station->b_reabrirpallet->isVisibleTo(station));
}

// A full pallet of an item with automatic addressing is stored at the item's address as it closes (the
// demonstration's item 100102, address 1): only by the station that closes it, and only at an address
// of the pallet's own company.
TEST_F(PalletTest, APalletIsStoredOnlyByTheStationThatClosesItAtAnAddressOfItsCompany) {
    openStation("supervisor", "DESOSSA BOVINA");
    enterProduct("1002");
    ASSERT_EQ(station::EnteredProduct::of(*station).nId_Pallet, 2);
    const auto endereco = [&] {
        return scratch.connectAsAdmin()
            .scalar(
                "SELECT coalesce(id_endereco_almoxarifado || '/' || id_camara || '/' || usuario_alocacao, "
                "'none') FROM orvex_pcp.pallet WHERE id_pallet = 2")
            .value_or("");
    };

    // Another station closed it a moment ago: this one neither stores nor closes it again.
    admin("UPDATE orvex_pcp.pallet SET situacao = 'C' WHERE id_pallet = 2");
    EXPECT_FALSE(pallets().ConcluirPallet(2));
    EXPECT_EQ(endereco(), "none");

    // The item's address lies in the branch's stock room: refused, and the pallet stays open.
    admin("UPDATE orvex_pcp.pallet SET situacao = 'I' WHERE id_pallet = 2");
    admin("INSERT INTO orvex_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, "
          "id_camara) VALUES (2, 4, 9)");
    admin("UPDATE orvex_pcp.item_tabela_pcp SET id_endereco_almoxarifado = 2 WHERE id_item_tabela_pcp = "
          "100102");
    // The product entered again reads its order item afresh.
    const auto enterAgain = [&] {
        station::EnteredProduct::of(*station).codigo_produto_old.clear();
        enterProduct("1002");
        ASSERT_EQ(station::EnteredProduct::of(*station).nId_Pallet, 2);
    };
    enterAgain();
    EXPECT_ANY_THROW(pallets().ConcluirPallet(2));
    EXPECT_EQ(situation(2), "I");
    EXPECT_EQ(endereco(), "none");

    // At its own company's address it is stored with that address's chamber, then closed.
    admin("UPDATE orvex_pcp.item_tabela_pcp SET id_endereco_almoxarifado = 1 WHERE id_item_tabela_pcp = "
          "100102");
    enterAgain();
    EXPECT_TRUE(pallets().ConcluirPallet(2));
    EXPECT_EQ(situation(2), "C");
    EXPECT_EQ(endereco(), "1/1/supervisor");
}

// -- the pallet layout ------------------------------------------------------------------------------------

TEST_F(PalletTest, CompanyTwoHasNoPalletLayoutSoNoPalletIsOpened) {
    openStation("supervisor", "DESOSSA SUÍNA - FILIAL");
    EXPECT_EQ(joined(enterProduct("6002")),
              "message: Não existe Layout Pallet Homogêneo configurado nos parametros de produção ou o mesmo "
              "encontra-se Inativo!");
    EXPECT_EQ(openPallets(100702), 0);
    EXPECT_FALSE(station->PnlPallet->isVisibleTo(station));
}

TEST_F(PalletTest, AnInactiveLayoutStopsTheLabelAfterThePalletClosed) {
    printToSink();
    openStation("supervisor", "DESOSSA BOVINA");
    enterProduct("1002");
    admin("UPDATE orvex_ven.layout_exp SET ativo = 0 WHERE id_layout_exp = 4");
    // The error goes where the application's errors go (its error window).
    QStringList errors;
    core::setExceptionHandler(
        [&](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    runAnswering(true, [&] { pallets().b_palletClick(); });
    core::setExceptionHandler({});
    EXPECT_EQ(errors, QStringList{"O Layout (4) encontra-se inativo! Por favor, verifique! "});
    EXPECT_EQ(situation(2), "C");
    EXPECT_EQ(sink.jobs().size(), 0);
}

// -- a pallet per workstation, or one shared ------------------------------------------------------------

struct SharingCase {
    const char* line;
    const char* produto;
    long long item;
    bool porEstacao; // pallet_distinto
};

void PrintTo(const SharingCase& c, std::ostream* os) {
    *os << "item " << c.item;
}

class PalletSharing : public PalletTest, public testing::WithParamInterface<SharingCase> {};

TEST_P(PalletSharing, AnotherWorkstationsOpenPalletIsUsedOnlyWhenTheItemSharesOne) {
    const SharingCase& c = GetParam();
    // ESTACAO-2 has a pallet of the item open (the demonstration's pallet 2 of ESTACAO-DEMO stays aside).
    admin("UPDATE orvex_pcp.pallet SET situacao = 'C' WHERE id_item_tabela_pcp = $1",
          {std::to_string(c.item)});
    const long long outra =
        std::stoll(scratch.connectAsAdmin()
                       .scalar("INSERT INTO orvex_pcp.pallet (id_pallet, sequencial_produto, "
                               "id_item_tabela_pcp, situacao, tipo,"
                               " origem, nome_terminal) VALUES (nextval('orvex_pcp.sq_pallet'), 0, $1, 'I', "
                               "'N', 'P', 'ESTACAO-2')"
                               " RETURNING id_pallet",
                               {std::to_string(c.item)})
                       .value());
    openStation("supervisor", QString::fromUtf8(c.line));
    enterProduct(c.produto);
    if (c.porEstacao) {
        EXPECT_NE(station::EnteredProduct::of(*station).nId_Pallet, outra);
        EXPECT_EQ(openPallets(c.item, "ESTACAO-DEMO"), 1);
    } else {
        EXPECT_EQ(station::EnteredProduct::of(*station).nId_Pallet, outra);
        EXPECT_EQ(openPallets(c.item), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PalletSharing,
    testing::Values(
        SharingCase{.line = "DESOSSA BOVINA", .produto = "1002", .item = 100102, .porEstacao = true},
        SharingCase{.line = "EMBUTIDOS", .produto = "4001", .item = 100501, .porEstacao = false}));

// -- two sessions at once ---------------------------------------------------------------------------------

// A statement sent on a connection without waiting for it.
void send(PgConnection& c, const std::string& sql) {
    ASSERT_EQ(PQsendQuery(c.handle(), sql.c_str()), 1) << PQerrorMessage(c.handle());
}
// The outcome of what was sent: "" when it succeeded, else the server's message.
std::string outcome(PgConnection& c) {
    std::string error;
    while (PGresult* r = PQgetResult(c.handle())) {
        if (PQresultStatus(r) == PGRES_FATAL_ERROR)
            error = PQresultErrorMessage(r);
        PQclear(r);
    }
    return error;
}
// Waits until the session of `c` (or any session of the database when `c` is null) waits for a lock.
bool waitsForALock(const ScratchDatabase& db, PgConnection* c) {
    PgConnection observer = db.connectAsAdmin();
    for (int i = 0; i < 3000; ++i) {
        const std::string n = observer
                                  .scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = $1 AND "
                                          "wait_event_type = 'Lock' AND ($2 = 0 OR pid = $2)",
                                          {db.name(), std::to_string(c ? PQbackendPID(c->handle()) : 0)})
                                  .value();
        if (n != "0")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

const char* const caixaNoPallet2 = "INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                                   "sequencial_produto, id_linha_producao,"
                                   " id_item_tabela_pcp, id_pallet, peso) VALUES "
                                   "(nextval('orvex_pcp.sq_lote_entrada'), 'RACE', 102, 1, 100102,"
                                   " 2, 20)";
const char* const fechaPallet2 =
    "UPDATE orvex_pcp.pallet SET situacao = 'C' WHERE id_pallet = 2 AND situacao = 'I'";

class PalletRaceTest : public PalletTest {
protected:
    PgConnection asOperator(const char* user) { return scratch.connectAs(user, demoUser(user).password); }
    long long racedBoxesOnPallet2() {
        return std::stoll(
            scratch.connectAsAdmin()
                .scalar("SELECT count(*) FROM orvex_pcp.lote_entrada WHERE numero_caixa = 'RACE' "
                        "AND id_pallet = 2")
                .value());
    }
};

TEST_F(PalletRaceTest, TwoStationsOpeningAPalletForOneItemAtOnceGetOnePallet) {
    openStation("supervisor", "EMBUTIDOS");
    // Another station has opened the item's pallet and not committed yet.
    PgConnection outra = asOperator("operador");
    outra.exec("BEGIN");
    const std::string idOutra =
        outra
            .exec("INSERT INTO orvex_pcp.pallet (id_pallet, sequencial_produto, id_item_tabela_pcp, "
                  "situacao, tipo,"
                  " origem, nome_terminal) VALUES (nextval('orvex_pcp.sq_pallet'), 0, 100501, 'I', 'N', 'P',"
                  " 'ESTACAO-2') RETURNING id_pallet")
            .text(0, "id_pallet");
    std::thread commitWhenTheStationWaits([&] {
        waitsForALock(scratch, nullptr);
        outra.exec("COMMIT");
    });
    const long long id = pallets().CriaPallet("4001", 2, 100501);
    commitWhenTheStationWaits.join();
    EXPECT_EQ(id, std::stoll(idOutra));
    EXPECT_EQ(openPallets(100501), 1);
}

TEST_F(PalletRaceTest, ABoxBeingRecordedMakesTheClosingWaitAndLandsBeforeIt) {
    PgConnection caixa = asOperator("operador");
    PgConnection fecho = asOperator("supervisor");
    caixa.exec("BEGIN");
    caixa.exec(caixaNoPallet2);
    send(fecho, fechaPallet2);
    ASSERT_TRUE(waitsForALock(scratch, &fecho)) << "the closing must wait for the box";
    caixa.exec("COMMIT");
    EXPECT_EQ(outcome(fecho), "");
    EXPECT_EQ(racedBoxesOnPallet2(), 1);
    EXPECT_EQ(situation(2), "C");
}

TEST_F(PalletRaceTest, ABoxWaitingForTheClosingIsRefusedAndNoBoxEverJoinsAClosedPallet) {
    PgConnection caixa = asOperator("operador");
    PgConnection fecho = asOperator("supervisor");
    fecho.exec("BEGIN");
    fecho.exec(fechaPallet2);
    send(caixa, caixaNoPallet2);
    ASSERT_TRUE(waitsForALock(scratch, &caixa)) << "the box must wait for the closing";
    fecho.exec("COMMIT");
    EXPECT_NE(outcome(caixa).find("O Pallet 2 não está aberto!"), std::string::npos);
    EXPECT_EQ(racedBoxesOnPallet2(), 0);

    // Nor afterwards.
    EXPECT_THROW(caixa.exec(caixaNoPallet2), PgError);
    EXPECT_EQ(racedBoxesOnPallet2(), 0);
}

// Four stations fill the shared pallets of one item at once, each box recorded by its own session as a
// demonstration user, and after each box each station refreshes its pallet as the screen does (a full
// pallet closed and labelled, the next one opened). Every pallet that closes holds what it was
// programmed for, counted in boxes or reached by weight, and is closed, stored and labelled once.
struct SharedPalletCase {
    const char* why;
    const char* unidade; // unidade_produzida_pallet
    int programado;      // quantidade_produzida_pallet
    double pesoCaixa;    // net weight of each box
    long long caixasPorPallet;
};

void PrintTo(const SharedPalletCase& c, std::ostream* os) {
    *os << c.why;
}

class SharedPallets : public PalletRaceTest, public testing::WithParamInterface<SharedPalletCase> {};

TEST_P(SharedPallets, FourStationsCloseEachPalletOnceHoldingExactlyWhatItWasProgrammedFor) {
    const SharedPalletCase& c = GetParam();
    constexpr int estacoes = 4;
    constexpr int caixasPorEstacao = 6;
    // Item 100102's stations share one pallet; the demonstration's open pallet 2 is closed first, so
    // every pallet of the race is opened in it.
    admin("UPDATE orvex_pcp.item_tabela_pcp SET pallet_distinto = 0, unidade_produzida_pallet = $1, "
          "quantidade_produzida_pallet = $2 WHERE id_item_tabela_pcp = 100102",
          {std::string(c.unidade), std::to_string(c.programado)});
    admin("UPDATE orvex_pcp.pallet SET situacao = 'C' WHERE id_pallet = 2");
    // Every closing and every storing of a pallet, as the server sees it.
    admin("CREATE TABLE public.pallet_evento (id_pallet bigint, evento text)");
    admin("CREATE FUNCTION public.registra_pallet() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$ "
          "BEGIN IF NEW.situacao = 'C' AND OLD.situacao IS DISTINCT FROM 'C' THEN "
          "INSERT INTO public.pallet_evento VALUES (NEW.id_pallet, 'fechado'); END IF; "
          "IF NEW.data_alocacao IS DISTINCT FROM OLD.data_alocacao THEN "
          "INSERT INTO public.pallet_evento VALUES (NEW.id_pallet, 'armazenado'); END IF; "
          "RETURN NEW; END $$");
    admin("CREATE TRIGGER registra_pallet AFTER UPDATE ON orvex_pcp.pallet FOR EACH ROW "
          "EXECUTE FUNCTION public.registra_pallet()");

    namespace pq = lots::pallet_queries;
    const char* const usuarios[estacoes] = {"supervisor", "operador", "supervisor", "operador"};
    std::mutex rotulosMutex;
    std::vector<long long> rotulados; // the pallets whose label some station printed
    std::vector<std::string> falhas(estacoes);
    std::vector<std::thread> estacao;
    for (int i = 0; i < estacoes; ++i)
        estacao.emplace_back([&, i] {
            try {
                const DemoUser usuario = demoUser(usuarios[i]);
                labels::LabelJobContext job;
                job.session = platform::db::Connection::open(
                    PrivateCluster::instance().userConnInfo(scratch.name(), usuario.name, usuario.password));
                const core::CurrentSessionScope sessao(job.session);
                const QString terminal = QString("ESTACAO-%1").arg(i + 1);
                // The station's refresh of its pallet, on this station's session: a full one is closed
                // (stored at the item's address first) and labelled by the station that finds it still
                // open under its lock; then the item's open pallet, opened when there is none. Returns
                // the pallet in use.
                const auto sql = [&](const char* texto, long long idPallet) {
                    platform::db::Query q(job.session);
                    q.add(QString::fromUtf8(texto));
                    if (idPallet != 0)
                        q.setParam("id_pallet", idPallet);
                    if (q.sql().join(' ').startsWith("SELECT"))
                        q.open();
                    else
                        q.exec();
                    return q;
                };
                const auto atualizaPallet = [&](long long emUso) {
                    platform::db::Query aberto(job.session);
                    pq::prepareOpenPallet(aberto);
                    aberto.setParam("id_item_tabela_pcp", 100102);
                    aberto.setParam("nome_terminal", terminal);
                    aberto.open();
                    if (!aberto.isEmpty() && aberto.field("SALDO").asFloat() <= 0 &&
                        aberto.field("QUANTIDADE_PRODUZIDA").asFloat() > 0) {
                        const long long cheio = aberto.field("ID_PALLET").asInteger();
                        sql("BEGIN", 0);
                        const char* const trava =
                            "SELECT situacao FROM orvex_pcp.pallet WHERE id_pallet = :id_pallet FOR UPDATE";
                        if (sql(trava, cheio).field("SITUACAO").asString() == "I") {
                            sql("SELECT orvex_pcp_pkg_pallet.alocar_pallet(:id_pallet, 1, 1)", cheio);
                            sql("UPDATE orvex_pcp.pallet SET situacao = 'C' WHERE id_pallet = :id_pallet",
                                cheio);
                            const std::lock_guard lock(rotulosMutex);
                            rotulados.push_back(cheio);
                        }
                        sql("COMMIT", 0);
                        aberto.close();
                        aberto.open();
                    }
                    if (aberto.isEmpty()) {
                        sql("INSERT INTO orvex_pcp.pallet (id_pallet, sequencial_produto, situacao, tipo, "
                            "id_item_tabela_pcp, origem, nome_terminal, codigo_almoxarifado) "
                            "SELECT nextval('orvex_pcp.sq_pallet'), 102, 'I', 'N', 100102, 'P', 'ESTACAO', 2 "
                            "ON CONFLICT (id_item_tabela_pcp, terminal_pallet_aberto) "
                            "WHERE situacao = 'I' AND origem = 'P' DO NOTHING",
                            0);
                        aberto.close();
                        aberto.open();
                    }
                    return aberto.isEmpty() ? emUso : aberto.field("ID_PALLET").asInteger();
                };
                long long pallet = 2;
                for (int n = 1; n <= caixasPorEstacao; ++n) {
                    pallet = atualizaPallet(pallet);
                    job.etiqueta = demoBoxJob({}, terminal);
                    job.etiqueta.idItemTabelaPcp = 100102;
                    job.etiqueta.sequencialProduto = 102;
                    job.etiqueta.codigoProduto = "1002";
                    job.etiqueta.pesoLiquido = c.pesoCaixa;
                    job.etiqueta.numeroCaixa = QString::number(880000000LL + (i + 1) * 1000 + n);
                    job.etiqueta.idPallet = pallet;
                    job.validouEtq = true;
                    try {
                        if (labels::recordLabel(job) != labels::RecordOutcome::recorded)
                            falhas[i] += "box " + std::to_string(n) + " not recorded; ";
                    } catch (const core::SilentAbort&) {
                        falhas[i] += "box " + std::to_string(n) + " refused: ";
                    }
                    if (!job.mensagemSincronizada.isEmpty())
                        falhas[i] += job.mensagemSincronizada.toStdString() + "; ";
                    job.mensagemSincronizada.clear();
                    // The station prints the label of each pallet its box closed.
                    const std::lock_guard lock(rotulosMutex);
                    rotulados.insert(rotulados.end(), job.etiqueta.palletsEncerrados.begin(),
                                     job.etiqueta.palletsEncerrados.end());
                }
                atualizaPallet(pallet);
            } catch (const std::exception& e) {
                falhas[i] += e.what();
            }
        });
    for (std::thread& t : estacao)
        t.join();
    for (int i = 0; i < estacoes; ++i)
        EXPECT_EQ(falhas[i], "") << "station " << i + 1;

    PgConnection leitor = scratch.connectAsAdmin();
    // Pallet, situation and boxes of every pallet of the race.
    const PgResult pallets = leitor.exec(
        "SELECT p.id_pallet, p.situacao, count(le.id_lote_entrada), p.id_endereco_almoxarifado "
        "FROM orvex_pcp.pallet p LEFT JOIN orvex_pcp.lote_entrada le ON le.id_pallet = p.id_pallet "
        "WHERE p.id_item_tabela_pcp = 100102 AND p.id_pallet > 2 GROUP BY p.id_pallet ORDER BY 1");
    const auto celula = [](const PgResult& r, int linha, int coluna) {
        return r.value(linha, coluna).value_or("null");
    };
    std::string tabela;
    std::map<long long, long long> caixasDoFechado;
    long long caixasNosPallets = 0;
    for (int r = 0; r < pallets.rows(); ++r) {
        const long long id = std::stoll(celula(pallets, r, 0));
        const long long caixas = std::stoll(celula(pallets, r, 2));
        tabela += celula(pallets, r, 0) + " " + celula(pallets, r, 1) + " " + celula(pallets, r, 2) + "\n";
        caixasNosPallets += caixas;
        if (celula(pallets, r, 1) == "C") {
            caixasDoFechado[id] = caixas;
            EXPECT_EQ(celula(pallets, r, 3), "1") << "pallet " << id << " stored at the item's address";
        } else {
            EXPECT_LT(caixas, c.caixasPorPallet) << "pallet " << id << " is full but open";
        }
    }
    RecordProperty("pallets", tabela);
    std::cout << "pallet situation boxes\n" << tabela;
    EXPECT_EQ(caixasNosPallets, estacoes * caixasPorEstacao);
    EXPECT_EQ(static_cast<long long>(caixasDoFechado.size()),
              estacoes * caixasPorEstacao / c.caixasPorPallet);
    for (const auto& [id, caixas] : caixasDoFechado)
        EXPECT_EQ(caixas, c.caixasPorPallet) << "pallet " << id;
    // Closed once, stored once, labelled once.
    const PgResult eventos = leitor.exec("SELECT evento, count(*), count(DISTINCT id_pallet) FROM "
                                         "public.pallet_evento GROUP BY evento ORDER BY 1");
    for (int r = 0; r < eventos.rows(); ++r)
        EXPECT_EQ(celula(eventos, r, 1), celula(eventos, r, 2)) << celula(eventos, r, 0) << " more than once";
    const std::set<long long> rotuladosUmaVez(rotulados.begin(), rotulados.end());
    EXPECT_EQ(rotulados.size(), rotuladosUmaVez.size()) << "a pallet labelled twice";
    std::set<long long> fechados;
    for (const auto& [id, caixas] : caixasDoFechado)
        fechados.insert(id);
    EXPECT_EQ(rotuladosUmaVez, fechados);
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedPallets,
                         testing::Values(SharedPalletCase{.why = "4 boxes",
                                                          .unidade = "C",
                                                          .programado = 4,
                                                          .pesoCaixa = 20.0,
                                                          .caixasPorPallet = 4},
                                         SharedPalletCase{.why = "100 kg, reached by the 4th box of 30 kg",
                                                          .unidade = "K",
                                                          .programado = 100,
                                                          .pesoCaixa = 30.0,
                                                          .caixasPorPallet = 4}));

} // namespace

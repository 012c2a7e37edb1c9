// The box record of a label, written by a station user (with only the station's grants) on a copy of
// the ERP, and read back by the administrator.

#include "core/silent_abort.h"
#include "core/texts.h"
#include "labels/box_record.h"
#include "labels/undo_journal.h"
#include "pg_test.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using labels::RecordOutcome;
using labels::TEtiqueta;
using labels::TLoteAbate;
using station::test::Param;
using station::test::ScratchDatabase;

namespace {

// A box of item 100101 (ACÉM, order 1001, line 1) as the station fills it for an accepted label.
TEtiqueta boxLabel(const QString& numeroCaixa) {
    // Every test starts from this label and overrides only what it is about, so the values here
    // are also the expected ones wherever a test sets nothing. Most numbers differ from each
    // other, so a value landing in the wrong column tends to show.
    TEtiqueta e;
    e.geraLoteEntrada = true;
    e.numeroCaixa = numeroCaixa;
    // The time of day matters: the box row must keep only the day, while the automatic production
    // row must keep 14:35:20.
    e.dataProducao = QDateTime(QDate(2026, 3, 14), QTime(14, 35, 20));
    e.dataValidade = QDateTime(QDate(2026, 6, 12), QTime(9, 1));
    // The last second of the day tells truncation from rounding: the stored date must stay on the
    // 15th and not move to the 16th.
    e.dataImpressa = QDateTime(QDate(2026, 3, 15), QTime(23, 59, 59));
    e.sequencialProduto = 101;
    e.pesoLiquido = 19.85;
    e.tipoMovimento = 10;
    e.especieMovimento = "PRD";
    e.idParametroLote = 3;
    e.qtdPC = 4;
    e.tipoEmbalagem = 1;
    // The total agrees with its two parts below: 0.08 for the packaging plus 1.0 for the box.
    e.tara = 1.08;
    e.reimpressao = 0;
    e.reprocessamento = 0;
    e.taraEmbalagem = 0.08;
    e.taraCaixa = 1.0;
    e.idTabelaPcp = 1001;
    e.idIdioma = 1;
    e.idItemTabelaPcp = 100101;
    // A plain QDate here, while the badge test puts a QDateTime in the same field, so code reading
    // it has to cope with both.
    e.dataAbate = QDate(2026, 3, 13);
    e.dataCongelamento = QVariant();
    e.sexo = QStringLiteral("M");
    e.codigoSif = "1234";
    e.idLocalProducao = 1;
    e.idLinhaProducao = 1;
    e.idOrdemVenda = 9001;
    e.idPallet = 2;
    e.nomeTerminal = "ESTACAO-TESTE";
    e.pesoPadraoReal = 20.0;
    e.idProcesso = 1;
    e.agruparProcesso = "QUARTOS";
    e.utilizaProcessoProducao = true;
    e.qtdeVara = 2;
    e.idRecipienteIndustrial = 1;
    e.taraTotalVara = 0.8;
    e.pesoRecipiente = 3.0;
    e.idRecepcaoOrigem = 77;
    // SetUp inserts the reception row with this id before any label is recorded. Changing one
    // number means changing the other.
    e.idRastreioOrigem = 88;
    e.codigoEmpresa = 1;
    return e;
}

// GoogleTest builds a new fixture for each test, so each gets its own scratch database object,
// connections and job. Labels are recorded through job.session under the station user's rights,
// and their effects are checked through admin, a separate connection. A check therefore sees only
// what the recording has committed, never what is still open in the station's transaction.
class BoxRecordTest : public testing::Test {
protected:
    void SetUp() override {
        admin.exec("INSERT INTO orvex_mat.recepcao_item_rastreado (id_recepcao_item_rastreado) VALUES (88)");
        // The label job works on this session only, so a grant missing from the station user makes
        // a test fail even though admin could do the same work.
        job.session = openStation();
    }

    core::Session openStation() const {
        // Each call opens a separate connection, which the test of simultaneous stations relies on
        // to get several backends at once.
        return platform::db::Connection::open(
            station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));
    }

    // Reads the id that recordLabel left in the job. It belongs to the last label recorded, so it
    // has to be taken before the next one replaces it; after a failed label the field is Null and
    // this gives 0.
    qlonglong boxId() const { return job.etiqueta.idLoteEntradaGerado.toLongLong(); }
    std::string boxIdText() const { return std::to_string(boxId()); }

    // One value read by the administrator; nullopt for Null or no row.
    std::optional<std::string> read(const std::string& sql, const std::vector<Param>& params = {}) {
        // Only the first column of the first row is looked at, so a query that may return several
        // rows has to aggregate or order them itself.
        const station::test::PgResult r = admin.exec(sql, params);
        if (r.rows() == 0)
            return std::nullopt;
        return r.value(0, 0);
    }
    long long count(const std::string& sql, const std::vector<Param>& params = {}) {
        // value() throws when the query gives Null or no row. A count(*) without grouping returns
        // one row with a number, so the helper is meant for that kind of query.
        return std::stoll(read(sql, params).value());
    }
    long long boxesNumbered(const std::string& numero) {
        return count("SELECT count(*) FROM orvex_pcp.lote_entrada WHERE numero_caixa = $1", {numero});
    }

    // The declaration order counts: admin is initialised from scratch, so scratch has to come
    // first. Members are destroyed in reverse, so the job and the admin connection go before the
    // database object they depend on.
    ScratchDatabase scratch;
    station::test::PgConnection admin = scratch.connectAsAdmin();
    station::test::DemoUser user = station::test::demoUser("supervisor");
    labels::LabelJobContext job;
};

// Compares the stored row column by column with the values of boxLabel, after checking that the
// job was handed the new box's id, by which the row is then found.
TEST_F(BoxRecordTest, RecordsTheBoxColumnsAsTheLabelGivesThem) {
    job.etiqueta = boxLabel("CX-COLUNAS");
    job.etiqueta.producao = 0; // the record step makes every recorded box count as produced
    ASSERT_EQ(labels::recordLabel(job), RecordOutcome::recorded);
    ASSERT_FALSE(job.etiqueta.idLoteEntradaGerado.isNull());
    // The job's own copy is changed as well as the row, so whatever uses the label after recording
    // sees producao as 1.
    EXPECT_EQ(job.etiqueta.producao, 1);

    const struct {
        // An SQL expression rather than just a column name: weights are wrapped in round(…, 3), so
        // that 19.85 is compared as "19.850" whatever scale the column has.
        const char* coluna;
        // Text because the query casts each column to text; nullopt stands for a stored Null, as
        // read() returns it.
        std::optional<std::string> valor;
    } colunas[] = {
        {"numero_caixa", "CX-COLUNAS"},
        {"data_producao", "2026-03-14 00:00:00"}, // truncated to the day
        {"sequencial_produto", "101"},
        {"round(peso, 3)", "19.850"},
        {"tipo_movimento", "10"},
        {"especie_movimento", "PRD"},
        {"id_parametro_lote", "3"},
        {"data_validade", "2026-06-12 00:00:00"},
        {"quantidade", "4"},
        {"tipo_embalagem", "1"},
        {"round(tara_total, 3)", "1.080"},
        {"reimpressao", "0"},
        {"producao", "1"},
        {"reprocessamento", "0"},
        {"round(tara_embalagem, 3)", "0.080"},
        {"round(tara_caixa, 3)", "1.000"},
        {"id_tabela_pcp", "1001"},
        {"id_idioma", "1"},
        {"id_item_tabela_pcp", "100101"},
        {"data_impressa", "2026-03-15 00:00:00"},
        {"data_abate", "2026-03-13 00:00:00"},
        {"id_lote_anterior", std::nullopt},
        {"data_congelamento", std::nullopt},
        {"sexo", "M"},
        {"codigo_sif", "1234"},
        {"id_local_producao", "1"},
        {"id_linha_producao", "1"},
        {"id_ordem_venda", "9001"},
        {"id_pallet", "2"},
        {"nome_terminal", "ESTACAO-TESTE"},
        {"round(peso_padrao_real, 3)", "20.000"},
        {"id_processo", "1"},
        {"agruparprocesso", "QUARTOS"},
        {"utiliza_processo_producao", "1"},
        {"qtde_vara", "2"},
        {"id_recipiente_industrial", "1"},
        {"round(tara_total_vara, 3)", "0.800"},
        {"round(peso_recipiente, 3)", "3.000"},
        {"id_recepcao_origem", "77"},
        {"id_rastreio_origem", "88"},
        {"usuario_criacao", "supervisor"},
    };
    // The expression is joined into the statement because a bound parameter can only carry a
    // value. The box id is a value and stays bound. The column is streamed into the failure text,
    // since one EXPECT serves the whole table.
    for (const auto& c : colunas)
        EXPECT_EQ(read(std::string("SELECT CAST(") + c.coluna +
                           " AS text) FROM orvex_pcp.lote_entrada "
                           "WHERE id_lote_entrada = $1",
                       {boxIdText()}),
                  c.valor)
            << c.coluna;
}

// Zero means "none" in these label fields, and the row must hold Null for it rather than a key or
// weight of 0.
TEST_F(BoxRecordTest, ZeroKeysAndWeightsAreStoredAsNull) {
    // Between them the two cases give each origin field once as zero and once as Null. One zero is
    // an integer and the other a double, so the conversion may not depend on the type held by the
    // QVariant.
    const struct {
        QVariant recepcao;
        QVariant rastreio;
    } casos[] = {{0, QVariant()}, {QVariant(), 0.0}};
    int n = 0;
    for (const auto& c : casos) {
        // Starts again from a full label, so nothing set for the first case carries into the
        // second, and gives each box its own number.
        job.etiqueta = boxLabel(QString("CX-NULOS-%1").arg(++n));
        job.etiqueta.pesoPadraoReal = 0;
        job.etiqueta.idProcesso = 0;
        job.etiqueta.idRecipienteIndustrial = 0;
        job.etiqueta.idRecepcaoOrigem = c.recepcao;
        job.etiqueta.idRastreioOrigem = c.rastreio;
        job.etiqueta.utilizaProcessoProducao = false;
        ASSERT_EQ(labels::recordLabel(job), RecordOutcome::recorded);
        const station::test::PgResult r =
            admin.exec("SELECT peso_padrao_real, id_processo, id_recipiente_industrial, id_recepcao_origem, "
                       "       id_rastreio_origem, utiliza_processo_producao "
                       "  FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = $1",
                       {boxIdText()});
        ASSERT_EQ(r.rows(), 1);
        for (const char* coluna : {"peso_padrao_real", "id_processo", "id_recipiente_industrial",
                                   "id_recepcao_origem", "id_rastreio_origem"})
            EXPECT_TRUE(r.isNull(0, coluna)) << coluna << " of case " << n;
        // A false flag is a value and not an absence: it is stored as 0, unlike the zero keys
        // above.
        EXPECT_EQ(r.text(0, "utiliza_processo_producao"), "0");
    }
}

// Covers the two side records of a box: the internal labels that were read get the box's id, and
// the pre-label gets an automatic production row pointing at the same box.
TEST_F(BoxRecordTest, LinksTheInternalLabelsReadAndThePreLabelsAutomaticProduction) {
    platform::db::Query internas(job.session);
    // The result column is named id through the alias, as in the other tests that hand such a
    // query to the label. The query is opened before recording, on the same session that records
    // the box.
    internas.add("SELECT id_etiqueta_interna AS id FROM orvex_pcp.etiqueta_interna");
    internas.add(" WHERE id_etiqueta_interna IN (3, 4) ORDER BY 1");
    internas.open();

    job.etiqueta = boxLabel("CX-PRE-ETIQUETA");
    // The label holds only a pointer, so the query has to stay alive until recordLabel returns. It
    // is set after boxLabel, because that assignment replaces the whole label.
    job.etiqueta.Q_EtiquetaInterna = &internas;
    job.etiqueta.geraProducaoAutomatica = true;
    job.etiqueta.PreEtiquetaID = 501;
    job.etiqueta.PreEtiquetasLeitura = "A1";
    job.etiqueta.PreEtiquetaQtdePecas = 12;
    // Differs from the 19.85 of boxLabel, and its half kilo shows that the conversion to grams
    // keeps the fraction.
    job.etiqueta.pesoLiquido = 20.5;
    ASSERT_EQ(labels::recordLabel(job), RecordOutcome::recorded);

    // Both internal labels of the query, 3 and 4, have to carry the new box's id, not just the
    // first one read.
    EXPECT_EQ(
        count("SELECT count(*) FROM orvex_pcp.etiqueta_interna WHERE id_lote_entrada = $1", {boxIdText()}),
        2);
    const station::test::PgResult a =
        admin.exec("SELECT * FROM orvex_pcp.producao_automatica WHERE id_pre_etiqueta = 501");
    ASSERT_EQ(a.rows(), 1);
    // The reading, the pieces and the net weight in grams joined by percent signs: A1, 12 and 20.5
    // * 1000 = 20500.
    EXPECT_EQ(a.text(0, "string_plc"), "A1%12%20500g");
    EXPECT_EQ(a.text(0, "id_lote_entrada"), boxIdText());
    EXPECT_EQ(a.text(0, "id_linha_producao"), "1");
    EXPECT_EQ(a.text(0, "id_tabela_pcp"), "1001");
    // This row keeps the full production time, although the box row made from the same field is
    // cut to midnight.
    EXPECT_EQ(a.text(0, "data_producao"), "2026-03-14 14:35:20");
    EXPECT_EQ(a.text(0, "mensagem_erro"), "Gerado Lote Entrada (Saída de Produção)");
    EXPECT_EQ(a.text(0, "usuario_criacao"), "supervisor");
    EXPECT_EQ(a.text(0, "origem_automatica"), "0");
}

// Follows the slaughter-lot list through three labels of one job: a refused one that keeps it, a
// recorded one that uses it up, and a next one that finds it empty.
TEST_F(BoxRecordTest, SlaughterLotEntriesOfOneLotEndAsOneLinkWithTheirSum) {
    job.etiqueta = boxLabel("CX-LOTES-1");
    job.etiqueta.atualizaLoteAbate = 1;
    // Pairs of lot and pieces. Lot 1 appears twice, with 3 and 2, and must end as a single link of
    // 5; lot 2 keeps its 1.
    job.etiqueta.listaLoteAbate = {{1, 3}, {2, 1}, {1, 2}};

    job.validouEtq = false; // a refused label writes nothing and leaves the list to the next one
    // The outcome is recorded for a refused label too, so the return value alone does not prove
    // that a box exists. The count on the next line does.
    EXPECT_EQ(labels::recordLabel(job), RecordOutcome::recorded);
    EXPECT_EQ(boxesNumbered("CX-LOTES-1"), 0);
    EXPECT_EQ(job.etiqueta.listaLoteAbate.size(), 3u);

    // The same label is now accepted, without filling the list again, so the links below come from
    // the list that the refused attempt left in place.
    job.validouEtq = true;
    ASSERT_EQ(labels::recordLabel(job), RecordOutcome::recorded);
    const station::test::PgResult links =
        admin.exec("SELECT id_lote_abate, quantidade_peca FROM orvex_pcp.lote_entrada_lote_abate "
                   " WHERE id_lote_entrada = $1 ORDER BY id_lote_abate",
                   {boxIdText()});
    ASSERT_EQ(links.rows(), 2);
    EXPECT_EQ(links.text(0, "id_lote_abate"), "1");
    EXPECT_EQ(links.text(0, "quantidade_peca"), "5");
    EXPECT_EQ(links.text(1, "id_lote_abate"), "2");
    EXPECT_EQ(links.text(1, "quantidade_peca"), "1");
    EXPECT_TRUE(job.etiqueta.listaLoteAbate.empty());

    // The job's next label finds the list consumed.
    job.etiqueta.numeroCaixa = "CX-LOTES-2";
    // atualizaLoteAbate is still set, so the absence of links comes from the emptied list and not
    // from the step being switched off.
    ASSERT_EQ(labels::recordLabel(job), RecordOutcome::recorded);
    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.lote_entrada_lote_abate WHERE id_lote_entrada = $1",
                    {boxIdText()}),
              0);
}

// Runs the choice of position through a table of occupied positions. All cases share one database
// and one job, so the loop restores both before each label.
TEST_F(BoxRecordTest, PlacesTheBoxOnThePositionTheShelfRulesChoose) {
    // Product 102 has shelves and B-2 with three positions each (ordem 1..3, ids growing with
    // ordem); loose shelf A-5 has two, and the demonstration's loose shelf B-1 three.
    admin.exec(
        "INSERT INTO orvex_pcp.prateleira (id_prateleira, sequencial_produto, corredor, numero_prateleira) "
        "VALUES (9001, 102, 'B', 2), (9002, 102, 'A', 3), (9003, 102, 'A', 1), (9004, NULL, 'A', 5)");
    // Position ids are the shelf id times 10 plus ordem: 90011 to 90013 on B-2, 90021 to 90023 on
    // A-3 and 90031 to 90033 on A-1. The loose shelf A-5 has 90041 and 90042. Shelf ids run
    // against the order of aisle and number, so choosing by id would give 90011 where the rule
    // wants 90031.
    admin.exec("INSERT INTO orvex_pcp.item_prateleira (id_item_prateleira, id_prateleira, nivel, ordem) "
               "SELECT p * 10 + o, p, 1, o FROM generate_series(9001, 9003) p, generate_series(1, 3) o "
               "UNION ALL SELECT 90040 + o, 9004, 1, o FROM generate_series(1, 2) o");
    const struct {
        // "P" asks for the shelves of the product and "A" for the loose ones, which belong to no
        // product.
        const char* tipo;
        // Positions taken before the label is recorded. With 90022 in use the highest ordem is 2,
        // so the box goes to ordem 3 of A-1, which is 90033. With 90031 and 90033 in use nothing
        // follows ordem 3, so the gap 90032 is filled. With A-1 wholly taken and 90021 in use, A-3
        // gives 90022.
        std::vector<int> ocupadas;
        std::optional<std::string> escolhida;
    } casos[] = {
        {"P", {}, "90031"},             // all empty: ordem 1 of the first shelf by aisle and number
        {"P", {90022}, "90033"},        // none full: the ordem after the highest in use
        {"P", {90031, 90033}, "90032"}, // A-1 full: the lowest free ordem of each shelf number
        {"P", {90031, 90032, 90033, 90021}, "90022"},
        {"A", {}, "90041"}, // loose shelves: A-5 before the demonstration's B-1
        {"P", {90011, 90012, 90013, 90021, 90022, 90023, 90031, 90032, 90033}, std::nullopt}, // all taken
        {"X", {}, std::nullopt}, // no shelf kind: no position
    };
    int n = 0;
    for (const auto& c : casos) {
        // Frees the positions made by this test, including the one taken by the previous case's
        // box. The demonstration's own positions have lower ids and are left alone.
        admin.exec(
            "UPDATE orvex_pcp.item_prateleira SET id_lote_entrada = NULL WHERE id_item_prateleira > 90000");
        // Each occupied position gets a different box id, counting up from 5001; the case with
        // nine positions uses 5001 to 5009.
        int caixa = 5001;
        for (int posicao : c.ocupadas)
            admin.exec(
                "UPDATE orvex_pcp.item_prateleira SET id_lote_entrada = $1 WHERE id_item_prateleira = $2",
                {std::to_string(caixa++), std::to_string(posicao)});

        job.etiqueta = boxLabel(QString("CX-PRATELEIRA-%1").arg(++n));
        // Product and item change together: 100102 is the item of product 102, the one that owns
        // the shelves.
        job.etiqueta.sequencialProduto = 102;
        job.etiqueta.idItemTabelaPcp = 100102;
        job.etiqueta.atualizaPrateleira = true;
        job.etiqueta.tipoPrateleira = QString::fromUtf8(c.tipo);
        // The job is reused, and the message of the case with full shelves would otherwise still
        // be there when the next case expects none.
        job.mensagemSincronizada.clear();
        ASSERT_EQ(labels::recordLabel(job), RecordOutcome::recorded) << "case " << n;
        // The box must exist in every case, including those where it gets no position.
        EXPECT_EQ(boxesNumbered(job.etiqueta.numeroCaixa.toStdString()), 1);
        // Looks the position up by the box's id, so nullopt means that no position at all points
        // at this box.
        EXPECT_EQ(read("SELECT CAST(id_item_prateleira AS text) FROM orvex_pcp.item_prateleira "
                       "WHERE id_lote_entrada = $1",
                       {boxIdText()}),
                  c.escolhida)
            << "case " << n;
        // Every position taken: the box is kept all the same, and the operator is told.
        const bool semPosicao = !c.escolhida && std::string(c.tipo) != "X";
        // Full shelves and kind "X" both leave the box without a position, but only full shelves
        // produce a message, since with "X" there was no shelf to look for.
        EXPECT_EQ(job.mensagemSincronizada,
                  semPosicao ? QString::fromUtf8("Prateleiras cheias!\rA caixa %1 foi gravada sem posição "
                                                 "na prateleira.")
                                   .arg(job.etiqueta.numeroCaixa)
                             : QString())
            << "case " << n;
    }
}

// Stations recording boxes of one shelf product at the same moment all see the same first free
// position. Each box still gets a position of its own: the sessions are held inside their label's
// transaction, just after taking their position, until all of them have got that far.
TEST_F(BoxRecordTest, BoxesRecordedAtTheSameMomentTakeDistinctShelfPositions) {
    // Two shelves of three positions, 90011 to 90013 and 90021 to 90023, leave room for all four
    // stations, so a box without a position cannot be put down to lack of space.
    admin.exec(
        "INSERT INTO orvex_pcp.prateleira (id_prateleira, sequencial_produto, corredor, numero_prateleira) "
        "VALUES (9001, 102, 'A', 1), (9002, 102, 'A', 2)");
    admin.exec("INSERT INTO orvex_pcp.item_prateleira (id_item_prateleira, id_prateleira, nivel, ordem) "
               "SELECT p * 10 + o, p, 1, o FROM generate_series(9001, 9002) p, generate_series(1, 3) o");
    // Waits for the shared form of the lock that the barrier holds exclusively, then gives it back
    // at once. Being shared, it does not make the stations queue behind one another once the
    // barrier opens. Advisory locks of this kind belong to the session and outlive the
    // transaction, hence the explicit unlock. The NULL returned has no effect in an AFTER trigger.
    admin.exec("CREATE FUNCTION public.espera_liberacao() RETURNS trigger LANGUAGE plpgsql "
               "SECURITY DEFINER AS $$ BEGIN PERFORM pg_advisory_lock_shared(8214); "
               "PERFORM pg_advisory_unlock_shared(8214); RETURN NULL; END $$");
    // AFTER UPDATE matters: the station already holds the row lock on its position when it stops
    // here, so another station wanting the same position has to wait for that transaction to end.
    admin.exec("CREATE TRIGGER espera_liberacao AFTER UPDATE ON orvex_pcp.item_prateleira "
               "FOR EACH ROW EXECUTE FUNCTION public.espera_liberacao()");
    // The barrier has a connection of its own, since an advisory lock taken this way can only be
    // released by the session that holds it. The admin connection stays free for the polling
    // below.
    station::test::PgConnection barreira = scratch.connectAsAdmin();
    barreira.exec("SELECT pg_advisory_lock(8214)");

    constexpr int estacoes = 4;
    // Sized before any thread starts, so the elements never move. Each thread touches only its own
    // job and its own outcome, which is why no mutex is needed.
    std::vector<labels::LabelJobContext> jobs(estacoes);
    std::vector<std::string> pids;
    std::vector<std::string> desfechos(estacoes);
    for (int i = 0; i < estacoes; ++i) {
        jobs[i].session = openStation();
        jobs[i].etiqueta = boxLabel(QString("CX-SIMULTANEA-%1").arg(i + 1));
        jobs[i].etiqueta.sequencialProduto = 102;
        jobs[i].etiqueta.idItemTabelaPcp = 100102;
        jobs[i].etiqueta.atualizaPrateleira = true;
        jobs[i].etiqueta.tipoPrateleira = "P";
        // The backend id is collected while the session is idle; once its thread runs, the main
        // thread leaves the session alone.
        pids.push_back(std::to_string(PQbackendPID(jobs[i].session->handle())));
    }
    std::vector<std::thread> trabalhos;
    // The index is captured by copy because the loop goes on changing it while the threads run;
    // the vectors are captured by reference.
    for (int i = 0; i < estacoes; ++i)
        trabalhos.emplace_back([&, i] {
            // An exception leaving a thread function would end the whole test program, so it is
            // turned into text and compared after the join.
            try {
                desfechos[i] = labels::recordLabel(jobs[i]) == RecordOutcome::recorded ? "recorded" : "shelf";
            } catch (const std::exception& e) {
                desfechos[i] = e.what();
            }
        });
    // Each station waits, either behind the barrier after taking its position or behind another
    // station's position.
    std::string lista = "{" + pids[0];
    // Builds a PostgreSQL array literal such as {11,12,13,14}, which lets one bound parameter
    // carry all the ids.
    for (int i = 1; i < estacoes; ++i)
        lista += "," + pids[i];
    lista += "}";
    long long esperando = 0;
    // Polls for at least a minute, 1200 rounds of 50 ms, and stops as soon as all four wait. The
    // wait type Lock covers both kinds of waiting here: the advisory lock of the barrier and the
    // row lock of another station's position.
    for (int i = 0; i < 1200 && esperando < estacoes; ++i) {
        esperando = count("SELECT count(*) FROM pg_stat_activity "
                          "WHERE pid = ANY(CAST($1 AS int[])) AND wait_event_type = 'Lock'",
                          {lista});
        if (esperando < estacoes)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Deliberately not an ASSERT: that would return with the threads still joinable, and
    // destroying a joinable std::thread ends the program. A failure here still has to reach the
    // release and the joins below.
    EXPECT_EQ(esperando, estacoes);
    barreira.exec("SELECT pg_advisory_unlock(8214)");
    // The joins come before any outcome or job is read, since until then the threads may still be
    // writing them.
    for (std::thread& t : trabalhos)
        t.join();

    for (int i = 0; i < estacoes; ++i) {
        EXPECT_EQ(desfechos[i], "recorded") << "station " << i + 1;
        EXPECT_EQ(jobs[i].mensagemSincronizada, QString()) << "station " << i + 1;
        // Exactly one position per station rules out both a box left without one and a box holding
        // two. A position taken over by another box would leave its first owner with zero.
        EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.item_prateleira WHERE id_lote_entrada = $1",
                        {std::to_string(jobs[i].etiqueta.idLoteEntradaGerado.toLongLong())}),
                  1)
            << "station " << i + 1;
    }
    // The rule's two positions of the first row, then the next row.
    EXPECT_EQ(read("SELECT string_agg(CAST(id_item_prateleira AS text), ',' ORDER BY id_item_prateleira) "
                   "FROM orvex_pcp.item_prateleira WHERE id_lote_entrada IS NOT NULL AND id_item_prateleira "
                   "> 90000"),
              "90011,90012,90021,90022");
}

// A failure while placing the box comes back as an outcome and not as an exception, but must undo
// the box and the automatic production row all the same.
TEST_F(BoxRecordTest, AShelfFailureRollsBackTheWholeLabelAndTellsTheOperatorWhy) {
    // Taking away the right to update this one column makes the server refuse the placement. Its
    // error text names the table, which the check on the message looks for.
    admin.exec("REVOKE UPDATE (id_lote_entrada) ON orvex_pcp.item_prateleira FROM orvex_user");
    job.etiqueta = boxLabel("CX-SEM-PRATELEIRA");
    job.etiqueta.atualizaPrateleira = true;
    job.etiqueta.tipoPrateleira = "A";
    // Gives the transaction a second row besides the box, so that the rollback is seen to cover
    // more than the box itself.
    job.etiqueta.geraProducaoAutomatica = true;
    job.etiqueta.PreEtiquetaID = 501;

    EXPECT_EQ(labels::recordLabel(job), RecordOutcome::shelfFailed);
    EXPECT_TRUE(job.etiqueta.idLoteEntradaGerado.isNull());
    EXPECT_TRUE(
        job.mensagemSincronizada.startsWith(QString::fromUtf8("Problemas ao gerar Etiqueta Testeira! \r")))
        << job.mensagemSincronizada.toStdString();
    EXPECT_TRUE(job.mensagemSincronizada.contains("item_prateleira"))
        << job.mensagemSincronizada.toStdString();
    EXPECT_EQ(job.tamanhoFonteMsg, 12);
    EXPECT_TRUE(job.disparaSomErro);
    EXPECT_EQ(boxesNumbered("CX-SEM-PRATELEIRA"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.producao_automatica WHERE id_pre_etiqueta = 501"), 0);
    // This row has to survive the rollback, so it cannot be part of the label's transaction. The
    // motive is "01-" and whatever follows the first carriage return of the message: for
    // "Problemas … \rX" it would be "01-X".
    EXPECT_EQ(
        read("SELECT motivo FROM orvex_pcp.cancelamento_impressao WHERE numero_caixa = 'CX-SEM-PRATELEIRA'"),
        "01-" + job.mensagemSincronizada.section(u'\r', 1).toStdString());
    // Neither an open nor a failed transaction may remain, or the next label on this session would
    // run inside it.
    EXPECT_EQ(PQtransactionStatus(job.session->handle()), PQTRANS_IDLE);
}

// The pallet named when the station prepared the job may have closed before the box is recorded (the
// job's own refresh closes a full pallet and opens the next): the box goes on its item's pallet open
// at that moment, and its label names that pallet.
TEST_F(BoxRecordTest, TheBoxGoesOnTheItemsPalletOpenWhenItIsRecorded) {
    // Item 100102 keeps a pallet per workstation: ESTACAO-DEMO's pallet 1 is closed, 2 is open.
    const struct {
        const char* terminal;
        // The pallet named when the job was prepared. In the first case the closed pallet 1 gives
        // way to the open pallet 2, in the second the named one is still open and stays, and in
        // the third nothing open belongs to the terminal, so the box is refused.
        int nomeado;
        std::optional<std::string> pallet; // nullopt: the box is refused
    } casos[] = {
        {"ESTACAO-DEMO", 1, "2"},
        {"ESTACAO-DEMO", 2, "2"},
        {"ESTACAO-2", 1, std::nullopt}, // another workstation's open pallet is not this one's
    };
    int n = 0;
    for (const auto& c : casos) {
        const QString numero = QString("CX-PALLET-%1").arg(++n);
        // The loop runs the same checks for every case; this adds the box number to any failure
        // message inside it.
        SCOPED_TRACE(numero.toStdString());
        job.etiqueta = boxLabel(numero);
        job.etiqueta.idItemTabelaPcp = 100102;
        job.etiqueta.sequencialProduto = 102;
        job.etiqueta.nomeTerminal = QString::fromUtf8(c.terminal);
        job.etiqueta.idPallet = c.nomeado;
        if (c.pallet) {
            ASSERT_EQ(labels::recordLabel(job), RecordOutcome::recorded);
            EXPECT_EQ(
                read("SELECT CAST(id_pallet AS text) FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = $1",
                     {boxIdText()}),
                c.pallet);
            // The job has to carry the same pallet as the row, because the label is printed from
            // the job.
            EXPECT_EQ(job.etiqueta.idPallet.toString().toStdString(), *c.pallet);
            continue;
        }
        // A refusal is thrown, unlike a shelf failure, which is returned as an outcome. The job
        // still carries the operator's message after the throw.
        EXPECT_THROW(labels::recordLabel(job), core::SilentAbort);
        EXPECT_EQ(boxesNumbered(numero.toStdString()), 0);
        EXPECT_TRUE(job.mensagemSincronizada.contains(QString::fromUtf8("O Pallet 1 não está aberto!")))
            << job.mensagemSincronizada.toStdString();
        // The drawn box is recorded as not kept, with the message as its motive.
        EXPECT_EQ(read("SELECT motivo || '|' || nome_terminal || '|' || usuario FROM "
                       "orvex_pcp.cancelamento_impressao "
                       "WHERE numero_caixa = $1",
                       {numero.toStdString()}),
                  "05-" + job.mensagemSincronizada.toStdString() + "|ESTACAO-2|supervisor");
    }
}

// Records a box that replaces box 5001, then undoes it. The undo has to reverse each effect on the
// old box without touching a booking that was there before.
TEST_F(BoxRecordTest, UndoAfterAFailedPrintRestoresTheReprocessedBoxAndDropsOnlyTodaysBooking) {
    // Dated yesterday and of the other direction, "E", so it can be told from the "S" booking that
    // the recording adds today.
    admin.exec(
        "INSERT INTO orvex_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, data_criacao, "
        "entrada_saida) VALUES (nextval('orvex_pcp.sq_conta_corrente_lote'), 5001, "
        "LOCALTIMESTAMP - interval '1 day', 'E')");
    job.etiqueta = boxLabel("CX-REPROCESSO");
    job.etiqueta.reprocessamento = 1;
    job.etiqueta.idLoteAnteriorRep = 5001;
    // Puts the box on a shelf so that the undo also has a position to free.
    job.etiqueta.atualizaPrateleira = true;
    job.etiqueta.tipoPrateleira = "A";
    ASSERT_EQ(labels::recordLabel(job), RecordOutcome::recorded);

    // Both flags of the old box go into one text, read as reprocessamento/cancelado: 1/1 while the
    // new box stands in for it, and 0/0 again after the undo.
    EXPECT_EQ(read("SELECT reprocessamento || '/' || cancelado FROM orvex_pcp.lote_entrada "
                   "WHERE id_lote_entrada = 5001"),
              "1/1");
    // The start of the server's day separates the booking just made from the one inserted above.
    const station::test::PgResult hoje =
        admin.exec("SELECT * FROM orvex_pcp.conta_corrente_lote WHERE id_lote_entrada = 5001 "
                   "AND data_criacao >= date_trunc('day', LOCALTIMESTAMP)");
    ASSERT_EQ(hoje.rows(), 1);
    EXPECT_EQ(hoje.text(0, "entrada_saida"), "S");
    EXPECT_EQ(hoje.text(0, "codigo_almoxarifado"), "2"); // the material's stock room
    EXPECT_EQ(hoje.text(0, "numero_caixa"), "000000001007");
    EXPECT_EQ(hoje.text(0, "id_documento"), "5001");
    EXPECT_EQ(hoje.text(0, "usuario_criacao"), "supervisor");
    // Proves that a position was taken; without this, finding none after the undo would prove
    // nothing.
    ASSERT_TRUE(read("SELECT id_item_prateleira FROM orvex_pcp.item_prateleira WHERE id_lote_entrada = $1",
                     {boxIdText()}));

    // Kept in a variable so that the checks after the undo do not depend on what it does to the id
    // in the job.
    const std::string caixa = boxIdText();
    labels::desfazerEtiqueta(job, QString::fromUtf8("04-Falha na impressão"));

    EXPECT_EQ(boxesNumbered("CX-REPROCESSO"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.item_prateleira WHERE id_lote_entrada = $1", {caixa}), 0);
    EXPECT_EQ(read("SELECT reprocessamento || '/' || cancelado FROM orvex_pcp.lote_entrada "
                   "WHERE id_lote_entrada = 5001"),
              "0/0");
    // Together with the next check: one booking is left, and it is yesterday's. The total alone
    // would also pass if the wrong one had been deleted.
    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.conta_corrente_lote WHERE id_lote_entrada = 5001"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.conta_corrente_lote WHERE id_lote_entrada = 5001 "
                    "AND data_criacao < date_trunc('day', LOCALTIMESTAMP)"),
              1);
    // Found by the id of a box that no longer exists, so the cancellation row keeps the number on
    // its own account.
    const station::test::PgResult cancelamento =
        admin.exec("SELECT * FROM orvex_pcp.cancelamento_impressao WHERE id_lote_entrada = $1", {caixa});
    ASSERT_EQ(cancelamento.rows(), 1);
    EXPECT_EQ(cancelamento.text(0, "motivo"), "04-Falha na impressão");
    EXPECT_EQ(cancelamento.text(0, "numero_caixa"), "CX-REPROCESSO");
    EXPECT_EQ(cancelamento.text(0, "usuario"), "supervisor");
    EXPECT_EQ(cancelamento.text(0, "nome_terminal"), "ESTACAO-TESTE");

    // The session keeps nothing of the undo: no setting of the old cancellation flag, no open transaction.
    const platform::db::Result ajuste = job.session->execute(
        "SELECT coalesce(current_setting('orvex_pcp_pkg_lote_entrada.v_cancelando_impressao', true), '')");
    // Asking with true gives Null instead of an error for a setting that was never made, and
    // coalesce turns it into an empty text. The check accepts both that and a cleared setting, and
    // refuses only a flag left at 1.
    EXPECT_NE(ajuste.text(0, 0), "1");
    EXPECT_EQ(PQtransactionStatus(job.session->handle()), PQTRANS_IDLE);
}

// Switches on the internal labels, automatic production, reprocessing and lot links together and
// makes the links fail, so that each of the other effects can be checked as undone.
TEST_F(BoxRecordTest, AFailedSlaughterLotLinkLeavesNothingOfTheBox) {
    platform::db::Query internas(job.session);
    internas.add(
        "SELECT id_etiqueta_interna AS id FROM orvex_pcp.etiqueta_interna WHERE id_etiqueta_interna = 5");
    internas.open();
    job.etiqueta = boxLabel("CX-LOTE-INEXISTENTE");
    job.etiqueta.Q_EtiquetaInterna = &internas;
    job.etiqueta.geraProducaoAutomatica = true;
    job.etiqueta.PreEtiquetaID = 501;
    job.etiqueta.reprocessamento = 1;
    job.etiqueta.idLoteAnteriorRep = 5001;
    job.etiqueta.atualizaLoteAbate = 1;
    // Lot 1 is valid and 987654 is not, so the failure comes from the second entry of the list.
    job.etiqueta.listaLoteAbate = {{1, 2}, {987654, 1}};

    EXPECT_THROW(labels::recordLabel(job), core::SilentAbort);

    EXPECT_TRUE(
        job.mensagemSincronizada.startsWith(QString::fromUtf8("Problemas ao gerar Etiqueta Testeira! \r")))
        << job.mensagemSincronizada.toStdString();
    EXPECT_TRUE(job.mensagemSincronizada.contains("lote_entrada_lote_abate"))
        << job.mensagemSincronizada.toStdString();
    EXPECT_EQ(job.tamanhoFonteMsg, 12);
    EXPECT_TRUE(job.disparaSomErro);
    EXPECT_TRUE(job.etiqueta.idLoteEntradaGerado.isNull());
    // A failed label uses up the list, whereas a refused one keeps it. The lots of this box
    // therefore cannot end up on the next.
    EXPECT_TRUE(job.etiqueta.listaLoteAbate.empty());

    EXPECT_EQ(boxesNumbered("CX-LOTE-INEXISTENTE"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.producao_automatica WHERE id_pre_etiqueta = 501"), 0);
    EXPECT_EQ(read("SELECT id_lote_entrada FROM orvex_pcp.etiqueta_interna WHERE id_etiqueta_interna = 5"),
              std::nullopt);
    EXPECT_EQ(read("SELECT reprocessamento || '/' || cancelado FROM orvex_pcp.lote_entrada "
                   "WHERE id_lote_entrada = 5001"),
              "0/0");
    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.conta_corrente_lote WHERE id_lote_entrada = 5001"), 0);
    // What stays is why the drawn box was not kept.
    const station::test::PgResult cancelamento = admin.exec("SELECT * FROM orvex_pcp.cancelamento_impressao");
    ASSERT_EQ(cancelamento.rows(), 1);
    // The whole message follows "06-" here, including its first line, which the "01-" motive of a
    // shelf failure leaves out.
    EXPECT_EQ(cancelamento.text(0, "motivo"), "06-" + job.mensagemSincronizada.toStdString());
    EXPECT_EQ(cancelamento.text(0, "numero_caixa"), "CX-LOTE-INEXISTENTE");
    EXPECT_EQ(cancelamento.text(0, "id_item_tabela_pcp"), "100101");
    EXPECT_EQ(cancelamento.text(0, "usuario"), "supervisor");

    // An undo after it has nothing of this label to undo: a booking of the reprocessed box made
    // today by someone else stays.
    admin.exec(
        "INSERT INTO orvex_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, data_criacao, "
        "entrada_saida) VALUES (nextval('orvex_pcp.sq_conta_corrente_lote'), 5001, LOCALTIMESTAMP, 'S')");
    // The test has not reset idLoteAnteriorRep, while the generated id is Null. An undo that went
    // by the old box alone would delete this booking.
    labels::desfazerEtiqueta(job, "05-teste");
    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.conta_corrente_lote WHERE id_lote_entrada = 5001"), 1);

    // The session is ready for the next label.
    job.etiqueta = boxLabel("CX-DEPOIS");
    // The same job and session are used on purpose, to show that the failure left neither in a
    // state that blocks a normal label.
    EXPECT_EQ(labels::recordLabel(job), RecordOutcome::recorded);
    EXPECT_EQ(boxesNumbered("CX-DEPOIS"), 1);
}

// Stops the recording at a known point with a table lock, ends its server process there, and
// checks both what the database kept and what the operator is told.
TEST_F(BoxRecordTest, ALostConnectionInTheMiddleOfTheLabelLeavesNothingOfTheBox) {
    platform::db::Query internas(job.session);
    internas.add(
        "SELECT id_etiqueta_interna AS id FROM orvex_pcp.etiqueta_interna WHERE id_etiqueta_interna = 6");
    internas.open();
    job.etiqueta = boxLabel("CX-CONEXAO-PERDIDA");
    job.etiqueta.Q_EtiquetaInterna = &internas;
    job.etiqueta.geraProducaoAutomatica = true;
    job.etiqueta.PreEtiquetaID = 501;
    job.etiqueta.atualizaLoteAbate = 1;
    job.etiqueta.listaLoteAbate = {{1, 2}};

    // The slaughter-lot links wait for this lock, after the box and its other rows were written.
    station::test::PgConnection bloqueio = scratch.connectAsAdmin();
    // A table lock lasts until its transaction ends, so it needs an explicit one to outlive the
    // statement.
    bloqueio.exec("BEGIN");
    // SHARE conflicts with the lock an INSERT takes, so the link rows have to wait, while plain
    // reads of the table still go through.
    bloqueio.exec("LOCK TABLE orvex_pcp.lote_entrada_lote_abate IN SHARE MODE");

    const std::string pid = std::to_string(PQbackendPID(job.session->handle()));
    std::string desfecho;
    // From here until the join, the job and its session belong to this thread; the main thread
    // watches it only through the server's activity view.
    std::thread trabalho([&] {
        try {
            labels::recordLabel(job);
            // Three results are kept apart: recorded, aborted by SilentAbort, or the text of some
            // other exception, so a wrong ending shows in the failure message.
            desfecho = "recorded";
        } catch (const core::SilentAbort&) {
            desfecho = "aborted";
        } catch (const std::exception& e) {
            desfecho = e.what();
        }
    });
    bool esperando = false;
    // Gives the recording at least 30 seconds, 600 rounds of 50 ms, to reach the lock. Ending the
    // process earlier would test a label that had not yet written its rows.
    for (int i = 0; i < 600 && !esperando; ++i) {
        esperando = count("SELECT count(*) FROM pg_stat_activity WHERE pid = $1 AND wait_event_type = 'Lock'",
                          {pid}) == 1;
        if (!esperando)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // An EXPECT, since the thread still has to be ended and joined even when it never reached the
    // lock.
    EXPECT_TRUE(esperando);
    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.lote_entrada WHERE numero_caixa = 'CX-CONEXAO-PERDIDA'"),
              0)
        << "the box is not visible before its transaction ends";
    // The server rolls back the transaction of a process it ends, and the client finds its
    // connection gone in the middle of the statement.
    admin.exec("SELECT pg_terminate_backend($1)", {pid});
    // Only after this may the outcome text and the job be read, since the thread writes both.
    trabalho.join();
    bloqueio.exec("ROLLBACK");

    EXPECT_EQ(desfecho, "aborted");
    // the operator reads the station's text for a lost connection; the refusal with libpq's text is kept
    EXPECT_EQ(job.mensagemSincronizada.toStdString(), core::connectionLostText().toStdString());
    // mensagemTecnica holds the refusal that the operator would have read in mensagemSincronizada
    // had the connection not been lost.
    EXPECT_TRUE(
        job.mensagemTecnica.startsWith(QString::fromUtf8("Problemas ao gerar Etiqueta Testeira! \r")));
    EXPECT_TRUE(job.etiqueta.idLoteEntradaGerado.isNull());
    EXPECT_EQ(boxesNumbered("CX-CONEXAO-PERDIDA"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.producao_automatica WHERE id_pre_etiqueta = 501"), 0);
    EXPECT_EQ(read("SELECT id_lote_entrada FROM orvex_pcp.etiqueta_interna WHERE id_etiqueta_interna = 6"),
              std::nullopt);
}

TEST_F(BoxRecordTest, MarksTheSlaughterRegistrationsOfTheBadge) {
    // Yesterday's registrations of company 1: 1 ('12340001', not printed) and 2 ('56780002', printed)
    // come with the demonstration; these differ from them in one thing each.
    admin.exec("INSERT INTO orvex_pec.registro_abate (id_registro_abate, codigo_empresa, cracha, data_abate, "
               "imprimiu, segunda_via) VALUES "
               "(91, 1, '12349999', date_trunc('day', LOCALTIMESTAMP) - interval '1 day', 0, 0), "
               "(92, 1, '12340001', date_trunc('day', LOCALTIMESTAMP) - interval '2 days', 0, 0), "
               "(93, 2, '12340001', date_trunc('day', LOCALTIMESTAMP) - interval '1 day', 0, 0), "
               "(94, 1, '1235', date_trunc('day', LOCALTIMESTAMP) - interval '1 day', 0, 0)");
    // Yesterday is asked of the server, because the rows are dated by its clock and time zone,
    // which may differ from those of the test program.
    const QDate ontem = QDate::fromString(
        QString::fromStdString(
            read("SELECT CAST(CAST(LOCALTIMESTAMP - interval '1 day' AS date) AS text)").value()),
        Qt::ISODate);
    // Gives each registration as id, colon, printed flag, second-copy flag and user, so
    // "2:11supervisor" means that 2 is printed and had a second copy by supervisor. A missing user
    // becomes "-", since joining a Null would drop the whole entry from the list.
    auto estado = [&] {
        return read("SELECT string_agg(id_registro_abate || ':' || imprimiu || segunda_via || "
                    "coalesce(usuario_segunda_via, '-'), ' ' ORDER BY id_registro_abate) "
                    "FROM orvex_pec.registro_abate WHERE id_registro_abate IN (1, 2, 91, 92, 93, 94)")
            .value();
    };
    const std::string inicial = "1:00- 2:10- 91:00- 92:00- 93:00- 94:00-";
    ASSERT_EQ(estado(), inicial);

    // Badge 12345 marks 1 and 91, whose badges share only the first four characters, 1234, with
    // it. It leaves 92 (another day), 93 (another company) and 94 (badge 1235) alone. With marca
    // off, or a badge of blanks, nothing changes.
    const struct {
        bool marca;
        const char* cracha;
        // A second copy marks only a registration already printed, as with 2; for 94, not yet
        // printed, it counts as the first print and records no user.
        bool segundaVia;
        const char* depois;
    } casos[] = {
        {true, "12345", false, "1:10- 2:10- 91:10- 92:00- 93:00- 94:00-"},
        {true, "5678", true, "1:00- 2:11supervisor 91:00- 92:00- 93:00- 94:00-"},
        {true, "1235", true, "1:00- 2:10- 91:00- 92:00- 93:00- 94:10-"}, // none printed: printed instead
        {false, "12345", false, "1:00- 2:10- 91:00- 92:00- 93:00- 94:00-"},
        {true, "   ", false, "1:00- 2:10- 91:00- 92:00- 93:00- 94:00-"},
    };
    for (const auto& c : casos) {
        // Puts back the state held in inicial, so that each case starts from it and not from the
        // marks of the one before.
        admin.exec("UPDATE orvex_pec.registro_abate SET imprimiu = CASE WHEN id_registro_abate = 2 THEN 1 "
                   "ELSE 0 END, "
                   "segunda_via = 0, usuario_segunda_via = NULL");
        TEtiqueta e = boxLabel("CX-ABATE");
        e.setaImpressaoClassificacaoFinalRastreabilidade = c.marca;
        e.cracha = QString::fromUtf8(c.cracha);
        e.seta2ViaImpressa = c.segundaVia;
        // The rows are dated at midnight, so a time of 10:30 matches them only if the comparison
        // goes by day.
        e.dataAbate = QDateTime(ontem, QTime(10, 30));
        e.codigoEmpresa = 1;
        labels::marcarRegistroAbate(job, e);
        EXPECT_EQ(estado(), c.depois) << c.cracha;
    }
}

} // namespace

namespace {

// The journal of boxes that could not be undone, in a folder of the test's own: what is written comes
// back whole (a motive with tabs and line breaks included, the newest entry of an id replacing the
// older), and against the server only the boxes still standing stay; the rest leave without a word.
TEST_F(BoxRecordTest, TheUndoJournalKeepsOnlyTheBoxesStillStanding) {
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The cfg folder does not exist yet in the new temporary folder, so the journal has to create
    // it as well as the file.
    labels::UndoJournal journal(folder.filePath("cfg/caixas_sem_etiqueta.txt"));
    EXPECT_TRUE(journal.boxes().empty());

    job.etiqueta = boxLabel("CX-DIARIO-1");
    ASSERT_EQ(labels::recordLabel(job), RecordOutcome::recorded);
    // Taken before the next label replaces the id in the job; the same goes for the two boxes
    // below.
    const qlonglong standing = boxId();
    job.etiqueta = boxLabel("CX-DIARIO-2");
    ASSERT_EQ(labels::recordLabel(job), RecordOutcome::recorded);
    const qlonglong reversed = boxId();
    // The box row stays but is marked as reversed, which is a different way of no longer standing
    // from the third box, whose row the undo removes.
    admin.exec("UPDATE orvex_pcp.lote_entrada SET estorno = 1 WHERE id_lote_entrada = $1",
               {std::to_string(reversed)});
    job.etiqueta = boxLabel("CX-DIARIO-3");
    ASSERT_EQ(labels::recordLabel(job), RecordOutcome::recorded);
    const qlonglong undone = boxId();
    labels::desfazerEtiqueta(job, "04-Falha na impressão");

    // A minute in the past, so that a journal putting in the current time by itself would be
    // noticed.
    const QDateTime hora = QDateTime::currentDateTime().addSecs(-60);
    // Holds a carriage return, a tab, a backslash and a line feed, the characters most likely to
    // break a text file with one entry per line.
    const QString motivo = QString::fromUtf8("03-Erro ao Imprimir Etiqueta.\r1 - Layout\tA\\B\nfim");
    journal.add({standing, "CX-DIARIO-1", "04-velho", hora, "supervisor"});
    journal.add({reversed, "CX-DIARIO-2", "04-Falha na impressão", hora, "supervisor"});
    journal.add({undone, "CX-DIARIO-3", "04-Falha na impressão", hora, "supervisor"});
    // An id with no box behind it, which has to leave the journal like the reversed and the undone
    // ones.
    journal.add({987654321, "CX-SUMIDA", "04-Falha na impressão", hora, "supervisor"});
    // The same id as the first entry with another motive: it replaces that entry and moves to the
    // end.
    journal.add({standing, "CX-DIARIO-1", motivo, hora, "supervisor"});

    const std::vector<labels::PendingBox> written = journal.boxes();
    // Five entries were added for four ids, so one was replaced. No server has been asked yet,
    // hence all four are still there.
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written.back().idLoteEntrada, standing);
    EXPECT_EQ(written.back().motivo, motivo);
    // Compared in whole seconds, so the journal is free to drop the milliseconds of the current
    // time.
    EXPECT_EQ(written.back().hora.toSecsSinceEpoch(), hora.toSecsSinceEpoch());
    EXPECT_EQ(written.back().usuario, "supervisor");
    EXPECT_EQ(QDir(folder.filePath("cfg")).entryList(QDir::Files), QStringList{"caixas_sem_etiqueta.txt"})
        << "written whole and put in place, nothing left beside it";

    // Checks the entries against the database: of the four, only the box that is neither reversed,
    // undone nor unknown remains.
    const std::vector<labels::PendingBox> pending = journal.pendingBoxes(job.session);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].numeroCaixa, "CX-DIARIO-1");
    // The file itself has shrunk too, so the boxes that dropped out will not be checked again next
    // time.
    ASSERT_EQ(journal.boxes().size(), 1u);
    EXPECT_EQ(labels::UndoJournal::operatorText(pending),
              QString::fromUtf8("A etiqueta da caixa CX-DIARIO-1 não foi impressa e a caixa não pôde ser "
                                "desfeita.\rImprima-a pela 2ª via ou faça o estorno da caixa."));
    // With nothing pending the text is empty, so a caller can tell from it that there is nothing
    // to show.
    EXPECT_TRUE(labels::UndoJournal::operatorText({}).isEmpty());
}

} // namespace

// The checks a label passes before it is recorded, run as a station operator (with only the station's
// grants) on a copy of the demonstration plant, with the plant's traceability data set up by the
// administrator. What counts is the verdict, every message the operator reads with its font size, and
// what the checks change in the database.

#include "demo_box_job.h"
#include "dialog_answerer.h"
#include "labels/label_validation.h"
#include "labels/label_worker.h"
#include "pg_test.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tcp_listener.h"
#include "widget_test.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using labels::LabelJobContext;
using labels::TEtiqueta;
using station::test::PgConnection;
using station::test::ScratchDatabase;

namespace {

// A message is the pair of text and font size. Both take part in every comparison, so a case fails
// when the right words come in the wrong size.
struct Mensagem {
    QString texto;
    int tamanhoFonte = 0;
    // The defaulted comparison goes member by member. It is what lets a whole
    // std::vector<Mensagem> be compared with EXPECT_EQ, which checks number, order, text and size
    // of the messages in one step.
    bool operator==(const Mensagem&) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup, so it has to live in the same
// namespace as Mensagem. The text is copied because QString::replace changes its object in place.
// A raw carriage return would send the terminal back to the start of the line and overwrite the
// failure output, so it is printed as the two characters \r.
std::ostream& operator<<(std::ostream& out, const Mensagem& m) {
    return out << "[" << m.tamanhoFonte << "] " << QString(m.texto).replace('\r', "\\r").toStdString();
}

// What the operator was shown, in order.
class Mensagens : public labels::JobMessages {
public:
    // The sound flag is checked here, for all messages at once, which is why it is no member of
    // Mensagem and no column of the case tables. EXPECT_TRUE does not leave the method, so a
    // message without the sound is still recorded and the later comparison still shows its text.
    void showMessage(const QString& texto, int tamanhoFonte, bool somErro) override {
        EXPECT_TRUE(somErro) << texto.toStdString();
        vistas.push_back({texto, tamanhoFonte});
    }
    // Messages pile up until valida() clears them. After several validations in one test, the list
    // therefore holds what the last one showed.
    std::vector<Mensagem> vistas;
};

// The plant's traceability on top of the demonstration data.
//
// Order 9100 (line 1, deboning, started) makes ACÉM (101, group 901) on item 910001 with 2 pieces per
// head. Group 901 takes its raw material from MEIA CARCAÇA (112, listed once) and QUARTO TRASEIRO (113,
// listed twice); its composition is group 902 (PICANHA 103, FRALDINHA 104) and the product PATINHO (105).
// Entry heads: op 9101 weighed 3 x 112 (3 heads) and 1 x 113 (2 heads), op 9102 4 x ALCATRA (120, not a
// listed raw material: 4 heads); op 9103 is on an offal line and does not count. 9 heads x 2 = 18 pieces.
// Boxes of the order: ACÉM 1 piece; CONTRAFILÉ (102, same group) 6 pieces on an item of factor 4, 1
// without item, 2 on an item of factor 0: 4.5 heads x 2 = 9 pieces; composition max(103: 3, 104: 2) plus
// 105: 1 = 4. Remaining for ACÉM: 18 - (1 + 9 + 4) = 4.
//
// Returns: ACÉM takes back piece type 7 (112 and 120); entered per op: 9101 30 kg, 9102 40 kg less 15 kg
// returned = 25 kg, 9103 10 kg. The largest balance is 30 kg.
//
// Order 9200 (line 2, offal, programmed today): carcasses of today's company-1 purchase with their
// registration count once per domestic destination ('D', two of them) for items without a sales order,
// once for items whose sales order goes to a traced destination.
const std::vector<std::string> kPlantaRastreada = {
    R"(INSERT INTO orvex_pcp.tabela_pcp (id_tabela_pcp, descricao, id_linha_producao, situacao, operacao,
                                      origem, prioridade, data_programacao) VALUES
         (9100, 'OP RASTREADA', 1, 'A', 'P', 'P', 9, date_trunc('day', LOCALTIMESTAMP)),
         (9200, 'OP MIÚDOS RASTREADA', 2, 'A', 'P', 'M', 9, date_trunc('day', LOCALTIMESTAMP)))",
    R"(INSERT INTO orvex_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp,
                                                      situacao, data_inicio) VALUES
         (9100, 9100, 'A', LOCALTIMESTAMP - interval '1 hour'))",
    R"(INSERT INTO orvex_ven.grupo_produto (id_grupo_produto, descricao) VALUES
         (901, 'DIANTEIRO'), (902, 'NOBRES'))",
    R"(UPDATE orvex_ven.produto SET id_grupo_produto = 901 WHERE sequencial_produto IN (101, 102))",
    R"(UPDATE orvex_ven.produto SET id_grupo_produto = 902 WHERE sequencial_produto IN (103, 104))",
    R"(UPDATE orvex_ven.produto SET id_tipo_peca = 7 WHERE sequencial_produto IN (112, 120))",
    R"(UPDATE orvex_ven.produto SET id_tipo_peca = 8 WHERE sequencial_produto = 113)",
    R"(INSERT INTO orvex_pcp.grupo_materia_prima (id_grupo_materia_prima, id_grupo_produto,
                                               sequencial_produto) VALUES
         (1, 901, 112), (2, 901, 113), (3, 901, 113))",
    R"(INSERT INTO orvex_pcp.familia_composicao_produto (id_familia_composicao_produto, id_grupo_produto,
                                                      id_grupo_composicao, sequencial_produto) VALUES
         (1, 901, 902, NULL), (2, 901, NULL, 105))",
    R"(INSERT INTO orvex_pec.destino_abate (id_destino_abate, descricao, tipo_destino, mercado_interno,
                                         modelo_rastreabilidade, classificacao) VALUES
         (9201, 'MERCADO INTERNO 2', 'D', 1, 'N', 'NR'),
         (9202, 'MERCADO INTERNO SEM TIPO', 'E', 1, 'N', 'NR'),
         (9203, 'RASTREADO SEM EXPORTAÇÃO', 'E', 0, 'B', 'NR'))",
    R"(INSERT INTO orvex_ven.ordem_venda (id_ordem_venda, codigo_cliente, id_destino_abate) VALUES
         (9203, 502, 9203))",
    R"(INSERT INTO orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,
                                           id_ordem_venda, quantidade_produzida,
                                           fator_rastreabilidade_desossa) VALUES
         (910001, 9100, 101, 'A', NULL, 0, 2), (910002, 9100, 102, 'A', NULL, 0, 4),
         (910003, 9100, 102, 'A', NULL, 0, 0), (910009, 9100, 101, 'A', NULL, 0, NULL),
         (920001, 9200, 109, 'A', NULL, 0, 1), (920002, 9200, 110, 'A', 9001, 0, 1),
         (920003, 9200, 111, 'A', 9203, 0, 1))",
    R"(INSERT INTO orvex_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_linha_producao) VALUES
         (9101, 9100, 1), (9102, 9100, 1), (9103, 9100, 2))",
    R"(INSERT INTO orvex_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto, peso)
       VALUES (9101, 9101, 112, 10), (9102, 9101, 112, 10), (9103, 9101, 112, 10), (9104, 9101, 113, 25),
              (9105, 9102, 120, 10), (9106, 9102, 120, 10), (9107, 9102, 120, 10), (9108, 9102, 120, 10),
              (9109, 9103, 112, 10))",
    R"(INSERT INTO orvex_pec.entrada_desossa_retorno (id_entrada_desossa_retorno, id_ordem_producao, peso)
       VALUES (9101, 9102, 10), (9102, 9102, 5))",
    R"(INSERT INTO orvex_pcp.parametros_produto_retorno (id_parametros_produto_retorno, id_parametros,
                                                      sequencial_produto, id_tipo_peca) VALUES
         (9101, 1, 101, 7))",
    R"(INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto,
                                        id_linha_producao, id_tabela_pcp, id_item_tabela_pcp, quantidade,
                                        peso) VALUES
         (9101, 'R1', 101, 1, 9100, 910001, 1, 20), (9102, 'R2', 102, 1, 9100, 910002, 6, 20),
         (9103, 'R3', 102, 1, 9100, NULL, 1, 20), (9104, 'R4', 102, 1, 9100, 910003, 2, 20),
         (9105, 'R5', 103, 1, 9100, NULL, 2, 20), (9106, 'R6', 103, 1, 9100, NULL, 1, 20),
         (9107, 'R7', 104, 1, 9100, NULL, 2, 20), (9108, 'R8', 105, 1, 9100, NULL, 1, 20))",
    R"(INSERT INTO orvex_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate) VALUES
         (9200, 1, date_trunc('day', LOCALTIMESTAMP)),
         (9201, 1, date_trunc('day', LOCALTIMESTAMP) - interval '1 day'),
         (9202, 2, date_trunc('day', LOCALTIMESTAMP)))",
    R"(INSERT INTO orvex_pec.lote_abate (id_lote_abate, numero_lote, sequencia, id_ordem_compra_gado) VALUES
         (9200, 9200, 1, 9200), (9201, 9201, 2, 9201), (9202, 9202, 3, 9202))",
    R"(INSERT INTO orvex_pec.registro_abate (id_registro_abate, codigo_empresa, cracha) VALUES
         (9200, 1, '92000001'))",
    R"(INSERT INTO orvex_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_registro_abate,
                                           id_item_tabela_pcp) VALUES
         (9201, 9200, 9200, 920001), (9202, 9200, 9200, 920001), (9203, 9200, NULL, 920001),
         (9204, 9201, 9200, 920001), (9205, 9202, 9200, 920001),
         (9206, 9200, 9200, 920002), (9207, 9200, 9200, 920002), (9208, 9200, 9200, 920002),
         (9209, 9200, 9200, 920003))",
};

// Traced reception items: 9300 in kilograms (written 'kg') with 100 kg received and 90 kg produced (a
// returned box and a box of no order do not count); 9301 in units, produced beyond what was received;
// 9302 left out of balances.
const std::vector<std::string> kRecepcoesRastreadas = {
    R"(INSERT INTO orvex_mat.recepcao_item_rastreado (id_recepcao_item_rastreado, id_ordemrecebimento,
                                                   data_recepcao, codigo_unidade_medida, ignorar_recepcao)
       VALUES (9300, 4711, TIMESTAMP '2026-03-02 08:30:00', 'kg', 0),
              (9301, 4712, TIMESTAMP '2026-03-03 00:00:00', 'UN', NULL),
              (9302, 4713, TIMESTAMP '2026-03-04 00:00:00', 'KG', 1))",
    R"(INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto,
                                        id_linha_producao, id_tabela_pcp, id_rastreio_origem,
                                        id_item_recepcao_produto, id_item_lote_devolucao, quantidade,
                                        peso) VALUES
         (9301, 'T1', 101, 1, NULL, 9300, 1, NULL, 1, 100),
         (9302, 'T2', 101, 1, 1001, 9300, NULL, NULL, 1, 60),
         (9303, 'T3', 101, 1, 1001, 9300, NULL, NULL, 1, 30),
         (9304, 'T4', 101, 1, 1001, 9300, NULL, 1, 1, 5),
         (9305, 'T5', 101, 1, NULL, 9300, NULL, NULL, 1, 7),
         (9306, 'T6', 101, 1, NULL, 9301, 1, NULL, 1, 5),
         (9307, 'T7', 101, 1, 1001, 9301, NULL, NULL, 1, 50),
         (9308, 'T8', 101, 1, NULL, 9302, 1, NULL, 1, 1))",
};

// Each test gets its own fixture object, and with it its own scratch database and operator
// session, so items closed or rows added by one test are not seen by another. Two connections
// matter here: admin prepares data and reads results, while job.session carries the operator's
// rights and runs the checks.
class LabelValidationTest : public testing::Test {
protected:
    void SetUp() override {
        // Both lists run as the administrator before the operator's session is opened. They write
        // to the same box table with separate id ranges (9101 to 9108 and 9301 to 9308); new rows
        // have to stay clear of both ranges.
        run(kPlantaRastreada);
        run(kRecepcoesRastreadas);
        job.session = platform::db::Connection::open(
            station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));
        // The company is selected on the session the checks use, before the first of them runs.
        // The expectations are written for company 1: its stock horizon of 3 days, and carcasses
        // that count only when their purchase belongs to it.
        job.session->execute("SELECT orvex_pkg_orvex.set_empresa(1)");
        job.mensagens = &mensagens;
        // Today comes from the database server and not from the test machine. The fixture rows are
        // dated with LOCALTIMESTAMP as well, so labels and rows agree on the day even when the two
        // clocks or time zones differ. The date is fetched as text in the form yyyy-MM-dd, which
        // Qt::ISODate reads.
        hoje =
            QDate::fromString(QString::fromStdString(admin
                                                         .scalar("SELECT CAST(CAST(LOCALTIMESTAMP AS date) "
                                                                 "AS text)")
                                                         .value()),
                              Qt::ISODate);
    }

    // Statements run strictly in list order, since later inserts name ids created by earlier ones,
    // such as the items of order 9100. They go through the administrator because the operator has
    // only the station's grants.
    void run(const std::vector<std::string>& statements) {
        for (const std::string& sql : statements)
            admin.exec(sql);
    }

    // A box of ACÉM (item 100101 of order 1001, lot 101) that passes every check it asks for.
    TEtiqueta caixa() const {
        // The empty first argument leaves the label without a printer address; validation alone
        // does not print. The cases below show what the box carries: it passes a weight range of
        // 20 to 20, so it weighs 20 kg, and it is refused both with a minimum of 5 pieces and with
        // a maximum of 3, so it holds 4.
        TEtiqueta e = station::test::demoBoxJob(QString(), "ESTACAO-VALIDA");
        e.validaTesteira = true;
        e.origemProcessoLinha = "D";
        e.operacaoProcessoTela = "PR";
        // The dates are counted from the server's today, so the label stays within its limits on
        // whatever day the tests run. Production is at 08:00 today and expiry 90 days later, far
        // from the limits that the date cases move to.
        e.dataProducao = QDateTime(hoje, QTime(8, 0));
        e.dataImpressa = e.dataProducao;
        e.dataValidade = QDateTime(hoje.addDays(90), QTime(0, 0));
        return e;
    }

    // Validates the label as the job's current one; returns the verdict.
    bool valida(const TEtiqueta& etiqueta) {
        // The job gets its own copy, so whatever validation changes in the job's label does not
        // reach the caller's. A test can go on altering its own label and validate it again.
        job.etiqueta = etiqueta;
        // The verdict lives in the job and survives from call to call. Setting it to true first
        // keeps a refusal of the previous label from being read as a refusal of this one.
        job.validouEtq = true;
        mensagens.vistas.clear();
        labels::validarEtiqueta(job);
        return job.validouEtq;
    }

    // The read goes through the administrator's connection, a different session from the one that
    // ran the checks. PostgreSQL does not show it uncommitted changes, so a status seen here has
    // really been committed. A null becomes the text <null>, which fails a comparison with A or C
    // readably instead of throwing.
    std::string situacaoItem(long long id) {
        return admin
            .scalar("SELECT situacao FROM orvex_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = $1",
                    {std::to_string(id)})
            .value_or("<null>");
    }

    // Day, month and year in the order the operator's messages print them, so expected texts can
    // be built from the server's date.
    static QString dia(const QDate& d) { return d.toString("dd/MM/yyyy"); }

    // The order of these members matters. admin is initialised from scratch, so scratch has to
    // come first. Destruction runs the other way round: job, with the operator's session and its
    // pointer to mensagens, goes before mensagens, and both connections are gone before the
    // scratch database is.
    ScratchDatabase scratch;
    PgConnection admin = scratch.connectAsAdmin();
    station::test::DemoUser user = station::test::demoUser("operador");
    Mensagens mensagens;
    LabelJobContext job;
    QDate hoje;
};

// The test is a table. Each row starts from the box that passes, changes the few fields that
// matter, and lists the exact messages expected. All rows share one database and one session, so a
// new row must not depend on something an earlier row left behind.
TEST_F(LabelValidationTest, EachCheckRefusesWithItsMessageAndFontSize) {
    struct Caso {
        const char* nome;
        // A std::function rather than a plain function pointer, because the date rows capture this
        // to reach hoje.
        std::function<void(TEtiqueta&)> altera;
        std::vector<Mensagem> esperadas; // none: the label passes
    };
    const QString limiteProducao = dia(hoje.addDays(3)); // company 1 allows 3 days ahead
    // Several limits are held from both sides by neighbouring rows, one just beyond the limit and
    // one exactly on it: weight range, stock horizon, expiry and traced balance. When a rule
    // moves, both rows of its pair need to move. The designated initialisers must follow the order
    // in which Caso declares its members.
    const std::vector<Caso> casos = {
        {.nome = "the demonstration box", .altera = [](TEtiqueta&) {}, .esperadas = {}},
        {.nome = "carcass line without factory code",
         .altera =
             [](TEtiqueta& e) {
                 // On a line of origin T the factory code is demanded when it is to be printed in
                 // the bar code. The row leaves the code as the demonstration box has it, and the
                 // line id 3 is set because the message ends with it.
                 e.origemProcessoLinha = "T";
                 e.imprimeCodigoFabricaCodBar = true;
                 e.idLinhaProducao = 3;
             },
         .esperadas =
             {{.texto = "É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! "
                        "Linha código => "
                        "3",
               .tamanhoFonte = 20}}},
        {.nome = "carcass line with its factory code",
         .altera =
             [](TEtiqueta& e) {
                 e.origemProcessoLinha = "T";
                 e.imprimeCodigoFabricaCodBar = true;
                 e.codigoFabricaCodBar = "7";
             },
         .esperadas = {}},
        {.nome = "unknown order",
         .altera = [](TEtiqueta& e) { e.idTabelaPcp = 999999; },
         .esperadas = {{.texto = "Ordem de Produção não informada!\rÉ necessário Informar!",
                        .tamanhoFonte = 24}}},
        {.nome = "no order",
         .altera = [](TEtiqueta& e) { e.idTabelaPcp = QVariant(); },
         .esperadas = {{.texto = "Ordem de Produção não informada!\rÉ necessário Informar!",
                        .tamanhoFonte = 24}}},
        {.nome = "unknown lot",
         .altera = [](TEtiqueta& e) { e.numeroLote = 999; },
         .esperadas = {{.texto = "Informe o Lote!", .tamanhoFonte = 35}}},
        {.nome = "blank product",
         .altera = [](TEtiqueta& e) { e.codigoProduto = "  "; },
         .esperadas = {{.texto = "Informe o Produto!", .tamanhoFonte = 35}}},
        {.nome = "no pieces",
         .altera = [](TEtiqueta& e) { e.qtdPC = 0; },
         .esperadas = {{.texto = "Informe a Quantidade de Peças!", .tamanhoFonte = 35}}},
        {.nome = "negative tare",
         .altera =
             [](TEtiqueta& e) {
                 // The tare is looked at only when validaTara is on. The row after this one gives
                 // the same tare of -0.1 without touching the switch and expects the label to
                 // pass.
                 e.validaTara = true;
                 e.tara = -0.1;
             },
         .esperadas = {{.texto = "Tara inválida, não pode ser negativa!", .tamanhoFonte = 30}}},
        {.nome = "negative tare not checked", .altera = [](TEtiqueta& e) { e.tara = -0.1; }, .esperadas = {}},
        {.nome = "zero weight",
         .altera =
             [](TEtiqueta& e) {
                 // The switch and the value go together here: validaPeso asks for the check, and a
                 // net weight of 0 is what it refuses.
                 e.validaPeso = true;
                 e.pesoLiquido = 0;
             },
         .esperadas = {{.texto = "Peso inválido!\rPeso 0(zerado)!", .tamanhoFonte = 30}}},
        {.nome = "too few pieces",
         .altera =
             [](TEtiqueta& e) {
                 // The box holds 4 pieces, so a minimum of 5 refuses it, and the message quotes
                 // the minimum rather than the count found. The next row does the same from above
                 // with a maximum of 3.
                 e.validaQtdMinima = true;
                 e.qtdPcMinima = 5;
             },
         .esperadas = {{.texto =
                            "Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: 5 )",
                        .tamanhoFonte = 20}}},
        {.nome = "too many pieces",
         .altera =
             [](TEtiqueta& e) {
                 e.validaQtdMaxima = true;
                 e.qtdPcMaxima = 3;
             },
         .esperadas =
             {{.texto = "Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: 3 )",
               .tamanhoFonte = 20}}},
        {.nome = "the first failing check is the only one told",
         .altera =
             [](TEtiqueta& e) {
                 // Three faults at once: unknown lot, no pieces and an expiry date long past. Only
                 // the lot is told, which fixes both the order of these checks and that they stop
                 // at the first refusal.
                 e.numeroLote = 999;
                 e.qtdPC = 0;
                 e.dataValidade = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
             },
         .esperadas = {{.texto = "Informe o Lote!", .tamanhoFonte = 35}}},
        {.nome = "paused item",
         .altera = [](TEtiqueta& e) { e.idItemTabelaPcp = 100106; },
         .esperadas = {{.texto = "Item em Pausa!", .tamanhoFonte = 35}}},
        {.nome = "concluded item",
         .altera =
             [](TEtiqueta& e) {
                 // Item and order are changed together, because 100801 belongs to order 1008.
                 // Order 1008 is also the one not yet started in later rows, but here the item's
                 // own status is what the operator is told.
                 e.idItemTabelaPcp = 100801;
                 e.idTabelaPcp = 1008;
             },
         .esperadas = {{.texto = "Item já concluído!", .tamanhoFonte = 35}}},
        {.nome = "production posted by hand",
         .altera =
             [](TEtiqueta& e) {
                 // This item gets its 5 produced units from the update before the loop. The order
                 // id is given as a floating-point value, and the message must still print it as
                 // 1002, without decimals.
                 e.idItemTabelaPcp = 100202;
                 e.idTabelaPcp = 1002.0;
             },
         .esperadas =
             {{.texto = "Operação não permitida! Já existe lançamento de produção manual para este produto "
                        "1001 e OP 1002 "
                        "!",
               .tamanhoFonte = 18}}},
        {.nome = "an item of another product is not looked at",
         .altera =
             [](TEtiqueta& e) {
                 // Item 100106 is the paused one from an earlier row. With product 1002 on the
                 // label, item and product no longer match, so the pause is not noticed and the
                 // label passes.
                 e.idItemTabelaPcp = 100106;
                 e.codigoProduto = "1002";
             },
         .esperadas = {}},
        {.nome = "no description in the label's language",
         .altera =
             [](TEtiqueta& e) {
                 e.validaIdiomaProduto = true;
                 e.idIdioma = 4;
             },
         .esperadas = {{.texto = "Idioma não cadastrado para o produto selecionado!", .tamanhoFonte = 20}}},
        {.nome = "no label language at all",
         .altera =
             [](TEtiqueta& e) {
                 // A null language is refused with the same message as language 4, for which the
                 // product has no description. It is not taken as permission to skip the check.
                 e.validaIdiomaProduto = true;
                 e.idIdioma = QVariant();
             },
         .esperadas = {{.texto = "Idioma não cadastrado para o produto selecionado!", .tamanhoFonte = 20}}},
        {.nome = "a description in the label's language",
         .altera =
             [](TEtiqueta& e) {
                 e.validaIdiomaProduto = true;
                 e.idIdioma = 3;
             },
         .esperadas = {}},
        {.nome = "weight above the range",
         .altera =
             [](TEtiqueta& e) {
                 // The box's 20 kg lies above 19.5. The message prints both limits with three
                 // decimals, so 14 appears as 14.000.
                 e.validaPesoMinimoMaximo = true;
                 e.pesoMinimo = 14;
                 e.pesoMaximo = 19.5;
             },
         .esperadas = {{.texto = "Peso inválido!\rDeve estar entre 14.000 Kg e 19.500 Kg",
                        .tamanhoFonte = 23}}},
        {.nome = "weight at the range's ends",
         .altera =
             [](TEtiqueta& e) {
                 // With both limits at 20 the 20 kg box passes, so the range includes its ends.
                 e.validaPesoMinimoMaximo = true;
                 e.pesoMinimo = 20;
                 e.pesoMaximo = 20;
             },
         .esperadas = {}},
        {.nome = "production date beyond the stock horizon",
         .altera =
             [this](TEtiqueta& e) {
                 // Four days ahead is one day beyond company 1's horizon of 3. The message names
                 // the refused date and the last allowed one, which is why limiteProducao is
                 // worked out before the table.
                 e.validarDataValidade = true;
                 e.dataProducao = QDateTime(hoje.addDays(4), QTime(0, 0));
             },
         .esperadas =
             {{.texto =
                   "Data de Produção(" + dia(hoje.addDays(4)) +
                   ") inválida!!\rA maior data possível setada nos parâmetros de Materiais (parâmetro \"Dias "
                   "Futuro Estoque\") é " +
                   limiteProducao +
                   ".\rAltere o parâmetro ou modifique a data de produção na Ordem de Produção.",
               .tamanhoFonte = 20}}},
        {.nome = "production date on the stock horizon's last day",
         .altera =
             [this](TEtiqueta& e) {
                 // The time is 23:00 on the last allowed day, and the label still passes. The
                 // horizon is therefore compared by day; a comparison with midnight of that day
                 // would refuse it.
                 e.validarDataValidade = true;
                 e.dataProducao = QDateTime(hoje.addDays(3), QTime(23, 0));
             },
         .esperadas = {}},
        {.nome = "expiry date today at midnight",
         .altera = [this](TEtiqueta& e) { e.dataValidade = QDateTime(hoje, QTime(0, 0)); },
         .esperadas = {{.texto = "Data de Validade(" + dia(hoje) + ") inválida!!", .tamanhoFonte = 20}}},
        {.nome = "expiry date tomorrow",
         .altera = [this](TEtiqueta& e) { e.dataValidade = QDateTime(hoje.addDays(1), QTime(0, 0)); },
         .esperadas = {}},
        {.nome = "deboning order not started",
         .altera =
             [](TEtiqueta& e) {
                 // The line of origin stays D, where the yield rules apply, and order 1008 has not
                 // been started. The next row uses the same order on a line of origin M and
                 // passes, even with producao set to 1.
                 e.utilizaRendimento = true;
                 e.idTabelaPcp = 1008;
             },
         .esperadas = {{.texto = "Ordem de Produção não Iniciada pelo Controle de Produção!",
                        .tamanhoFonte = 25}}},
        {.nome = "yield rules only on deboning lines",
         .altera =
             [](TEtiqueta& e) {
                 e.utilizaRendimento = true;
                 e.origemProcessoLinha = "M";
                 e.idTabelaPcp = 1008;
                 e.producao = 1;
             },
         .esperadas = {}},
        {.nome = "product without yield parameter",
         .altera =
             [](TEtiqueta& e) {
                 e.utilizaRendimento = true;
                 e.producao = 1;
                 e.codigoProduto = "1001";
             },
         .esperadas = {{.texto = "Rendimento ativado!!!\rProduto 1001 não possui \"parâmetro de rendimento\" "
                                 "cadastrado.\rProcesso "
                                 "abortado!",
                        .tamanhoFonte = 25}}},
        {.nome = "yield parameter asked only of production",
         .altera =
             [](TEtiqueta& e) {
                 // utilizaRendimento stays on and only producao differs from the row before, so
                 // the missing yield parameter no longer counts.
                 e.utilizaRendimento = true;
                 e.producao = 0;
             },
         .esperadas = {}},
        {.nome = "traced item with too little left",
         .altera = [](TEtiqueta& e) { e.idRastreioOrigem = 9300; },
         .esperadas = {{.texto =
                            "Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: 100.00 Kg, "
                            "Quantidade Produzida "
                            "90.00 Kg. Ordem de Recebimento 4711 de 02/03/2026 ID. Rastreio: 9300",
                        .tamanhoFonte = 18}}},
        {.nome = "traced item with exactly what is left",
         .altera =
             [](TEtiqueta& e) {
                 // Reception item 9300 has 100 kg received and 60 + 30 = 90 kg produced, which
                 // leaves 10. The 20 kg box of the previous row is refused, and exactly 10 kg is
                 // accepted.
                 e.idRastreioOrigem = 9300;
                 e.pesoLiquido = 10;
             },
         .esperadas = {}},
        {.nome = "traced item in units is never refused",
         .altera = [](TEtiqueta& e) { e.idRastreioOrigem = 9301; },
         .esperadas = {}},
        {.nome = "traced item left out of balances",
         .altera = [](TEtiqueta& e) { e.idRastreioOrigem = 9302; },
         .esperadas = {}},
        {.nome = "return beyond the traced balance",
         .altera =
             [](TEtiqueta& e) {
                 // For a return it is the return weight that is held against the traced balance:
                 // 11 kg against the 10 left. Order 9100 is used because it has been started and
                 // has 30 kg to give back, so neither of the other return checks adds a message.
                 e.idTabelaPcp = 9100;
                 e.etiquetaRetornoMateriaPrima = true;
                 e.pesoRetornoMateriaPrima = 11;
                 e.idRastreioOrigem = 9300;
             },
         .esperadas = {{.texto =
                            "Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: 100.00 Kg, "
                            "Quantidade Produzida "
                            "90.00 Kg. Ordem de Recebimento 4711 de 02/03/2026 ID. Rastreio: 9300",
                        .tamanhoFonte = 18}}},
        {.nome = "return within the traced and the return balance",
         .altera =
             [](TEtiqueta& e) {
                 e.idTabelaPcp = 9100;
                 e.etiquetaRetornoMateriaPrima = true;
                 e.pesoRetornoMateriaPrima = 10;
                 e.idRastreioOrigem = 9300;
             },
         .esperadas = {}},
        {.nome = "return to an order not started",
         .altera =
             [](TEtiqueta& e) {
                 // A return weight of 0 cannot exceed any return balance, so the order that was
                 // not started is the one thing left to refuse.
                 e.idTabelaPcp = 1008;
                 e.etiquetaRetornoMateriaPrima = true;
                 e.pesoRetornoMateriaPrima = 0;
             },
         .esperadas = {{.texto = "Ordem de Produção não Iniciada pelo Controle de Produção!",
                        .tamanhoFonte = 25}}},
        {.nome = "return beyond the return balance",
         .altera =
             [](TEtiqueta& e) {
                 // The message states the shortfall and not the balance: the largest balance of
                 // order 9100 is 30 kg, and 35 - 30 gives 5.000.
                 e.idTabelaPcp = 9100;
                 e.etiquetaRetornoMateriaPrima = true;
                 e.pesoRetornoMateriaPrima = 35;
             },
         .esperadas = {{.texto =
                            "Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é "
                            "necessário que "
                            "exista "
                            "ao menos 5.000Kg lançados na Entrada da Produção !",
                        .tamanhoFonte = 25}}},
        {.nome = "a large return shows its shortfall with thousands",
         .altera =
             [](TEtiqueta& e) {
                 // 1300.5 - 30 = 1270.5, printed as 1,270.500: a comma for thousands, a point for
                 // decimals and always three decimals.
                 e.idTabelaPcp = 9100;
                 e.etiquetaRetornoMateriaPrima = true;
                 e.pesoRetornoMateriaPrima = 1300.5;
             },
         .esperadas = {{.texto =
                            "Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é "
                            "necessário que "
                            "exista "
                            "ao menos 1,270.500Kg lançados na Entrada da Produção !",
                        .tamanhoFonte = 25}}},
        {.nome = "the return balance is told after another refusal",
         .altera =
             [](TEtiqueta& e) {
                 // The return balance is the exception to stopping at the first refusal. Zero
                 // pieces already refuse the label, yet the balance is still checked, and 31 - 30
                 // = 1.000 kg is told as a second message, after the first.
                 e.idTabelaPcp = 9100;
                 e.etiquetaRetornoMateriaPrima = true;
                 e.pesoRetornoMateriaPrima = 31;
                 e.qtdPC = 0;
             },
         .esperadas = {{.texto = "Informe a Quantidade de Peças!", .tamanhoFonte = 35},
                       {.texto =
                            "Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é "
                            "necessário que "
                            "exista "
                            "ao menos 1.000Kg lançados na Entrada da Produção !",
                        .tamanhoFonte = 25}}},
    };
    // These two updates prepare demonstration items for the rows on the paused item and on
    // production posted by hand. They have to run before the loop. The plain box uses item 100101,
    // so the other rows are not affected.
    admin.exec("UPDATE orvex_pcp.item_tabela_pcp SET situacao = 'P' WHERE id_item_tabela_pcp = 100106");
    admin.exec(
        "UPDATE orvex_pcp.item_tabela_pcp SET quantidade_produzida = 5 WHERE id_item_tabela_pcp = 100202");
    // Each round builds a fresh label, so the changes of one row do not leak into the next. The
    // checks are EXPECT and not ASSERT, so one failing row does not hide those after it, and the
    // row's name tells which one failed.
    for (const Caso& caso : casos) {
        TEtiqueta etiqueta = caixa();
        caso.altera(etiqueta);
        const bool aceita = valida(etiqueta);
        EXPECT_EQ(aceita, caso.esperadas.empty()) << caso.nome;
        EXPECT_EQ(mensagens.vistas, caso.esperadas) << caso.nome;
    }
}

// A carcass line keeps only its factory code check of the box checks; the date and balance checks after
// them still run.
TEST_F(LabelValidationTest, ACarcassLineSkipsTheBoxChecks) {
    // The label is given values that would refuse a box: no order, lot 0, no product, no pieces, a
    // tare of -1, weight 0 outside a range of 10 to 20, and an unknown language. The switches for
    // these checks are on, so it is the origin T, and not a switch left off, that lets the label
    // through.
    TEtiqueta etiqueta = caixa();
    etiqueta.origemProcessoLinha = "T";
    etiqueta.idTabelaPcp = QVariant();
    etiqueta.numeroLote = 0;
    etiqueta.codigoProduto.clear();
    etiqueta.qtdPC = 0;
    etiqueta.validaTara = true;
    etiqueta.tara = -1;
    etiqueta.validaPeso = true;
    etiqueta.pesoLiquido = 0;
    etiqueta.validaPesoMinimoMaximo = true;
    etiqueta.pesoMinimo = 10;
    etiqueta.pesoMaximo = 20;
    etiqueta.validaIdiomaProduto = true;
    etiqueta.idIdioma = 9;
    etiqueta.OrdemProducaoGenerica = true;
    EXPECT_TRUE(valida(etiqueta));
    EXPECT_TRUE(mensagens.vistas.empty());

    // Yesterday's expiry date refuses the same label. The list holds exactly one message, so the
    // box checks stay silent on a refused carcass label too.
    etiqueta.dataValidade = QDateTime(hoje.addDays(-1), QTime(12, 0));
    EXPECT_FALSE(valida(etiqueta));
    EXPECT_EQ(mensagens.vistas,
              (std::vector<Mensagem>{{"Data de Validade(" + dia(hoje.addDays(-1)) + ") inválida!!", 20}}));
}

// The query is called directly, without the rest of validation, but still on the operator's
// session, so the station's grants must be enough for all the tables it reads.
TEST_F(LabelValidationTest, RemainingPiecesCountTheRawMaterialThatEnteredTheOrder) {
    // For item 920001 two of five carcasses count: 9203 has no registration, 9204 belongs to
    // yesterday's purchase and 9205 to company 2. Twice 2 destinations gives 4. Item 920002 has a
    // sales order, so its three carcasses count once each.
    const struct {
        long long item;
        const char* produto;
        // No value and zero are different answers. No value means that nothing can be worked out,
        // as for an item without a factor or an unknown item; 0.0 means that the sum was made and
        // no piece is left.
        std::optional<double> restantes;
    } casos[] = {
        {.item = 910001,
         .produto = "1001",
         .restantes = 4.0}, // deboning weighings against the order's boxes (see kPlantaRastreada)
        {.item = 910009, .produto = "1001", .restantes = std::nullopt}, // no factor on the item
        {.item = 920001, .produto = "2001", .restantes = 4.0}, // 2 carcasses x 2 domestic destinations
        {.item = 920002,
         .produto = "2002",
         .restantes = 3.0}, // 3 carcasses of a sales order to a traced destination
        {.item = 920003, .produto = "2003", .restantes = 0.0}, // the sales order's destination is not traced
        {.item = 999999, .produto = "1001", .restantes = std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(labels::validation_queries::remainingPieces(job.session, c.produto, c.item), c.restantes)
            << c.item;
}

// Item 910001 has 4 pieces left. A label of 4 passes and one of 5 is refused, so the limit itself
// is still allowed.
TEST_F(LabelValidationTest, PiecesMayNotExceedTheRawMaterialThatEnteredTheOrder) {
    TEtiqueta etiqueta = caixa();
    etiqueta.validaPcPrdRastreabilidade = true;
    etiqueta.idTabelaPcp = 9100;
    etiqueta.idItemTabelaPcp = 910001;
    etiqueta.qtdPC = 4;
    EXPECT_TRUE(valida(etiqueta));

    etiqueta.qtdPC = 5;
    EXPECT_FALSE(valida(etiqueta));
    // The text keeps %1 for the pieces asked for, while the 4 left is fixed, because nothing in
    // this test records boxes and the remainder stays the same throughout.
    const QString excedeu = "Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (%1) "
                            "ultrapassou a quantidade restante possível(4) em Relação a Matéria Prima que "
                            "Entrou na Produção!";
    EXPECT_EQ(mensagens.vistas, (std::vector<Mensagem>{{excedeu.arg(5), 18}}));

    // A return compares its label count, one piece per label.
    etiqueta.etiquetaRetornoMateriaPrima = true;
    // 30 kg is exactly the return balance of order 9100, so that check stays silent and the pieces
    // alone decide. With qtdPC at 1, a comparison by pieces would accept both labels; the refusal
    // at 5 shows that qtdEtiquetas is what counts.
    etiqueta.pesoRetornoMateriaPrima = 30;
    etiqueta.qtdPC = 1;
    etiqueta.qtdEtiquetas = 4;
    EXPECT_TRUE(valida(etiqueta));
    etiqueta.qtdEtiquetas = 5;
    EXPECT_FALSE(valida(etiqueta));
    EXPECT_EQ(mensagens.vistas, (std::vector<Mensagem>{{excedeu.arg(5), 18}}));

    // Refused by the pieces, a return still tells its missing balance.
    etiqueta.pesoRetornoMateriaPrima = 32.25;
    EXPECT_FALSE(valida(etiqueta));
    // The pieces come first and the balance second: 32.25 - 30 = 2.25, shown as 2.250.
    EXPECT_EQ(mensagens.vistas,
              (std::vector<Mensagem>{{excedeu.arg(5), 18},
                                     {"Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta "
                                      "operação é necessário que exista ao menos 2.250Kg lançados na Entrada "
                                      "da Produção !",
                                      25}}));
}

// The item's programmed quantity is raised by its tolerance and counted in boxes for items in units: the
// label that goes beyond it closes the item, and is accepted unless it is a return.
TEST_F(LabelValidationTest, TheLabelBeyondTheProgrammedQuantityClosesTheItem) {
    // Weights with tolerance: 10 kg plus 10 percent is 11. One recorded box of 5 kg plus a label
    // of 6 makes 11 and fits; with 6.5 it makes 11.5 and closes the item. In units boxes are
    // counted and the weight plays no part: 10 recorded plus this one is 11, beyond 10.
    const struct {
        const char* nome;
        const char* unidade;
        double programada;
        double tolerancia;
        // With 0 boxes nothing has been recorded for the item, and the comparison is left out
        // altogether: a label of 500 kg passes on an item of 10 kg and leaves it open.
        int caixas;   // boxes recorded, 5 kg each
        double peso;  // the label's net weight
        // A return counts as a whole. By weight, 2 boxes of 5 kg plus 18 kg make 28, which fits in
        // 30 but not in 25. In units its 3 labels count as 3 boxes, and 8 + 3 = 11 goes beyond 10.
        bool retorno; // a return of 3 labels of 6 kg
        bool fecha;
        // Closing the item and refusing the label are separate results. An ordinary label that
        // closes its item brings no message; a return that closes it brings one and is refused.
        std::vector<Mensagem> esperadas;
    } casos[] = {
        {.nome = "the tenth box of ten in units",
         .unidade = "U",
         .programada = 10,
         .tolerancia = 0,
         .caixas = 9,
         .peso = 5,
         .retorno = false,
         .fecha = false,
         .esperadas = {}},
        {.nome = "the eleventh box of ten in units",
         .unidade = "U",
         .programada = 10,
         .tolerancia = 0,
         .caixas = 10,
         .peso = 5,
         .retorno = false,
         .fecha = true,
         .esperadas = {}},
        {.nome = "weight within the tolerance",
         .unidade = "KG",
         .programada = 10,
         .tolerancia = 10,
         .caixas = 1,
         .peso = 6,
         .retorno = false,
         .fecha = false,
         .esperadas = {}},
        {.nome = "weight beyond the tolerance",
         .unidade = "KG",
         .programada = 10,
         .tolerancia = 10,
         .caixas = 1,
         .peso = 6.5,
         .retorno = false,
         .fecha = true,
         .esperadas = {}},
        {.nome = "the first box is never compared",
         .unidade = "KG",
         .programada = 10,
         .tolerancia = 0,
         .caixas = 0,
         .peso = 500,
         .retorno = false,
         .fecha = false,
         .esperadas = {}},
        {.nome = "a return within the item",
         .unidade = "KG",
         .programada = 30,
         .tolerancia = 0,
         .caixas = 2,
         .peso = 5,
         .retorno = true,
         .fecha = false,
         .esperadas = {}},
        {.nome = "a return beyond the item",
         .unidade = "KG",
         .programada = 25,
         .tolerancia = 0,
         .caixas = 2,
         .peso = 5,
         .retorno = true,
         .fecha = true,
         .esperadas = {{"Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!", 35}}},
        {.nome = "a return of more boxes than the item in units",
         .unidade = "U",
         .programada = 10,
         .tolerancia = 0,
         .caixas = 8,
         .peso = 5,
         .retorno = true,
         .fecha = true,
         .esperadas = {{"Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!", 35}}},
    };
    // The counter is raised before use, so the first row works on item 930001. A separate item for
    // each row keeps recorded boxes and a closed status from reaching the next one.
    long long item = 930000;
    for (const auto& c : casos) {
        ++item;
        const std::string id = std::to_string(item);
        // The item starts open (status A) on the started order 9100. c.unidade is a const char*,
        // so it is compared with a std::string; comparing two plain literals would compare their
        // addresses.
        admin.exec(
            "INSERT INTO orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto,"
            "   situacao, quantidade_produzida, quantidade_produzir, tolerancia, tipo_unidade_medida)"
            " VALUES ($1, 9100, 101, 'A', 0, $2, $3, $4)",
            {id, std::to_string(c.programada), std::to_string(c.tolerancia),
             std::string(c.unidade == std::string("U") ? "U" : "P")});
        // One statement records all the boxes. generate_series(1, 0) yields no rows, which covers
        // the row without boxes. Box ids are the item id times 100 plus n, for example 93000101,
        // so the rows of this table do not collide as long as a row has fewer than 100 boxes.
        admin.exec("INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto,"
                   "   id_linha_producao, id_tabela_pcp, id_item_tabela_pcp, quantidade, peso)"
                   " SELECT $1::bigint * 100 + n, 'P' || n, 101, 1, 9100, $1::bigint, 1, 5"
                   "   FROM generate_series(1, $2::integer) n",
                   {id, std::to_string(c.caixas)});

        TEtiqueta etiqueta = caixa();
        etiqueta.OrdemProducaoGenerica = true;
        // The label's unit comes from the same column as the item's, so the two always agree: U
        // goes with U, and KG with an item of type P.
        etiqueta.unidadeMedidaProduto = c.unidade == std::string("U") ? "U" : "KG";
        etiqueta.idTabelaPcp = 9100;
        etiqueta.idItemTabelaPcp = item;
        etiqueta.pesoLiquido = c.peso;
        if (c.retorno) {
            // Three labels of 6 kg make the 18 kg of the return. The label's net weight stays at
            // 5, so adding that to the 10 kg recorded would give 15 and never close the item of 25
            // kg.
            etiqueta.etiquetaRetornoMateriaPrima = true;
            etiqueta.qtdEtiquetas = 3;
            etiqueta.pesoRetornoMateriaPrima = 18;
        }
        // Three results are compared: verdict, messages and the item's status. The status is read
        // from the other connection, so the closing has to be committed even when the label itself
        // is refused.
        EXPECT_EQ(valida(etiqueta), c.esperadas.empty()) << c.nome;
        EXPECT_EQ(mensagens.vistas, c.esperadas) << c.nome;
        EXPECT_EQ(situacaoItem(item), c.fecha ? "C" : "A") << c.nome;
    }
}

// The balance check is called directly, to see the figures it leaves in the record and not just
// the verdict drawn from them. The unit must come back as written in the table, in lower case.
TEST_F(LabelValidationTest, TheTracedBalanceFillsTheRecord) {
    labels::TRastreioOrigem rastreio;
    labels::verificarSaldoRastreio(job, rastreio, 9300);
    EXPECT_EQ(rastreio.idOrdemRecebimento, 4711);
    EXPECT_EQ(rastreio.dataRecebimento, QDateTime(QDate(2026, 3, 2), QTime(8, 30)));
    EXPECT_EQ(rastreio.idRastreioOrigem, 9300);
    EXPECT_DOUBLE_EQ(rastreio.pesoRecepcionado, 100);
    EXPECT_DOUBLE_EQ(rastreio.pesoProduzido, 90);
    EXPECT_DOUBLE_EQ(rastreio.saldoProduzir, 10);
    EXPECT_EQ(rastreio.unidadeMedida, "kg");

    // The record still holds the figures of 9300, so the zeros, the invalid date and the empty
    // unit show that the call clears what it finds. Were the old values left in place, a balance
    // of 10 kg would be applied to the wrong reception item.
    labels::verificarSaldoRastreio(job, rastreio, 9302); // left out of balances
    EXPECT_EQ(rastreio.idOrdemRecebimento, 0);
    EXPECT_FALSE(rastreio.dataRecebimento.isValid());
    EXPECT_EQ(rastreio.saldoProduzir, 0);
    EXPECT_TRUE(rastreio.unidadeMedida.isEmpty());
}

// What a failing statement means depends on the check: the pieces refuse silently, the order item and
// the traced balance refuse with the server's text, the order state and return balance of a return are
// passed over.
TEST_F(LabelValidationTest, DatabaseErrorsAreHandledCheckByCheck) {
    // The text abc in place of an id makes the server fail when it reads it as a number. With the
    // pieces check on, that check fails first and ends validation without a message; the item
    // check, which would report the same bad id, is not reached.
    TEtiqueta etiqueta = caixa();
    etiqueta.validaPcPrdRastreabilidade = true;
    etiqueta.idItemTabelaPcp = "abc";
    EXPECT_FALSE(valida(etiqueta));
    EXPECT_TRUE(mensagens.vistas.empty());

    // With the pieces check off, the same bad id reaches the order item check, which shows the
    // server's own text in size 12.
    etiqueta.validaPcPrdRastreabilidade = false;
    EXPECT_FALSE(valida(etiqueta));
    // An ASSERT, because the lines below read the first element, and reading it from an empty list
    // would be undefined behaviour.
    ASSERT_EQ(mensagens.vistas.size(), 1u);
    EXPECT_EQ(mensagens.vistas[0].tamanhoFonte, 12);
    // Only the quoted value is looked for, since the rest of the server's text depends on the
    // language the server is set to.
    EXPECT_TRUE(mensagens.vistas[0].texto.contains("\"abc\"")) << mensagens.vistas[0];

    // The label is built anew to get rid of the bad item id, while the session is the one on which
    // statements have just failed. It has to remain usable: in a transaction left aborted,
    // PostgreSQL would answer with another error that does not mention abc.
    etiqueta = caixa();
    etiqueta.idRastreioOrigem = "abc";
    EXPECT_FALSE(valida(etiqueta));
    ASSERT_EQ(mensagens.vistas.size(), 1u);
    EXPECT_EQ(mensagens.vistas[0].tamanhoFonte, 12);
    EXPECT_TRUE(mensagens.vistas[0].texto.contains("\"abc\"")) << mensagens.vistas[0];

    // The origin T skips the box checks, so the bad order id gets as far as the return checks.
    // There both failing statements are passed over, and even 50 kg, more than the 30 kg balance
    // of order 9100, is accepted in silence.
    etiqueta = caixa();
    etiqueta.origemProcessoLinha = "T";
    etiqueta.etiquetaRetornoMateriaPrima = true;
    etiqueta.pesoRetornoMateriaPrima = 50;
    etiqueta.idTabelaPcp = "abc";
    EXPECT_TRUE(valida(etiqueta));
    EXPECT_TRUE(mensagens.vistas.empty());
}

// Through the job: a return of 5 labels with 4 pieces left is refused at its first label, writes
// nothing and stops there.
TEST(LabelValidationJobTest, ARefusedReturnWritesNothingAndStopsTheJob) {
    // This test does not use the fixture, because the job is run as a whole and not handed a
    // session: the connection is opened through the platform's Database object. The reception data
    // is not loaded, as this label names no traced item.
    ScratchDatabase scratch;
    PgConnection admin = scratch.connectAsAdmin();
    for (const std::string& sql : kPlantaRastreada)
        admin.exec(sql);
    const station::test::DemoUser user = station::test::demoUser("operador");
    platform::db::Database database{QStringLiteral("Data_Base")};
    database.open(
        station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));
    // The company has to be selected before the job is created, just as the fixture does it on its
    // own session.
    platform::db::Query empresa;
    empresa.add("SELECT orvex_pkg_orvex.set_empresa(1)");
    empresa.exec();
    // The answerer has to exist before the job starts, since it collects in seen what the job
    // shows, and the checks at the end read from it.
    station::test::DialogAnswerer answerer;
    // The plant data already contains boxes, so the test compares the count before and after
    // instead of expecting an empty table.
    const std::string caixasAntes = admin.scalar("SELECT count(*) FROM orvex_pcp.lote_entrada").value();

    station::test::Listener off; // a printer that is off, on a port of this test's own
    off.close();
    TEtiqueta etiqueta = station::test::demoBoxJob(off.address(), "ESTACAO-RETORNO");
    etiqueta.validaTesteira = true;
    etiqueta.validaPcPrdRastreabilidade = true;
    etiqueta.idTabelaPcp = 9100;
    etiqueta.idItemTabelaPcp = 910001;
    // Five labels of one piece and 5 kg each make 25 kg. That is within the return balance of 30
    // kg, so the refusal can come only from the pieces: 5 labels against 4 left.
    etiqueta.etiquetaRetornoMateriaPrima = true;
    etiqueta.qtdEtiquetas = 5;
    etiqueta.qtdeEtiquetaRetorno = 5;
    etiqueta.qtdPC = 1;
    etiqueta.pesoLiquido = 5;
    etiqueta.pesoRetornoMateriaPrima = 25;
    const auto job = labels::TGeraEtiquetaTesteira::CriarEtq(etiqueta, false);
    // An ASSERT, so that a job which has not finished in time ends the test here and WaitFor is
    // not left waiting for it. WaitFor then makes sure the job has ended before its context is
    // read.
    ASSERT_TRUE(station::test::waitUntil([&] { return job->processoTerminado(); }, 30000));
    job->WaitFor();

    EXPECT_FALSE(job->context().validouEtq);
    // One round was begun and no second one. The counters of that first label are already taken
    // off although it was refused: 25 - 5 = 20 kg and 5 - 1 = 4 labels.
    EXPECT_EQ(job->context().etiqueta.iteracaoEtiquetas, 1);
    EXPECT_DOUBLE_EQ(job->context().etiqueta.pesoRetornoMateriaPrima, 20);
    EXPECT_DOUBLE_EQ(job->context().etiqueta.qtdeEtiquetaRetorno, 4);
    EXPECT_EQ(admin.scalar("SELECT count(*) FROM orvex_pcp.lote_entrada").value(), caixasAntes);
    // Exactly one message for the whole job: the four labels left are not tried, so the refusal is
    // not repeated for them. It is an ASSERT because the first entry is read next.
    ASSERT_EQ(answerer.seen.size(), 1) << answerer.seen.join('\n').toStdString();
    EXPECT_TRUE(answerer.seen[0].startsWith("message: Rastreabilidade Ativada para esta OP!"))
        << answerer.seen[0].toStdString();
    // The message quotes the 5 labels of the whole return, not the 4 that qtdeEtiquetaRetorno
    // holds by the end.
    EXPECT_TRUE(answerer.seen[0].contains("informada (5)")) << answerer.seen[0].toStdString();
}

} // namespace

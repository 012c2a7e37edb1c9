// Label layouts printed from a job against the demonstration layouts in a private database, as a
// station user: old-style registers written to the print file (or built in memory for Unicode fields),
// new-style templates filled per resolution, and every message of a layout that cannot print.
// The printer outputs are replaced by recorders, so each test sees the exact bytes a printer would get;
// the last tests print through the real outputs to a file and to the printer sink.

#include "core/settings.h"
#include "core/silent_abort.h"
#include "labels/label_layout.h"
#include "labels/print_folder.h"
#include "pg_test.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/printer/windows1252.h"
#include "printer_sink_process.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace labels;
using station::test::demoUser;
using station::test::PgConnection;
using station::test::PgResult;
using station::test::PrinterSinkProcess;
using station::test::PrivateCluster;
using station::test::ScratchDatabase;

namespace {

// A message exactly as the job passed it on, so a test can compare `fonte` and `som` as well as
// the text; the refusals below come with 20 or 9.
struct Mensagem {
    QString texto;
    int fonte;
    bool som;
};

// Stands in for the operator's screen: nothing is displayed, and messages pile up in the order
// they were shown. The list never empties itself, so tests that check several cases on one job
// clear `lista` between them; otherwise the size checks would count earlier messages.
class Mensagens : public JobMessages {
public:
    void showMessage(const QString& texto, int fonte, bool som) override {
        lista.push_back({texto, fonte, som});
    }
    std::vector<Mensagem> lista;
};

// What reached each printer output.
struct Impressora {
    // One file handed to the port or to the spooler. The content is read during the call because
    // the print file does not outlive the print: TearDown expects its folder to be empty. `porta`
    // holds the printer name when `spool` is true.
    struct Arquivo {
        QString porta;
        QByteArray bytes;
        bool spool;
    };
    std::vector<Arquivo> arquivos;
    QStringList textos;
    QStringList portasTexto;
    // Makes each output fail in its own manner: the port returns true, the spooler returns a
    // nonzero code, and the text output throws.
    bool falhar = false;
    // The print folder, and whether it held a file when a text was sent.
    QString pasta;
    // Grows in step with `textos` and `portasTexto`, so the same index describes the same text in
    // all three.
    std::vector<bool> pastaVaziaAoEnviar;

    // The returned functions capture `this`, so the recorder must stay alive and in place for as
    // long as the LayoutOutput is used.
    LayoutOutput saida() {
        LayoutOutput s;
        // A file that cannot be opened is recorded as a visible marker. Empty bytes would look
        // like a label without content, while the marker names the cause in the failed comparison.
        const auto ler = [](const QString& caminho) {
            QFile f(caminho);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
        };
        // The return value means failure here: false is a successful print. The file is recorded
        // before that, so an attempt that fails is still counted in `arquivos`.
        s.imprimirPorta = [this, ler](LabelJobContext&, const QString& arquivo, const QString& porta) {
            arquivos.push_back({porta, ler(arquivo), false});
            return falhar;
        };
        // Result 0 is success and a nonzero one is failure, the opposite reading of a bool that
        // means "printed".
        s.imprimirSpool = [this, ler](LabelJobContext&, const QString& arquivo, const QString& impressora) {
            arquivos.push_back({impressora, ler(arquivo), true});
            return falhar ? 5 : 0;
        };
        // Throws before anything is recorded, so unlike the two file outputs a failed text leaves
        // no trace in the lists.
        s.enviarTextoPorta = [this](const QString& texto, const QString& porta) {
            if (falhar)
                throw std::runtime_error("Problemas ao abrir conexão com a porta " + porta.toStdString() +
                                         " da impressora !");
            textos.append(texto);
            portasTexto.append(porta);
            // The folder is listed at the moment of sending, not at the end of the test, since a
            // file could be written and removed again by then.
            pastaVaziaAoEnviar.push_back(QDir(pasta).entryList(QDir::Files).isEmpty());
        };
        return s;
    }
};

// The bytes of a print file with these lines: each one in Windows-1252 and closed by CR LF, the
// last included. An empty first line therefore counts: {"", "^XA"} gives "\r\n^XA\r\n".
QByteArray arquivoDe(const QStringList& linhas) {
    QByteArray bytes;
    for (const QString& linha : linhas)
        bytes += platform::printer::encodeWindows1252(linha) + "\r\n";
    return bytes;
}

// Gives each test its own scratch database, runtime folder and recorders. The order of the members
// matters: `scratch` is built before the connections that need its name, and `job`, declared last,
// is destroyed first, while the database and the `mensagens` object it points to still exist.
class LabelLayoutTest : public testing::Test {
protected:
    // Sets up the workstation's environment first, then the database session and a job that is
    // ready to print one demonstration box. The environment belongs to the whole process, so the
    // previous values are kept for TearDown.
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        savedClient = qgetenv("ClientName");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qputenv("ClientName", "ESTACAO-DEMO");

        const auto user = demoUser("supervisor");
        // The job prints with the rights of a station login. The admin connection stays apart from
        // it, for preparing data and checking results.
        job.session = platform::db::Connection::open(
            PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));
        job.session->execute("SELECT orvex.set_nls_parameters()");
        // The session's company; ParametersThatTheDatabaseAnswers expects EMPRESA_CONECTADA to
        // give this same 1.
        job.session->execute("SELECT orvex_pkg_orvex.set_empresa(1)");
        job.mensagens = &mensagens;
        job.etiqueta.numeroCaixa = "000000001007";
        job.etiqueta.portaImpressora = runtime.path() + "/impressora.prn";
        // Language 2 is also the one whose `produto_pcp` description
        // NewStyleUnicodeMarkerAndTheLabelLanguage looks for on the label.
        job.etiqueta.idIdioma = qlonglong(2);
        // Fixed dates, so that a test can state the printed text literally: 15/12/2026 and, for
        // the expiry, 14/01/2027.
        job.etiqueta.dataProducao = QDateTime(QDate(2026, 12, 15), QTime(0, 0));
        job.etiqueta.dataValidade = QDateTime(QDate(2027, 1, 14), QTime(0, 0));
        impressora.pasta = runtime.path() + "/label-station/print";
    }
    void TearDown() override {
        // Whatever happened, no print file stays behind.
        EXPECT_TRUE(QDir(runtime.path() + "/label-station/print").isEmpty());
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qputenv("ClientName", savedClient);
    }

    // Puts the layout's number into the job field that `secundaria` selects and prints through the
    // recorders. The job is kept between calls: a later call in the same test sees the number,
    // flags and queries the earlier ones left in it.
    bool imprimir(double layout, bool secundaria = false) {
        if (secundaria)
            job.etiqueta.idLayoutImpressaoSecundaria = layout;
        else
            job.etiqueta.idLayoutImpressao = layout;
        return imprimirLayout(job, secundaria, impressora.saida());
    }

    QStringList textosDasMensagens() const {
        QStringList textos;
        for (const auto& m : mensagens.lista)
            textos.append(m.texto);
        return textos;
    }

    // Reads one value as text through the admin connection. A null comes back as "", which is why
    // the checks on `data_utilizacao` compare with "" to prove that a date was stored.
    std::string valor(const std::string& sql) { return admin.scalar(sql).value_or(""); }

    QTemporaryDir runtime;
    QByteArray savedRuntime, savedClient;
    ScratchDatabase scratch;
    // A second session, separate from the job's, so it sees the job's changes only once they are
    // committed.
    PgConnection admin = scratch.connectAsAdmin();
    Mensagens mensagens;
    Impressora impressora;
    LabelJobContext job;
};

// The lines layout 3 makes for a demonstration box, from the box's own columns.
QStringList linhasDoLayout3(PgConnection& admin, const std::string& caixa) {
    // The expected values are computed straight from the tables, not with the layout's own query,
    // so an error in that query cannot hide in the expectation. The replace() turns the point into
    // the label's decimal comma: a weight of 20 becomes "20,000". The box's own SIF code goes
    // before the company's, and the LEFT JOIN keeps a box that has no lot.
    const auto r = admin.exec(R"SQL(
        SELECT e.razao_social, coalesce(le.codigo_sif, e.sif, '') AS sif, p.codigo_produto, p.descricao,
               CAST(pl.numero_lote AS text) AS lote, CAST(le.quantidade AS text) AS quantidade,
               replace(to_char(le.peso, 'FM99990D000'), '.', ',') AS peso,
               replace(to_char(coalesce(le.tara_total, 0), 'FM99990D000'), '.', ',') AS tara,
               to_char(le.data_producao, 'DD/MM/YYYY') AS producao, to_char(le.data_validade, 'DD/MM/YYYY') AS validade
          FROM orvex_pcp.lote_entrada le
          JOIN orvex_ven.produto p ON p.sequencial_produto = le.sequencial_produto
          JOIN orvex_pcp.linha_producao lp ON lp.id_linha_producao = le.id_linha_producao
          JOIN orvex_fis.empresa e ON e.codigo_empresa = lp.codigo_empresa
          LEFT JOIN orvex_pcp.parametro_lote pl ON pl.id_parametro_lote = le.id_parametro_lote
         WHERE le.numero_caixa = $1)SQL",
                              {caixa});
    // A null column becomes empty text, which is what the label shows for it.
    const auto v = [&](const char* coluna) {
        return QString::fromStdString(r.value(0, coluna).value_or(""));
    };
    // A null number prints nothing, not even its padding.
    const QString lote = v("lote").isEmpty() ? QString() : v("lote").leftJustified(11, ' ', true);
    // The label starts with an empty line, so the print file begins with a bare line end.
    // leftJustified with `true` both pads and cuts, so the columns keep their width: "1001" takes
    // 8 places with four blanks behind it, and a ninth character would be dropped.
    return {"",
            "^XA",
            "^CI27^PW800^LL600^LH0,0",
            "^FO20,20^A0N,28,28^FD" + v("razao_social") + " - SIF " + v("sif") + "^FS",
            "^FO20,60^A0N,40,40^FB760,2,0,L^FD" + v("descricao") + "^FS",
            QString::fromUtf8("^FO20,150^A0N,26,26^FDCód. ") +
                v("codigo_produto").leftJustified(8, ' ', true) + "Lote " + lote +
                QString::fromUtf8("Peças ") + v("quantidade").leftJustified(5, ' ', true) + "^FS",
            QString::fromUtf8("^FO20,200^A0N,26,26^FDProdução: ") + v("producao") +
                "   Validade: " + v("validade") + "^FS",
            "^FO20,250^A0N,60,60^FD" + v("peso") + " kg^FS",
            "^FO450,265^A0N,26,26^FDTara: " + v("tara") + " kg^FS",
            "^FO20,340^BY2,3,80^BCN,80,Y,N,N^FD" + QString::fromStdString(caixa) + "^FS",
            "^PQ1",
            "^XZ"};
}

// Prints one job twice, first to the port and then through the spooler. The byte comparison covers
// the order of the registers, the encoding and the line ends at once, because the expected file is
// built line by line.
TEST_F(LabelLayoutTest, OldStyleRegistersGoToThePrintFileInTheLayoutsOrder) {
    EXPECT_TRUE(imprimir(3));
    EXPECT_TRUE(job.etiquetaImpressa);
    EXPECT_TRUE(mensagens.lista.empty()) << textosDasMensagens().join('|').toStdString();
    ASSERT_EQ(impressora.arquivos.size(), 1u);
    EXPECT_FALSE(impressora.arquivos[0].spool);
    EXPECT_EQ(impressora.arquivos[0].porta, job.etiqueta.portaImpressora);
    EXPECT_EQ(impressora.arquivos[0].bytes, arquivoDe(linhasDoLayout3(admin, "000000001007")));
    EXPECT_TRUE(impressora.textos.isEmpty());
    // The layout's use is recorded.
    EXPECT_NE(valor("SELECT CAST(data_utilizacao AS text) FROM orvex_ven.layout_exp WHERE id_layout_exp = 3"),
              "");

    // Through the spooler the same file goes unchanged.
    job.etiqueta.usaSpoolImpressora = true;
    EXPECT_TRUE(imprimir(3));
    ASSERT_EQ(impressora.arquivos.size(), 2u);
    EXPECT_TRUE(impressora.arquivos[1].spool);
    // The port set in SetUp is not passed to the spooler as a printer name; this job names no
    // spool printer, so the name arrives empty.
    EXPECT_EQ(impressora.arquivos[1].porta, "");
    EXPECT_EQ(impressora.arquivos[1].bytes, impressora.arquivos[0].bytes);
}

// `sqlFixaImpressao` takes the place of the layout's stored query, so the test widens a copy of
// that query to two boxes. The whole block of lines is expected once per row in a single file,
// leading empty line included.
TEST_F(LabelLayoutTest, AQueryOfTwoRowsWritesTheLinesOfEachRow) {
    QString sql =
        QString::fromStdString(valor("SELECT sql FROM orvex_ven.layout_exp WHERE id_layout_exp = 3"));
    const QString where = "WHERE le.numero_caixa = :NUMERO_CAIXA";
    // QString::replace does nothing when the text is not found. Without this check a reworded
    // layout query would print one box, and the failure would look like a fault in the printing of
    // rows.
    ASSERT_TRUE(sql.contains(where));
    // The ORDER BY fixes which box comes first; the byte comparison depends on that order.
    job.etiqueta.sqlFixaImpressao = sql.replace(
        where, "WHERE le.numero_caixa IN (:NUMERO_CAIXA, '000000004007') ORDER BY le.numero_caixa");
    EXPECT_TRUE(imprimir(3));
    ASSERT_EQ(impressora.arquivos.size(), 1u);
    EXPECT_EQ(impressora.arquivos[0].bytes,
              arquivoDe(linhasDoLayout3(admin, "000000001007") + linhasDoLayout3(admin, "000000004007")));
}

// `^` and `~` start ZPL commands, so inside a value each is expected as a blank: 'A^XZ' prints "A
// XZ", 'S~JR' prints "S JR" and box "12^34" prints "12 34". The numbers arrive as bigint, integer,
// numeric and double precision, so each of these types goes through the formatting.
TEST_F(LabelLayoutTest, NumberPicturesDatesAndValuesThatCannotChangeTheCommands) {
    // Every kind of column the layout's fields read, values with ZPL command characters among them.
    job.etiqueta.sqlFixaImpressao =
        "SELECT 'A^XZ' AS \"EMPRESA\", 'S~JR' AS \"SIF\", 'Descrição' AS \"DESCRICAO\", 'P1' AS "
        "\"CODIGO_PRODUTO\",\n"
        "       CAST(7 AS bigint) AS \"LOTE\", 4 AS \"QUANTIDADE\", CAST(:PESO AS numeric) AS \"PESO\",\n"
        "       CAST(0.25 AS double precision) AS \"TARA\", CAST(:DATA_PRODUCAO AS timestamp) AS "
        "\"DATA_PRODUCAO\",\n"
        "       CAST(:DATA_VALIDADE AS timestamp) AS \"DATA_VALIDADE\", CAST(:NUMERO_CAIXA AS text) AS "
        "\"NUMERO_CAIXA\"";
    // Reaches the query as :PESO and must come out with three decimals and a comma, "12,500".
    job.etiqueta.pesoLiquido = 12.5;
    job.etiqueta.numeroCaixa = "12^34";
    EXPECT_TRUE(imprimir(3));
    EXPECT_TRUE(mensagens.lista.empty()) << textosDasMensagens().join('|').toStdString();
    ASSERT_EQ(impressora.arquivos.size(), 1u);
    // The padded fields show their widths here: "P1" fills 8 places, "7" fills 11 and "4" fills 5,
    // blanks included.
    EXPECT_EQ(
        impressora.arquivos[0].bytes,
        arquivoDe({"", "^XA", "^CI27^PW800^LL600^LH0,0", "^FO20,20^A0N,28,28^FDA XZ - SIF S JR^FS",
                   QString::fromUtf8("^FO20,60^A0N,40,40^FB760,2,0,L^FDDescrição^FS"),
                   QString::fromUtf8("^FO20,150^A0N,26,26^FDCód. P1      Lote 7          Peças 4    ^FS"),
                   QString::fromUtf8("^FO20,200^A0N,26,26^FDProdução: 15/12/2026   Validade: 14/01/2027^FS"),
                   "^FO20,250^A0N,60,60^FD12,500 kg^FS", "^FO450,265^A0N,26,26^FDTara: 0,250 kg^FS",
                   "^FO20,340^BY2,3,80^BCN,80,Y,N,N^FD12 34^FS", "^PQ1", "^XZ"}));
}

// Layout 5 has a Unicode field, which Windows-1252 could not carry in a print file. The whole
// label is therefore made as one text and handed to the text output, and neither file output is
// called.
TEST_F(LabelLayoutTest, AUnicodeFieldBuildsTheWholeLabelInMemory) {
    job.etiqueta.usaSpoolImpressora = true; // ignored: the text goes to the port
    EXPECT_TRUE(imprimir(5));
    EXPECT_TRUE(job.etiquetaImpressa);
    EXPECT_FALSE(job.Impressaodll);
    EXPECT_TRUE(impressora.arquivos.empty());
    ASSERT_EQ(impressora.textos.size(), 1);
    EXPECT_TRUE(impressora.pastaVaziaAoEnviar[0]); // nothing on disk
    EXPECT_EQ(impressora.portasTexto[0], job.etiqueta.portaImpressora);
    const QString descricao =
        QString::fromStdString(valor("SELECT p.descricao FROM orvex_pcp.lote_entrada le JOIN "
                                     "orvex_ven.produto p USING (sequencial_produto) "
                                     "WHERE le.numero_caixa = '000000001007'"));
    ASSERT_FALSE(descricao.isEmpty());
    // The pieces follow one another without line ends, and the label declares ^CI28 where layout 3
    // declares ^CI27.
    const QString& texto = impressora.textos[0];
    EXPECT_TRUE(texto.startsWith("^XA^CI28^PW800^LL600^LH0,0^FO20,20^A0N,28,28^FD")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("^FO20,60^A0N,40,40^FB760,2,0,L^FD" + descricao + "^FS"))
        << texto.toStdString();
    EXPECT_TRUE(texto.endsWith("^FO20,340^BY2,3,80^BCN,80,Y,N,N^FD000000001007^FS^PQ1^XZ"))
        << texto.toStdString();
}

// The cases share one job and run in order, each setting only what differs from the one before.
// `falhar` is never reset here, so the output failure has to stay the last case.
TEST_F(LabelLayoutTest, OldStyleFailuresShowTheirMessagesAndPrintNothing) {
    // An inactive layout.
    EXPECT_FALSE(imprimir(6));
    EXPECT_FALSE(job.etiquetaImpressa);
    const QString inativo = "O Layout Informado(6) encontra-se inativo! Por favor, verifique!";
    // An inactive layout gives two messages: the refusal itself with `fonte` 20, then the general
    // error with `fonte` 9, which names the layout and repeats the refusal's text at its end.
    ASSERT_EQ(mensagens.lista.size(), 2u);
    EXPECT_EQ(mensagens.lista[0].texto, inativo);
    EXPECT_EQ(mensagens.lista[0].fonte, 20);
    EXPECT_TRUE(mensagens.lista[0].som);
    EXPECT_EQ(mensagens.lista[1].texto,
              QString::fromUtf8("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r"
                                "6 - CAIXA INDUSTRIALIZADOS (INATIVO)!\r\r") +
                  inativo);
    EXPECT_EQ(mensagens.lista[1].fonte, 9);
    EXPECT_TRUE(mensagens.lista[1].som);

    // A query without rows.
    mensagens.lista.clear();
    // A box number for which the query finds no row. The message lists the bound parameters with
    // their values and count, here just NUMERO_CAIXA, so the operator can see what was searched
    // for.
    job.etiqueta.numeroCaixa = "000000999999";
    EXPECT_FALSE(imprimir(3));
    ASSERT_EQ(mensagens.lista.size(), 1u);
    EXPECT_EQ(mensagens.lista[0].texto,
              QString::fromUtf8("Etiqueta não impressa, faça a pesagem novamente.Layout (3) ! Parametros: "
                                "NUMERO_CAIXA = 000000999999\rTotal parametros: 1"));
    EXPECT_EQ(mensagens.lista[0].fonte, 20);

    // A label query with a parameter the old style does not bind fails to build.
    mensagens.lista.clear();
    job.etiqueta.sqlFixaImpressao = "SELECT :RASTREABILIDADE AS \"EMPRESA\"";
    EXPECT_FALSE(imprimir(3));
    ASSERT_EQ(mensagens.lista.size(), 1u);
    // Only the start is compared, because what follows is the detail of the failure itself.
    EXPECT_TRUE(mensagens.lista[0].texto.startsWith(
        QString::fromUtf8("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r3 - CAIXA MIÚDOS "
                          "100X75 (REGISTROS)!\r\r")))
        << mensagens.lista[0].texto.toStdString();

    // The printer output failing.
    mensagens.lista.clear();
    // Goes back to the layout's own query and to an existing box, so that the printer output is
    // the one thing left that can fail.
    job.etiqueta.sqlFixaImpressao.clear();
    job.etiqueta.numeroCaixa = "000000001007";
    impressora.falhar = true;
    EXPECT_FALSE(imprimir(3));
    EXPECT_FALSE(job.etiquetaImpressa);

    // The recorder keeps the file before it reports failure, so a single entry means one attempt:
    // the print is neither repeated nor sent again through the text output.
    EXPECT_EQ(impressora.arquivos.size(), 1u);
    EXPECT_TRUE(impressora.textos.isEmpty());
}

// Two ends that are easily confused. A main layout that does not exist shows its message and then
// throws SilentAbort instead of returning false, while a job without a secondary layout returns
// true and stays silent.
TEST_F(LabelLayoutTest, AMissingLayoutEndsTheJobAndNoSecondaryLayoutIsASuccess) {
    EXPECT_THROW(imprimir(999), core::SilentAbort);
    ASSERT_EQ(mensagens.lista.size(), 1u);
    EXPECT_EQ(mensagens.lista[0].texto,
              QString::fromUtf8("Verifique a existência do Layout Informado(999)!"));
    EXPECT_EQ(mensagens.lista[0].fonte, 20);
    EXPECT_TRUE(mensagens.lista[0].som);

    mensagens.lista.clear();
    job.etiquetaImpressa = false;
    // Layout numbers are held as double, and 0.5 counts as no layout. The result is true, yet
    // `etiquetaImpressa` stays false because nothing was printed.
    EXPECT_TRUE(imprimir(0.5, true));
    EXPECT_FALSE(job.etiquetaImpressa);
    EXPECT_TRUE(mensagens.lista.empty());
    EXPECT_TRUE(impressora.arquivos.empty());
    EXPECT_TRUE(impressora.textos.isEmpty());
}

// The workstation's resolution picks the template, and the ^PW value shows which one was taken. No
// resolution behaves like 1. For 4 nothing is sent, but the call still returns true and marks the
// label as printed.
TEST_F(LabelLayoutTest, NewStyleFillsTheTemplateOfTheWorkstationsResolution) {
    const struct {
        const char* resolucao; // the workstation's, null for none
        const char* largura;   // the template's ^PW, null when nothing is sent
    } casos[] = {{.resolucao = nullptr, .largura = "^PW800"},
                 {.resolucao = "1", .largura = "^PW800"},
                 {.resolucao = "2", .largura = "^PW1200"},
                 {.resolucao = "3", .largura = "^PW2400"},
                 {.resolucao = "4", .largura = nullptr}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resolucao ? c.resolucao : "none");
        // An empty optional is sent as SQL NULL, which is how the "none" case clears the column.
        admin.exec("UPDATE orvex_pcp.parametro_balanca SET resolucao_impressora_zebra = $1 "
                   "WHERE estacao = 'ESTACAO-DEMO' AND codigo_empresa = 1",
                   {c.resolucao ? std::optional<std::string>(c.resolucao) : std::nullopt});
        impressora.textos.clear();
        job.etiquetaImpressa = false;
        EXPECT_TRUE(imprimir(1));
        EXPECT_TRUE(job.etiquetaImpressa);
        EXPECT_TRUE(mensagens.lista.empty()) << textosDasMensagens().join('|').toStdString();
        if (!c.largura) {
            EXPECT_TRUE(impressora.textos.isEmpty());
            continue;
        }
        ASSERT_EQ(impressora.textos.size(), 1);
        const QString& texto = impressora.textos[0];
        EXPECT_TRUE(texto.contains(c.largura));
        EXPECT_TRUE(texto.contains("^FD000000001007^FS"));
        EXPECT_TRUE(texto.contains("Caixa 000000001007"));
        // `<<` opens a placeholder in the template, so a leftover one means that a field was not
        // filled.
        EXPECT_FALSE(texto.contains("<<")) << texto.toStdString();
        // `portasTexto` is not cleared between the rounds, unlike `textos`, so the port of this
        // round is the last entry.
        EXPECT_EQ(impressora.portasTexto.last(), job.etiqueta.portaImpressora);
    }
    EXPECT_NE(valor("SELECT CAST(data_utilizacao AS text) FROM orvex_ven.layout_exp WHERE id_layout_exp = 1"),
              "");
}

// Layout 2 is printed as the secondary one, and the job has no main layout. Its label carries the
// description twice: in language 3, which needs Unicode, and in language 2, the job's `idIdioma`.
TEST_F(LabelLayoutTest, NewStyleUnicodeMarkerAndTheLabelLanguage) {
    EXPECT_TRUE(imprimir(2, true));
    ASSERT_EQ(impressora.textos.size(), 1);
    const std::string box =
        "(SELECT sequencial_produto FROM orvex_pcp.lote_entrada WHERE numero_caixa = '000000001007')";
    const QString chines = QString::fromStdString(valor(
        "SELECT descricao FROM orvex_ven.produto_pcp WHERE id_idioma = 3 AND sequencial_produto = " + box));
    const QString ingles = QString::fromStdString(valor(
        "SELECT descricao FROM orvex_ven.produto_pcp WHERE id_idioma = 2 AND sequencial_produto = " + box));
    // With an empty description the search below would be for "^FD^FS", which any empty field
    // satisfies.
    ASSERT_FALSE(chines.isEmpty());
    EXPECT_TRUE(impressora.textos[0].contains("^FD" + chines + "^FS")) << impressora.textos[0].toStdString();
    EXPECT_TRUE(impressora.textos[0].contains("^FD" + ingles + "^FS")) << impressora.textos[0].toStdString();
}

TEST_F(LabelLayoutTest, NewStyleRefusalsComeAsMessagesAndNothingIsSent) {
    // The order of the cases matters, because each `preparo` stays in the database for those after
    // it. The entry with an empty message is preparation only: it sets resolution 2, so that the
    // next case, which blanks the 300 dpi template, reads that very column. The case that empties
    // the layout's query comes last, since every case before it needs that query.
    const struct {
        QString sqlFixa;
        const char* preparo; // an admin statement run first, or null
        QString mensagem;
    } casos[] = {
        {.sqlFixa = "SELECT :FOO AS \"NUMERO_CAIXA\"",
         .preparo = nullptr,
         .mensagem = QString::fromUtf8(
             "Parâmetro (FOO) informado no SQL do Layout de Etiqueta (1) não previsto na Rotina de "
             "Impressão")},
        // The list comes from the layout's own query, so that one names the parameter too.
        {.sqlFixa = "SELECT CAST(:CLIENTE AS text) AS \"NUMERO_CAIXA\"",
         .preparo = "UPDATE orvex_ven.layout_exp SET sql = sql || ' AND :CLIENTE IS NOT NULL' WHERE "
                    "id_layout_exp = 1",
         .mensagem =
             QString::fromUtf8("Atenção Problemas no parâmetro CLIENTE com valor abc e tipo de dados 6")},
        {.sqlFixa = "",
         .preparo = "UPDATE orvex_pcp.parametro_balanca SET resolucao_impressora_zebra = '2' WHERE estacao = "
                    "'ESTACAO-DEMO'",
         .mensagem = QString()},
        {.sqlFixa = "",
         .preparo = "UPDATE orvex_ven.layout_exp SET layout_etiqueta_300dpi = ' ' WHERE id_layout_exp = 1",
         .mensagem = QString::fromUtf8(
             "O campo Código ZPL 300 dpi do Layout Etiqueta (1) está vazio. Por favor verifique.")},
        {.sqlFixa = "",
         .preparo = "UPDATE orvex_ven.layout_exp SET sql = '' WHERE id_layout_exp = 1",
         .mensagem = QString::fromUtf8(
             "O campo Comando SQL do Layout Etiqueta (1) está vazio. Por favor verifique.")},
    };
    // Not a number, for the case whose message quotes this value back.
    job.etiqueta.codigoCliente = QString("abc");
    for (const auto& c : casos) {
        if (c.preparo)
            admin.exec(c.preparo);
        if (c.mensagem.isEmpty())
            continue;
        SCOPED_TRACE(c.mensagem.toStdString());
        mensagens.lista.clear();
        job.etiqueta.sqlFixaImpressao = c.sqlFixa;
        // Starts as true, so the check below proves that a refusal sets the flag back and does not
        // merely leave it alone.
        job.etiquetaImpressa = true;
        EXPECT_FALSE(imprimir(1));
        EXPECT_FALSE(job.etiquetaImpressa);
        ASSERT_EQ(mensagens.lista.size(), 1u);
        EXPECT_EQ(mensagens.lista[0].texto, c.mensagem);
        EXPECT_EQ(mensagens.lista[0].fonte, 20);
        EXPECT_TRUE(mensagens.lista[0].som);
        EXPECT_TRUE(impressora.textos.isEmpty());
    }
}

// Calls buildLabelParameters directly, without printing. The names in `usados` are looked up in
// the database, and each row of the additional query becomes a parameter as well, with `parametro`
// as its name and `valor` as its value.
TEST_F(LabelLayoutTest, ParametersThatTheDatabaseAnswers) {
    platform::db::Query adicionais(job.session);
    adicionais.add("SELECT 'LOCAL' AS parametro, 'SALA 1' AS valor UNION ALL SELECT 'VAZIO', NULL");
    adicionais.open();
    job.etiqueta.Q_ParametrosAdicionais = &adicionais;
    job.etiqueta.idLinhaProducao = 1;
    // Deliberately a company that differs from the line's and the session's, so that a 77 in a
    // result shows that the value came from the job's record.
    job.etiqueta.codigoEmpresa = qlonglong(77);
    const QStringList usados{"MAQUINA", "CODIGO_EMPRESA", "EMPRESA", "EMPRESA_CONECTADA"};

    const TParametrosEtiquetaList novo = buildLabelParameters(job, LayoutStyle::New, usados);
    // The four names asked for, plus LOCAL and VAZIO from the additional query.
    ASSERT_EQ(novo.Count(), 6);
    // The value of MAQUINA is the id of the workstation's own row, found through the ClientName
    // that SetUp exports.
    EXPECT_EQ(valor("SELECT count(*) FROM orvex_pcp.parametro_balanca WHERE estacao = 'ESTACAO-DEMO' "
                    "AND CAST(id_parametro_balanca AS text) = '" +
                    novo.GetParam("MAQUINA")->valor.toString().toStdString() + "'"),
              "1");
    EXPECT_EQ(novo.GetParam("CODIGO_EMPRESA")->valor.toString().toStdString(),
              valor("SELECT codigo_empresa FROM orvex_pcp.linha_producao WHERE id_linha_producao = 1"));
    EXPECT_EQ(novo.GetParam("EMPRESA")->valor, novo.GetParam("CODIGO_EMPRESA")->valor);
    EXPECT_EQ(novo.GetParam("EMPRESA_CONECTADA")->valor.toInt(), 1);
    EXPECT_EQ(novo.GetParam("LOCAL")->valor.toString(), "SALA 1");
    EXPECT_EQ(novo.GetParam("LOCAL")->tipoDados, ParameterType::String);
    // A null in the additional query stays null and does not turn into empty text.
    EXPECT_TRUE(novo.GetParam("VAZIO")->valor.isNull());

    // A line the database does not know: the old style falls back on the record's company.
    job.etiqueta.idLinhaProducao = 999;
    EXPECT_EQ(buildLabelParameters(job, LayoutStyle::Old, usados).GetParam("EMPRESA")->valor.toInt(), 77);
    // The new style has no such fallback: with the same unknown line, EMPRESA stays null.
    EXPECT_TRUE(buildLabelParameters(job, LayoutStyle::New, usados).GetParam("EMPRESA")->valor.isNull());
    job.etiqueta.idLinhaProducao = 0;
    EXPECT_EQ(buildLabelParameters(job, LayoutStyle::New, usados).GetParam("CODIGO_EMPRESA")->valor.toInt(),
              77);
    // Old-style layouts take no extra parameters.
    EXPECT_EQ(buildLabelParameters(job, LayoutStyle::Old, {"LOCAL"}).Count(), 0);
}

// The third argument gives the decimal sign first and the group sign second, so ',.' prints
// 1234567.5 as "1.234.567,50". PostgreSQL's built-in to_char has no such argument, so each number
// type is tried here in the three-argument form.
TEST_F(LabelLayoutTest, NumberPicturesWithTheLabelsSeparatorsForEveryNumberType) {
    platform::db::Query q(job.session);
    // The doubled quotes are one quote inside the SQL literal, so the argument reads
    // NLS_NUMERIC_CHARACTERS=',.'.
    q.add("SELECT TO_CHAR(CAST(1234567.5 AS numeric), 'FM9G999G990D00', 'NLS_NUMERIC_CHARACTERS='',.''') AS "
          "a,");
    // Without FM the picture keeps its full width: seven places plus one for the sign. 12.5
    // therefore comes out as "  12,500", with two blanks in front.
    q.add("       TO_CHAR(CAST(12.5 AS double precision), '990D000', 'NLS_NUMERIC_CHARACTERS='',.''') AS b,");
    q.add("       TO_CHAR(CAST(2.5 AS real), 'FM0D0', 'NLS_NUMERIC_CHARACTERS='',.''') AS c,");
    // The group sign disappears along with the digits it would separate: 42 prints as "42", while
    // 4200 in the next column prints as "4.200".
    q.add("       TO_CHAR(CAST(42 AS bigint), 'FM9G990', 'NLS_NUMERIC_CHARACTERS='',.''') AS d,");
    q.add("       TO_CHAR(4200, 'FM9G990', 'NLS_NUMERIC_CHARACTERS='',.''') AS e,");
    q.add("       TO_CHAR(CAST(7 AS smallint), 'FM0D0', 'NLS_NUMERIC_CHARACTERS='',.''') AS f,");
    // A point written in the picture is literal and stays a point; only D and G follow the
    // separators given.
    q.add("       TO_CHAR(CAST(1.5 AS numeric), 'FM0.00', 'NLS_NUMERIC_CHARACTERS='',.''') AS g,");
    // Quoted text in the picture passes through untouched: the D becomes a comma, but the point in
    // "a.b" must survive.
    q.add("       TO_CHAR(CAST(1.5 AS numeric), 'FM0D00\" a.b\"', 'NLS_NUMERIC_CHARACTERS='',.''') AS h,");
    // An argument that does not name the numeric characters leaves the default point in place.
    q.add("       TO_CHAR(CAST(1.5 AS numeric), 'FM0D00', 'NLS_DATE_LANGUAGE=X') AS i");
    q.open();
    const struct {
        const char* coluna;
        const char* esperado;
    } casos[] = {{.coluna = "a", .esperado = "1.234.567,50"}, {.coluna = "b", .esperado = "  12,500"},
                 {.coluna = "c", .esperado = "2,5"},          {.coluna = "d", .esperado = "42"},
                 {.coluna = "e", .esperado = "4.200"},        {.coluna = "f", .esperado = "7,0"},
                 {.coluna = "g", .esperado = "1.50"},         {.coluna = "h", .esperado = "1,50 a.b"},
                 {.coluna = "i", .esperado = "1.50"}};
    for (const auto& c : casos)
        EXPECT_EQ(q.field(c.coluna).asString(), c.esperado) << c.coluna;
}

// Runs three kinds of failure for each layout style. The reason stored with the undo starts with a
// number for the kind: 02 when the query finds no row, 03 when the label cannot be made, 04 when
// the output fails.
TEST_F(LabelLayoutTest, ALabelThatCannotPrintIsUndoneOnceWithItsReason) {
    // Boxes of this job's own, each undone for one reason; the undo is the box record's. Layouts 3 and 6
    // are old-style, layout 1 new-style. The server undoes only a box the login recorded minutes ago.
    job.etiqueta.geraLoteEntrada = true;
    // Six boxes for six cases, since each undo deletes its box. The update makes them look freshly
    // recorded by the job's own login, without which the server would refuse the undo.
    admin.exec(
        "UPDATE orvex_pcp.lote_entrada SET usuario_criacao = 'supervisor', data_etiqueta = LOCALTIMESTAMP "
        "WHERE id_lote_entrada BETWEEN 5016 AND 5021");
    const struct {
        const char* id;
        double layout;
        bool semLinha;       // the label query finds no row
        bool falha;          // the printer output fails
        const char* sqlFixa; // the job's own label query, or null
        const char* motivo;
    } casos[] = {
        {.id = "5016",
         .layout = 3,
         .semLinha = true,
         .falha = false,
         .sqlFixa = nullptr,
         .motivo = "02-Etiqueta não impressa, faça a pesagem novamente.Layout (3) ! Parametros: "},
        {.id = "5017",
         .layout = 6,
         .semLinha = false,
         .falha = false,
         .sqlFixa = nullptr,
         .motivo = "03-Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r6 - "},
        {.id = "5018",
         .layout = 3,
         .semLinha = false,
         .falha = true,
         .sqlFixa = nullptr,
         .motivo = "04-Falha na impressão"},
        {.id = "5019",
         .layout = 1,
         .semLinha = true,
         .falha = false,
         .sqlFixa = nullptr,
         .motivo = "02-Etiqueta não impressa, faça a pesagem novamente.Layout (1) ! Parametros: "},
        {.id = "5020",
         .layout = 1,
         .semLinha = false,
         .falha = false,
         .sqlFixa = "SELECT :FOO AS \"NUMERO_CAIXA\"",
         .motivo = "03-Parâmetro (FOO) informado no SQL"},
        {.id = "5021",
         .layout = 1,
         .semLinha = false,
         .falha = true,
         .sqlFixa = nullptr,
         .motivo = "04-Falha na impressão"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.motivo);
        // Read before printing, because the row is gone once the label has failed.
        const std::string caixa = valor(
            std::string("SELECT numero_caixa FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = ") + c.id);
        ASSERT_NE(caixa, "");
        // The undo finds its box by this id and not by `numeroCaixa`. That is what lets a case
        // print with a box number that does not exist and still have the right box undone.
        job.etiqueta.idLoteEntradaGerado = QString(c.id).toLongLong();
        job.caixaSemEtiqueta = true; // recorded, waiting for its label
        job.etiqueta.numeroCaixa = c.semLinha ? QString("000000999999") : QString::fromStdString(caixa);
        job.etiqueta.sqlFixaImpressao = c.sqlFixa ? QString::fromUtf8(c.sqlFixa) : QString();
        impressora.falhar = c.falha;
        mensagens.lista.clear();
        EXPECT_FALSE(imprimir(c.layout));
        // Counted over the admin connection, so 0 also proves that the deletion was committed and
        // not left open in the job's session.
        EXPECT_EQ(
            valor(std::string("SELECT count(*) FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = ") + c.id),
            "0");
        const auto motivos = admin.exec(
            std::string("SELECT motivo FROM orvex_pcp.cancelamento_impressao WHERE id_lote_entrada = ") +
            c.id);
        // Exactly one row: the box was undone once, even for layout 6, whose failure passes
        // through two messages.
        ASSERT_EQ(motivos.rows(), 1);
        const QString motivo = QString::fromStdString(motivos.text(0, "motivo"));
        EXPECT_TRUE(motivo.startsWith(QString::fromUtf8(c.motivo))) << motivos.text(0, "motivo");
        // What could not be made is the operator's message too.
        if (!c.falha) {
            ASSERT_FALSE(mensagens.lista.empty());
            // The first three characters are the kind, such as "02-"; the rest must equal the last
            // message shown. For layout 6 that is the general error with `fonte` 9, not the
            // refusal before it.
            EXPECT_EQ(motivo, motivo.left(3) + mensagens.lista.back().texto);
            EXPECT_EQ(mensagens.lista.back().fonte, c.layout == 6 ? 9 : 20);
        }
    }
}

// The ZPL code page a label declares (^CI27 Windows-1252, ^CI28 UTF-8; 0 when none or several), and its
// bytes read in that code page; nullopt when they cannot be read in it.
struct CodePage {
    int declared = 0;
    std::optional<QString> read;
};

CodePage readInDeclaredCodePage(const QByteArray& bytes) {
    // The bytes are searched as Latin-1, which maps each byte to one character and cannot fail, so
    // the command is found before the real code page is known.
    static const QRegularExpression ci(QStringLiteral("\\^CI(\\d+)"));
    QSet<int> declared;
    for (const QRegularExpressionMatch& m : ci.globalMatch(QString::fromLatin1(bytes)))
        declared.insert(m.captured(1).toInt());
    CodePage page;
    // The set merges repeats, so a label that declares ^CI28 twice still has one code page, while
    // ^CI27 together with ^CI28 gives 0.
    page.declared = declared.size() == 1 ? *declared.begin() : 0;
    if (page.declared == 27) {
        page.read = platform::printer::decodeWindows1252(bytes);
    } else if (page.declared == 28) {
        // Stateless makes a sequence cut off at the end count as an error; otherwise the decoder
        // would hold the bytes back and wait for more.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoding takes place when the result is converted to QString, so hasError() has an
        // answer only after this line. With `auto` here the check would run too early.
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            page.read = text;
    }
    return page;
}

// Each active demonstration layout, at every printer resolution of its generation, declares the code page
// of the bytes the station's printer output sends: read in that code page they are the label's text,
// accents included. The text the layout means comes from a print through recorders; the bytes from a
// print through the real outputs to the printer sink.
TEST_F(LabelLayoutTest, EveryDemoLayoutDeclaresTheCodePageItIsSentIn) {
    // The loop prints all the active layouts with one job, so the job gets an existing pallet
    // besides its box.
    job.etiqueta.idPallet = std::stod(valor("SELECT min(id_pallet) FROM orvex_pcp.pallet"));
    PrinterSinkProcess sink;
    const PgResult layouts =
        admin.exec("SELECT id_layout_exp, novo_layout FROM orvex_ven.layout_exp WHERE ativo = 1 ORDER BY 1");
    ASSERT_GE(layouts.rows(), 5);
    QSet<int> pagesWithAccents;
    for (int row = 0; row < layouts.rows(); ++row) {
        const long long layout = layouts.integer(row, "id_layout_exp");
        const bool novo = layouts.integer(row, "novo_layout") == 1;
        // An old-style layout has a single form, so one round is enough. Resolution 4 is left out
        // for the new style because it sends nothing, as
        // NewStyleFillsTheTemplateOfTheWorkstationsResolution shows.
        for (const char* resolucao :
             novo ? std::vector<const char*>{"1", "2", "3"} : std::vector<const char*>{"1"}) {
            SCOPED_TRACE("layout " + std::to_string(layout) + " resolution " + resolucao);
            admin.exec("UPDATE orvex_pcp.parametro_balanca SET resolucao_impressora_zebra = $1 "
                       "WHERE estacao = 'ESTACAO-DEMO' AND codigo_empresa = 1",
                       {std::string(resolucao)});
            job.etiqueta.idLayoutImpressao = double(layout);

            // A fresh recorder for each round, so its lists hold just this print. It needs the
            // folder as well, since the text output lists it when called.
            Impressora gravador;
            gravador.pasta = impressora.pasta;
            ASSERT_TRUE(imprimirLayout(job, false, gravador.saida()));
            QStringList textos = gravador.textos;
            for (const auto& arquivo : gravador.arquivos) {
                // A copy, because replace() changes the array in place. The line ends are taken
                // out because the real output sends the print file's lines joined together.
                QByteArray linhas = arquivo.bytes;
                textos.append(
                    platform::printer::decodeWindows1252(linhas.replace("\r", "").replace("\n", "")));
            }
            ASSERT_FALSE(textos.isEmpty());

            job.etiqueta.portaImpressora = sink.address();
            // The sink keeps the jobs of earlier rounds, so this round's jobs start at this index.
            const qsizetype antes = sink.jobs().size();
            ASSERT_TRUE(imprimirLayout(job, false));
            ASSERT_TRUE(mensagens.lista.empty()) << textosDasMensagens().join('|').toStdString();
            // The sink is a separate process, and its jobs can arrive after the print call has
            // returned. The exact count that follows then catches a job too many.
            ASSERT_TRUE(sink.waitForJobs(int(antes + textos.size()))) << sink.transcript().toStdString();
            const QList<QByteArray> jobs = sink.jobs();
            ASSERT_EQ(jobs.size(), antes + textos.size());
            for (qsizetype i = 0; i < textos.size(); ++i) {
                const QByteArray& bytes = jobs[antes + i];
                const CodePage page = readInDeclaredCodePage(bytes);
                ASSERT_TRUE(page.declared == 27 || page.declared == 28) << bytes.toStdString();
                ASSERT_TRUE(page.read.has_value()) << "^CI" << page.declared << ": " << bytes.toStdString();
                // The real output closes each label with one CR LF, which the recorded text does
                // not have.
                EXPECT_EQ(*page.read, textos[i] + "\r\n");
                // Plain ASCII has the same bytes in Windows-1252 and UTF-8, so only a label with a
                // character above 0x7f can tell a right declaration from a wrong one.
                if (std::any_of(textos[i].begin(), textos[i].end(),
                                [](QChar c) { return c.unicode() > 0x7f; }))
                    pagesWithAccents.insert(page.declared);
            }
        }
    }
    // Both code pages carried accented text, so both ways of sending were put to the test.
    EXPECT_EQ(pagesWithAccents, (QSet<int>{27, 28}));
}

TEST_F(LabelLayoutTest, PrintedThroughTheRealOutputsToAFileAndToThePrinterSink) {
    // Old style to a file of the print-to-file folder: the print file's lines joined, then one line end,
    // in Windows-1252.
    QSettings(core::LibrarySettings::fileName(), QSettings::IniFormat)
        .setValue(QStringLiteral("printer/file_folder"), runtime.path());
    // Lies inside the folder just configured, which is what makes this path a print-to-file
    // target.
    const QString porta = runtime.path() + "/lpt.prn";
    job.etiqueta.portaImpressora = porta;
    job.etiqueta.idLayoutImpressao = 3;
    EXPECT_TRUE(imprimirLayout(job, false));
    // Removes the whole `printer` group again, before the first ASSERT that could leave the test
    // early, so the setting does not reach later tests.
    QSettings(core::LibrarySettings::fileName(), QSettings::IniFormat).remove(QStringLiteral("printer"));
    EXPECT_TRUE(mensagens.lista.empty()) << textosDasMensagens().join('|').toStdString();
    QFile arquivo(porta);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(arquivo.readAll(),
              platform::printer::encodeWindows1252(linhasDoLayout3(admin, "000000001007").join("") + "\r\n"));

    // Both generations to a network printer: each label is one job of the sink.
    PrinterSinkProcess sink;
    job.etiqueta.portaImpressora = sink.address();
    EXPECT_TRUE(imprimirLayout(job, false));
    job.etiqueta.idLayoutImpressao = 1;
    EXPECT_TRUE(imprimirLayout(job, false));
    EXPECT_TRUE(mensagens.lista.empty()) << textosDasMensagens().join('|').toStdString();
    ASSERT_TRUE(sink.waitForJobs(2)) << sink.transcript().toStdString();
    const QList<QByteArray> jobs = sink.jobs();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0],
              platform::printer::encodeWindows1252(linhasDoLayout3(admin, "000000001007").join("") + "\r\n"));
    // The new-style label is read as UTF-8, in line with its ^CI28. Its template keeps its own
    // line feeds, unlike the joined lines of the old style, and only the line end added when
    // sending is CR LF.
    const QString zpl = QString::fromUtf8(jobs[1]);
    EXPECT_TRUE(zpl.startsWith("^XA\n^CI28\n^PW800\n")) << zpl.toStdString();
    EXPECT_TRUE(zpl.endsWith("^XZ\r\n")) << zpl.toStdString();
    EXPECT_TRUE(zpl.contains("^FO470,650^A0N,30,30^FDCaixa 000000001007^FS")) << zpl.toStdString();
    EXPECT_FALSE(zpl.contains("<<")) << zpl.toStdString();
}

} // namespace

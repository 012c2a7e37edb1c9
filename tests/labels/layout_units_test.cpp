// The widget-free pieces of label layouts: old-style field expressions, the select list and the final
// query, the lines of a row, new-style marker replacement, the label parameters from the job record,
// and the print files in the user's private folder.

#include "labels/label_parameters.h"
#include "labels/old_style_layout.h"
#include "labels/print_folder.h"
#include "labels/zpl_template.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace labels;
using platform::db::ColumnKind;

namespace {

CampoLayout campo(const char* tipo, const char* conteudo, bool fixo, bool elimina, const char* formato = "",
                  const char* tamanho = "") {
    CampoLayout c;
    // The register number is the same for each field built here, so the aliases expected from it
    // read X2, or X2UNICODE for kind U. A test that needs another register sets ordemRegistro
    // afterwards.
    c.ordemRegistro = 2;
    c.tipo = QString::fromUtf8(tipo);
    c.conteudo = QString::fromUtf8(conteudo);
    c.fixo = fixo;
    c.eliminaEspacoVazio = elimina;
    c.formato = QString::fromUtf8(formato);
    c.tamanho = QString::fromUtf8(tamanho);
    return c;
}

TEST(ExpressaoCampo, EachFieldKindInFixedAndFreeRegisters) {
    // Inside the SQL literal the doubled quotes stand for single ones, so the server gets
    // NLS_NUMERIC_CHARACTERS=',.': comma for decimals, dot for groups. The string ends with the
    // parenthesis that closes TO_CHAR, which is why the numeric rows below seem to be one short.
    const QString nls = "'NLS_NUMERIC_CHARACTERS='',.''')";
    // The rows cross fixo with eliminaEspacoVazio. Trimming wins over a fixed width: with both
    // set, the width 10 leaves no trace in the SQL. For a padded number the TRIM comes inside the
    // RPAD, because TO_CHAR puts blanks before the digits: 12.5 in 990D000 becomes 12,500 plus
    // four spaces, with the digits at the left edge of the ten places.
    const struct {
        CampoLayout campo;
        ColumnKind kind;
        // An empty string means the field yields no expression at all, not even an alias, so the
        // caller has to leave it out of the select list.
        QString esperada;
    } casos[] = {
        // The number example: a fixed-width field of kind V on PESO, picture 990D000, width 10.
        {.campo = campo("V", "PESO", true, false, "990D000", "10"),
         .kind = ColumnKind::Float,
         .esperada = "RPAD(TRIM(TO_CHAR(\"PESO\", '990D000', " + nls + "), 10) AS X2"},
        {.campo = campo("V", "PESO", true, true, "990D000", "10"),
         .kind = ColumnKind::Integer,
         .esperada = "TRIM(TO_CHAR(\"PESO\", '990D000', " + nls + ") AS X2"},
        {.campo = campo("V", "PESO", false, false, "990D000"),
         .kind = ColumnKind::Float,
         .esperada = "TO_CHAR(\"PESO\", '990D000', " + nls + " AS X2"},
        {.campo = campo("V", "PESO", false, true, "990D000"),
         .kind = ColumnKind::Float,
         .esperada = "TRIM(TO_CHAR(\"PESO\", '990D000', " + nls + ") AS X2"},
        {.campo = campo("V", "DATA", true, false, "DD/MM/YYYY", "12"),
         .kind = ColumnKind::DateTime,
         .esperada = "RPAD(TO_CHAR(\"DATA\", 'DD/MM/YYYY'), 12) AS X2"},
        {.campo = campo("V", "DATA", true, true, "DD/MM/YYYY", "12"),
         .kind = ColumnKind::DateTime,
         .esperada = "TRIM(TO_CHAR(\"DATA\", 'DD/MM/YYYY')) AS X2"},
        {.campo = campo("V", "DATA", false, false, "DD/MM/YYYY"),
         .kind = ColumnKind::DateTime,
         .esperada = "TO_CHAR(\"DATA\", 'DD/MM/YYYY') AS X2"},
        {.campo = campo("V", "NOME", true, false, "", "8"),
         .kind = ColumnKind::String,
         .esperada = "RPAD(\"NOME\", 8) AS X2"},
        {.campo = campo("V", "NOME", false, true),
         .kind = ColumnKind::String,
         .esperada = "TRIM(\"NOME\") AS X2"},
        {.campo = campo("V", "NOME", false, false), .kind = ColumnKind::String, .esperada = "\"NOME\" AS X2"},
        {.campo = campo("U", "NOME", false, false),
         .kind = ColumnKind::String,
         .esperada = "\"NOME\" AS X2UNICODE"},
        // Constants: quoted with inner quotes doubled; the column kind is not looked at.
        {.campo = campo("C", "D'Ávila", true, false, "", "22"),
         .kind = ColumnKind::Other,
         .esperada = "RPAD('D''Ávila', 22) AS X2"},
        {.campo = campo("C", " ^FS ", true, true, "", "22"),
         .kind = ColumnKind::Other,
         .esperada = "TRIM(' ^FS ') AS X2"},
        {.campo = campo("C", "^XA", false, false), .kind = ColumnKind::Other, .esperada = "'^XA' AS X2"},
        {.campo = campo("C", "^XA", false, true), .kind = ColumnKind::Other, .esperada = "TRIM('^XA') AS X2"},
        // A column of another kind prints nothing.
        {.campo = campo("V", "ATIVO", false, false), .kind = ColumnKind::Other, .esperada = ""},
    };
    for (const auto& c : casos) {
        // The field's own content doubles as the column name here, so these rows cannot show which
        // of the two is written. The check after the loop tells them apart.
        const QString coluna = c.campo.conteudo;
        EXPECT_EQ(fieldExpression(c.campo, c.kind, coluna), c.esperada) << c.esperada.toStdString();
    }
    // The column name is written as the label query reports it, a quote inside doubled.
    EXPECT_EQ(fieldExpression(campo("V", "peso", false, false), ColumnKind::String, "PE\"SO"),
              "\"PE\"\"SO\" AS X2");
}

TEST(ListaSelecao, SelectListFinalQueryAndWhatEachColumnIs) {
    ListaSelecao lista;
    // The line break before the closing parenthesis matters: this query ends in a line comment,
    // which would otherwise swallow the parenthesis and the alias after it. With no fields, NULL
    // LINHA keeps the select list valid, so the query still returns its rows.
    EXPECT_EQ(consultaFinal(lista, "SELECT 1 AS a -- fim"),
              "SELECT NULL LINHA FROM (SELECT 1 AS a -- fim\n) CONSULTA_ETIQUETA");

    CampoLayout texto = campo("C", "^XA", false, false);
    // Moves the constant to register 1, so the list spans two registers and the aliases X1 and X2
    // can be told apart.
    texto.ordemRegistro = 1;
    // A constant has no column behind it, so it is added with kind Other and an empty name. The
    // same kind on a V field, as in the next call, makes that field vanish.
    lista.montarCampoLayout(texto, ColumnKind::Other, QString());
    lista.montarCampoLayout(campo("V", "ATIVO", false, false), ColumnKind::Other, "ATIVO"); // adds nothing
    lista.montarCampoLayout(campo("V", "NOME", false, false), ColumnKind::String, "NOME");
    // Neither a constant nor a plain V field turns the flag on; it takes the U field added next.
    EXPECT_FALSE(lista.unicode());
    lista.montarCampoLayout(campo("U", "HEXA", false, false), ColumnKind::String, "HEXA");
    EXPECT_TRUE(lista.unicode());

    // The skipped ATIVO field leaves no empty entry and no stray separator. Both fields of
    // register 2 keep the alias stem X2, and the UNICODE suffix marks the one whose text arrives
    // encoded.
    EXPECT_EQ(lista.sql(), "SELECT '^XA' AS X1, \r\"NOME\" AS X2, \r\"HEXA\" AS X2UNICODE");
    // The index counts the expressions in the select list, not the calls: NOME was added by the
    // third call but is column 1, because ATIVO took no place. False stands for a constant from
    // the layout, true for data from the query.
    EXPECT_FALSE(lista.columnValue(0));
    EXPECT_TRUE(lista.columnValue(1));
    EXPECT_TRUE(lista.columnValue(2));
    // The label query goes in untouched, with its :X placeholder, so its parameters can still be
    // bound on the final query.
    EXPECT_EQ(consultaFinal(lista, "SELECT :X"), "SELECT '^XA' AS X1, \r\"NOME\" AS X2, \r\"HEXA\" AS "
                                                 "X2UNICODE   FROM (SELECT :X\n) CONSULTA_ETIQUETA");
}

TEST(LinhasDoRegistro, OneTrimmedLinePerRegisterAfterAnEmptyLine) {
    // Columns as the server names them (lower case), and as a data layer that numbers repeats would.
    const QStringList colunas{"x1", "x2", "X2_1", "x2_2", "x3", "x10"};
    // Neighbouring columns of one register are joined first and trimmed afterwards. The three X2
    // values make "  ^FD12,500   kg^FS  ", which loses its outer blanks but keeps the three
    // inside. The blank X3 still gives a line, an empty one.
    const QStringList valores{"^XA", "  ^FD", "12,500 ", "  kg^FS  ", " ", "\t^XZ"};
    EXPECT_EQ(recordLines(colunas, valores), QStringList({"", "^XA", "^FD12,500   kg^FS", "", "^XZ"}));
    // X1 and X10 are different registers; nothing at all still gives the row's empty line and one more.
    EXPECT_EQ(recordLines({"x1", "x10", "x1"}, {"a", "b", "c"}), QStringList({"", "a", "b", "c"}));
    EXPECT_EQ(recordLines({}, {}), QStringList({""}));
    // Control characters go as well as white space. QString::trimmed would stop at the 0x01 at the
    // end and leave it there, together with the blank before it.
    EXPECT_EQ(trimmedText(QString::fromUtf8("\r\n\t Olá \x01")), QString::fromUtf8("Olá"));
}

TEST(ZplTemplate, MarkersOfTheColumnsExactCaseThenEveryCase) {
    // In the UNICODE rows the value is hexadecimal UTF-16 with the low byte first: 4100 is 0x0041,
    // the letter A. The same column can fill both marker forms in one template, decoded in one and
    // as it stands in the other. Command characters are replaced after decoding, so 5E00, a caret,
    // ends up as a blank.
    const struct {
        const char* modelo;
        const char* coluna;
        const char* valor;
        const char* esperado;
    } casos[] = {
        {.modelo = "^FO40,40^FD<<NUMERO_CAIXA>>^FS",
         .coluna = "NUMERO_CAIXA",
         .valor = "000000001007",
         .esperado = "^FO40,40^FD000000001007^FS"},
        // Found in its exact case, every occurrence in any case is replaced.
        {.modelo = "<<PESO>>|<<peso>>|<<Peso>>", .coluna = "PESO", .valor = "1,5", .esperado = "1,5|1,5|1,5"},
        // Only a lower-case marker: the upper-case column does not fill it.
        {.modelo = "^FD<<numero_caixa>>^FS",
         .coluna = "NUMERO_CAIXA",
         .valor = "1",
         .esperado = "^FD<<numero_caixa>>^FS"},
        {.modelo = "^FD<<UNICODE DESCRICAO>>^FS",
         .coluna = "DESCRICAO",
         .valor = "4F006C00E1002100",
         .esperado = "^FDOlá!^FS"},
        {.modelo = "^FD<<UNICODE DESCRICAO>>^FS<<DESCRICAO>>",
         .coluna = "DESCRICAO",
         .valor = "4100",
         .esperado = "^FDA^FS4100"},
        // A value cannot start a command, and cannot make a marker a later column fills.
        {.modelo = "^FD<<A>>^FS", .coluna = "A", .valor = "x^XZ~JR", .esperado = "^FDx XZ JR^FS"},
        {.modelo = "^FD<<UNICODE A>>^FS", .coluna = "A", .valor = "5E00", .esperado = "^FD ^FS"},
        {.modelo = "", .coluna = "A", .valor = "1", .esperado = ""},
    };
    for (const auto& c : casos) {
        // substituir changes the template in place, so each row starts from a fresh one.
        ZplTemplate t(QString::fromUtf8(c.modelo));
        t.substituir(QString::fromUtf8(c.coluna), QString::fromUtf8(c.valor));
        EXPECT_EQ(t.text(), QString::fromUtf8(c.esperado)) << c.modelo;
    }
    ZplTemplate t("^FD<<A>>^FS^FD<<B>>^FS");
    // The value of A looks like the marker of B. Searching the whole text again for B would give
    // ^FDb^FS twice; the expected result keeps the inserted <<B>> as plain text and fills just the
    // marker that the template itself had.
    t.substituir("A", "<<B>>");
    t.substituir("B", "b");
    EXPECT_EQ(t.text(), "^FD<<B>>^FS^FDb^FS");
}

// ----- label parameters --------------------------------------------------------------------------------

LabelJobContext jobComValores() {
    LabelJobContext job;
    TEtiqueta& e = job.etiqueta;
    e.idLoteEntrada = qlonglong(5001);
    e.numeroCaixa = "000000001007";
    // Both dates carry a time other than midnight, so a test can see whether a conversion to a
    // plain date really drops it.
    e.dataProducao = QDateTime(QDate(2026, 12, 15), QTime(8, 30));
    e.dataValidade = QDateTime(QDate(2027, 1, 14), QTime(10, 0));
    e.pesoLiquido = 19.85;
    e.qtdPC = 4;
    e.codigoProduto = "100101";
    e.banda = 2;
    e.rastreabilidade = "LOTE 7";
    e.codigoCliente = QString("abc"); // not a number
    e.codigoBarrasEtiquetaInterna = "789";
    return job;
}

TEST(ParametrosEtiqueta, OnlyTheUsedOnesInTheTablesOrderWithTheirTypes) {
    const LabelJobContext job = jobComValores();
    // The names come in an order unlike that of the result, one of them in lower case, so the
    // checks below show that the builder sets the order and matches names in any case.
    const QStringList usados{"banda",           "DATA_VALIDADE", "NUMERO_CAIXA", "DATA",
                             "RASTREABILIDADE", "PESO",          "CODIGO_BARRA", "FOO"};

    const TParametrosEtiquetaList antigo = buildLabelParameters(job, LayoutStyle::Old, usados);
    // Of the eight names asked for, four are left: the old style does not offer DATA or
    // RASTREABILIDADE, and CODIGO_BARRA and FOO do not apply to this job. The test stops here on a
    // wrong count, since the lines below reach into the list by position.
    ASSERT_EQ(antigo.Count(), 4);
    EXPECT_EQ(antigo.Get(0)->nome, "NUMERO_CAIXA");
    EXPECT_EQ(antigo.Get(1)->nome, "PESO");
    EXPECT_EQ(antigo.Get(1)->tipoDados, ParameterType::Float);
    EXPECT_EQ(antigo.Get(2)->nome, "DATA_VALIDADE");
    EXPECT_EQ(antigo.Get(2)->tipoDados, ParameterType::Date);
    // The list holds the value together with its type, and valueInType brings the two together:
    // 2027-01-14 10:00 comes out as the bare date.
    EXPECT_EQ(valueInType(antigo.Get(2)->valor, antigo.Get(2)->tipoDados), QVariant(QDate(2027, 1, 14)));
    EXPECT_EQ(antigo.Get(3)->nome, "BANDA");
    EXPECT_EQ(antigo.Get(3)->tipoDados, ParameterType::Integer);

    const TParametrosEtiquetaList novo = buildLabelParameters(job, LayoutStyle::New, usados);
    QStringList nomes;
    for (int i = 0; i < novo.Count(); ++i)
        nomes.append(novo.Get(i)->nome);
    // CODIGO_BARRA only in internal-label jobs; FOO in none.
    EXPECT_EQ(nomes,
              QStringList({"NUMERO_CAIXA", "DATA", "PESO", "DATA_VALIDADE", "BANDA", "RASTREABILIDADE"}));
    // The same parameter has a different type in each style: Date for old layouts, DateTime for
    // new ones, where the time of day is kept.
    EXPECT_EQ(novo.GetParam("data_validade")->tipoDados, ParameterType::DateTime);
    EXPECT_EQ(novo.GetParam("Data")->valor, QVariant(job.etiqueta.dataProducao));
    // A name that is not in the list gives a null pointer, so a caller must check the result
    // before using it unless it knows the parameter is there.
    EXPECT_EQ(novo.GetParam("FOO"), nullptr);
}

TEST(ParametrosEtiqueta, InternalLabelJobsAddTheirCountAndBarcode) {
    LabelJobContext job = jobComValores();
    // This flag makes the builder offer the internal-label parameters; the count alone is not what
    // the other tests leave out.
    job.etiqueta.etiquetaInterna = true;
    job.quantidadeEtiquetasInternas = 12;
    const TParametrosEtiquetaList novo = buildLabelParameters(
        job, LayoutStyle::New, {"EMPRESA", "REPRESENTANTE", "QUANTIDADE_ETIQUETAS", "CODIGO_BARRA"});
    ASSERT_EQ(novo.Count(), 4);
    EXPECT_EQ(novo.GetParam("EMPRESA")->tipoDados, ParameterType::String);
    // In such a job EMPRESA carries the product code of the record, as text although it is all
    // digits.
    EXPECT_EQ(novo.GetParam("EMPRESA")->valor.toString(), "100101");
    // The value is the job's number of internal labels, not a field of the label record.
    EXPECT_EQ(novo.GetParam("REPRESENTANTE")->valor.toInt(), 12);
    EXPECT_EQ(novo.GetParam("QUANTIDADE_ETIQUETAS")->tipoDados, ParameterType::Integer);
    EXPECT_EQ(novo.GetParam("CODIGO_BARRA")->valor.toString(), "789");
    // Old-style layouts have none of them.
    EXPECT_EQ(buildLabelParameters(job, LayoutStyle::Old, {"REPRESENTANTE", "CODIGO_BARRA"}).Count(), 0);
}

TEST(ParametrosEtiqueta, ValuesTakeTheirTypeOrSayTheyCannot) {
    // A null value, or an invalid date and time, is a success that stays null, so a missing field
    // can still be bound. Other values are converted: 3.0 becomes the text 3 with no decimals, a
    // date and time loses its time, and a bare date becomes midnight of that day.
    const struct {
        QVariant valor;
        ParameterType tipo;
        QVariant esperado;
        bool ok;
    } casos[] = {
        {.valor = QVariant(), .tipo = ParameterType::Float, .esperado = QVariant(), .ok = true},
        {.valor = QVariant(QDateTime()), .tipo = ParameterType::DateTime, .esperado = QVariant(), .ok = true},
        {.valor = QVariant(qlonglong(7)),
         .tipo = ParameterType::Float,
         .esperado = QVariant(7.0),
         .ok = true},
        {.valor = QVariant(QString("abc")),
         .tipo = ParameterType::Float,
         .esperado = QVariant(0.0),
         .ok = false},
        {.valor = QVariant(QString("12")),
         .tipo = ParameterType::Integer,
         .esperado = QVariant(qlonglong(12)),
         .ok = true},
        {.valor = QVariant(3.0),
         .tipo = ParameterType::String,
         .esperado = QVariant(QString("3")),
         .ok = true},
        {.valor = QVariant(QDateTime(QDate(2026, 5, 1), QTime(9, 0))),
         .tipo = ParameterType::Date,
         .esperado = QVariant(QDate(2026, 5, 1)),
         .ok = true},
        {.valor = QVariant(QDate(2026, 5, 1)),
         .tipo = ParameterType::DateTime,
         .esperado = QVariant(QDateTime(QDate(2026, 5, 1), QTime(0, 0))),
         .ok = true},
        {.valor = QVariant(QString("amanhã")),
         .tipo = ParameterType::DateTime,
         .esperado = QVariant(),
         .ok = false},
    };
    for (const auto& c : casos) {
        // Starts as the opposite of the expected answer, so the check passes only if valueInType
        // writes the flag itself, on success as well as on failure.
        bool ok = !c.ok;
        const QVariant valor = valueInType(c.valor, c.tipo, &ok);
        EXPECT_EQ(ok, c.ok) << c.valor.toString().toStdString();
        // After a failed conversion the returned value is not checked; callers should go by the
        // flag and not rely on a particular fallback.
        if (c.ok)
            EXPECT_EQ(valor, c.esperado) << c.valor.toString().toStdString();
    }
}

TEST(ParametrosEtiqueta, ListFindsByNameInAnyCaseTheFirstMatch) {
    TParametrosEtiquetaList lista;
    lista.Add("Extra", QString("1"), ParameterType::String);
    // Add does not replace a parameter whose name differs only in case. Both stay in the list, and
    // the later one can be reached by its position but not by its name.
    lista.Add("EXTRA", QString("2"), ParameterType::String);
    EXPECT_EQ(lista.Count(), 2);
    EXPECT_EQ(lista.GetParam("extra")->valor.toString(), "1");
    EXPECT_EQ(lista.Get(1)->valor.toString(), "2");
    EXPECT_EQ(lista.GetParam("outro"), nullptr);
}

// ----- print files ------------------------------------------------------------------------------------

// Points the print folder at a temporary runtime folder for one test.
class PrintFolderTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        saved = qgetenv("XDG_RUNTIME_DIR");
        // Has to happen before a test asks for the print folder, which is placed below the folder
        // this variable names.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved); }

    static mode_t modeOf(const QString& path) {
        // Zeroed first, so that a path that cannot be read yields mode 0 and fails the comparison
        // instead of passing on leftover bytes. The mask in the result drops the file type bits.
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 0777;
    }

    // The test framework builds a new fixture for each test, so each starts with an empty runtime
    // folder, which is deleted together with the fixture.
    QTemporaryDir runtime;
    QByteArray saved;
};

TEST_F(PrintFolderTest, APrivateFolderOfTheUsersOwn) {
    const QString folder = printFolder();
    EXPECT_EQ(folder, runtime.path() + "/label-station/print");
    EXPECT_EQ(modeOf(folder), 0700u);
    // A second call accepts the folder that the first one made, as long as its mode and owner
    // still fit.
    EXPECT_EQ(printFolder(), folder);

    ::chmod(QFile::encodeName(folder).constData(), 0750);
    // Group access on an existing folder is refused, not quietly corrected, and the check is
    // repeated on each call instead of just at creation.
    EXPECT_THROW(printFolder(), std::runtime_error);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // Only root may give a folder away, so other users skip this part. The mode was put back to
    // 0700 above, which leaves the foreign owner as the sole reason for the exception.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        EXPECT_THROW(printFolder(), std::runtime_error);
    }
}

TEST_F(PrintFolderTest, UniqueFilesWrittenInWindows1252AndRemovedWithTheObject) {
    const QString folder = printFolder();
    QDateTime agora(QDate(2026, 12, 15), QTime(8, 5, 9));
    // The clock captures agora by reference, so changing that variable moves the time for each
    // file created later.
    const PrintFile::Clock relogio = [&] { return agora; };

    QString primeiro;
    {
        // The file exists from construction on and stays as long as the object lives, which is
        // what makes the names below collide.
        PrintFile a(folder, "000000001007", relogio);
        primeiro = a.path();
        EXPECT_EQ(primeiro, folder + "/etiqueta_000000001007");
        // The same box at the same time: the second gets the time-stamped name.
        PrintFile b(folder, "000000001007", relogio);
        // The stamp is day, month and two-digit year, then the time, and follows the box number
        // with no separator: 15/12/2026 08:05:09 becomes 151226_08_05_09.
        EXPECT_EQ(b.path(), folder + "/etiqueta_000000001007151226_08_05_09");
        // A third in the same second finds every name taken; a second later it has its own.
        EXPECT_THROW(PrintFile(folder, "000000001007", relogio), std::runtime_error);
        agora = agora.addSecs(1);
        PrintFile c(folder, "000000001007", relogio);
        EXPECT_EQ(c.path(), folder + "/etiqueta_000000001007151226_08_05_10");

        a.appendLines({"", QString::fromUtf8("Cód. Peças"), "^XZ"});
        // Read through a second handle while the print file object is still alive, so appendLines
        // must have handed its bytes over before it returned.
        QFile f(primeiro);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Each line ends in CR LF, the empty first one too, and the accented letters take one byte
        // each. The literal is split because a hexadecimal escape runs on as long as hexadecimal
        // digits follow: the d after F3 and the a after E7 would be read as part of it.
        EXPECT_EQ(f.readAll(), QByteArray("\r\nC\xF3"
                                          "d. Pe\xE7"
                                          "as\r\n^XZ\r\n"));
    }
    // All three files are gone once their objects leave the block, and the attempt that threw has
    // left nothing behind either.
    EXPECT_TRUE(QDir(folder).isEmpty());

    // A box number cannot lead out of the folder.
    PrintFile d(folder, "../../x/..", relogio);
    // Slashes turn into underscores while dots stay, which is harmless in the middle of a single
    // file name.
    EXPECT_EQ(d.path(), folder + "/etiqueta_.._.._x_..");
    // One underscore per character, not per byte: the line break and the accented letter each give
    // one, hence the two at the end.
    EXPECT_EQ(fileNamePart(QString::fromUtf8("a/b\\c d\né")), "a_b_c_d__");
}

} // namespace

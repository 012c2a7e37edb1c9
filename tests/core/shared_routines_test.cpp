// The shared routines that talk to the ERP database, each on a private copy of it, through the database
// object "Data_Base" logged in as a demonstration operator.

#include "core/shared_routines.h"
#include "pg_test.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace core;
using platform::db::Database;
using platform::db::DbError;
using platform::db::Query;
using station::test::PgConnection;
using station::test::ScratchDatabase;

namespace {

// Runs the shared database routines on a scratch database and checks their results from the inside
// and from the outside. SharedRoutinesTest opens the Data_Base object that routines called without
// a session work on, and keeps a separate administrator connection to prepare rows and to see what
// other sessions see. WorkerSessionTest adds a second session and gives the two different
// companies, clocks and temporary tables, so that a routine running on the wrong one shows up in
// its result.
class SharedRoutinesTest : public testing::Test {
protected:
    // The login is a demonstration operator's and not the administrator's, so the routines run
    // with an operator's rights.
    void SetUp() override {
        user = station::test::demoUsers().front();
        database.open(
            station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));
    }

    // One statement on the routines' own session (session-private rows and settings are visible there).
    static QVariant scalar(const QString& sql) {
        // A query built without a session runs on Data_Base, which is what lets the tests change
        // settings for the routines.
        Query q;
        q.add(sql);
        q.open();
        return q.result().value(0, 0);
    }

    // The order of these members matters: admin is built from scratch, and as members are
    // destroyed in reverse, both connections are gone before the scratch database is.
    ScratchDatabase scratch;
    PgConnection admin = scratch.connectAsAdmin();
    station::test::DemoUser user;
    Database database{QStringLiteral("Data_Base")};
};

// The answer is bracketed by two readings of the same server clock, so the workstation's clock
// plays no part and no tolerance is needed. Equal readings are allowed.
TEST_F(SharedRoutinesTest, DataHoraServidorIsTheServersLocalClock) {
    const QDateTime antes = scalar("SELECT LOCALTIMESTAMP").toDateTime();
    const QDateTime agora = core::DataHoraServidor();
    const QDateTime depois = scalar("SELECT LOCALTIMESTAMP").toDateTime();
    ASSERT_TRUE(agora.isValid());
    EXPECT_LE(antes, agora);
    EXPECT_LE(agora, depois);
}

// The spaces before the name and the tab after it must be dropped, and both spellings must reach
// the same sequence, so the second draw is the first plus 1.
TEST_F(SharedRoutinesTest, ProximoValorSequenciaDrawsFromTheTrimmedName) {
    const qlonglong primeiro = core::ProximoValorSequencia("  orvex_pcp.sq_pallet \t");
    EXPECT_EQ(core::ProximoValorSequencia("ORVEX_PCP.SQ_PALLET"), primeiro + 1);
    // The administrator's connection can see the draw at once, because PostgreSQL sequences do not
    // wait for a transaction to commit.
    EXPECT_EQ(std::stoll(admin.scalar("SELECT last_value FROM orvex_pcp.sq_pallet").value()), primeiro + 1);
}

// The text of the error core::ProximoValorSequencia raises; a database error must not come through as such.
std::string erroDaSequencia(const QString& nome) {
    try {
        // The value drawn is ignored; only the way the call fails is of interest.
        core::ProximoValorSequencia(nome);
    } catch (const DbError& e) {
        // Caught ahead of the general error and given a prefix, so a raw database error can never
        // equal one of the expected texts.
        return std::string("DbError: ") + e.what();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    // A call that succeeds gives this text, which makes the comparison in the test fail.
    return "no error";
}

TEST_F(SharedRoutinesTest, ProximoValorSequenciaTurnsEveryFailureIntoOneText) {
    // The expected texts quote the name after trimming: the first case loses its outer spaces, and
    // the empty name leaves two spaces in a row. A name carrying a second statement is quoted back
    // whole.
    const struct {
        const char* nome;
        const char* texto;
    } casos[] = {
        {.nome = "  orvex_pcp.sq_nao_existe  ", .texto = "Sequence orvex_pcp.sq_nao_existe não existe!"},
        {.nome = "orvex.config_orvex",
         .texto = "Sequence orvex.config_orvex não existe!"}, // a table, not a sequence
        {.nome = "orvex_pcp.sq_pallet; DROP TABLE orvex.config_orvex",
         .texto = "Sequence orvex_pcp.sq_pallet; DROP TABLE orvex.config_orvex não existe!"},
        {.nome = "", .texto = "Sequence  não existe!"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(erroDaSequencia(QString::fromUtf8(c.nome)), c.texto);
    // WHERE false makes the count 0 whatever the table holds; the statement needs just the table
    // to exist.
    EXPECT_EQ(admin.scalar("SELECT count(*) FROM orvex.config_orvex WHERE false"),
              "0"); // the table is still there

    database.close(); // a lost connection reads the same
    EXPECT_EQ(erroDaSequencia("orvex_pcp.sq_pallet"), "Sequence orvex_pcp.sq_pallet não existe!");
}

TEST_F(SharedRoutinesTest, UsuarioAtualIsTheLoginUserAlsoUnderTheApplicationRole) {
    EXPECT_EQ(core::UsuarioAtual().toStdString(), user.name);
    // The last argument, false, makes the role last for the session and not just for the
    // transaction, so it still holds in the statements that follow.
    scalar("SELECT set_config('role', 'orvex_user', false)");
    // Makes sure the role really changed. From here current_user and the login differ, so a
    // routine reading current_user would give the wrong name.
    ASSERT_EQ(scalar("SELECT current_user").toString(), "orvex_user");
    EXPECT_EQ(core::UsuarioAtual().toStdString(), user.name);
}

TEST_F(SharedRoutinesTest, EmpresaAtualFollowsSetEmpresa) {
    // A session in which no company has been set reads as 0.
    EXPECT_EQ(core::EmpresaAtual(), 0);
    // The second pass shows that the company is read anew and not remembered from the first call.
    for (int empresa : {7, 1}) {
        Query q;
        q.add("SELECT orvex_pkg_orvex.set_empresa(:empresa)");
        q.setParam("empresa", empresa);
        q.exec();
        EXPECT_EQ(core::EmpresaAtual(), empresa);
    }
}

TEST_F(SharedRoutinesTest, NomeEmpresaIsUpperCaseAndAllCompaniesWithoutAQuery) {
    // One company has an accented name and the other has none. The accents show that upper-casing
    // goes beyond ASCII: í becomes Í and ã becomes Ã.
    admin.exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (9001, $1), (9002, NULL)",
               {"Frigorífico São João Ltda"});
    EXPECT_EQ(core::NomeEmpresa(9001), QString::fromUtf8("FRIGORÍFICO SÃO JOÃO LTDA"));
    EXPECT_EQ(core::NomeEmpresa(9002), "");
    // An unknown company gives the same empty text as one without a name, so callers cannot tell
    // the two apart.
    EXPECT_EQ(core::NomeEmpresa(9999), "");

    database.close(); // any statement would fail now
    // Shows that a lookup does fail on the closed database, which proves that the answers for 0
    // and -1 below come without a query.
    EXPECT_THROW(core::NomeEmpresa(9001), DbError);
    EXPECT_EQ(core::NomeEmpresa(0), "<Todas>");
    EXPECT_EQ(core::NomeEmpresa(-1), "<Todas>");
}

TEST_F(SharedRoutinesTest, BuscaValorCampoReadsOneValueOrNull) {
    // Company 9002 has no sif, which serves both the condition that fails and the null value.
    admin.exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social, sif) VALUES "
               "(9001, 'Frigorífico Norte', '1234'), (9002, 'Frigorífico Sul', NULL)");
    const QString empresa = "ORVEX_FIS.EMPRESA";
    // The cases vary the key's type, wrap the key column in a function and add a condition. The
    // last ones reach null by different ways: no row, a null key and a null column.
    const struct {
        const char* caso;
        const char* coluna;
        const char* chave;
        const char* condicao;
        QVariant valor;
        QVariant esperado; // invalid: null
    } casos[] = {
        {.caso = "integer key",
         .coluna = "RAZAO_SOCIAL",
         .chave = "CODIGO_EMPRESA",
         .condicao = "",
         .valor = 9001,
         .esperado = QString::fromUtf8("Frigorífico Norte")},
        {.caso = "key as text",
         .coluna = "razao_social",
         .chave = "codigo_empresa",
         .condicao = "",
         .valor = QString("9002"),
         .esperado = QString::fromUtf8("Frigorífico Sul")},
        {.caso = "text key column",
         .coluna = "CODIGO_EMPRESA",
         .chave = "RAZAO_SOCIAL",
         .condicao = "",
         .valor = QString::fromUtf8("Frigorífico Sul"),
         .esperado = qlonglong(9002)},
        {.caso = "function of the key column",
         .coluna = "CODIGO_EMPRESA",
         .chave = "upper(RAZAO_SOCIAL)",
         .condicao = "",
         .valor = QString::fromUtf8("FRIGORÍFICO NORTE"),
         .esperado = qlonglong(9001)},
        {.caso = "condition holds",
         .coluna = "RAZAO_SOCIAL",
         .chave = "CODIGO_EMPRESA",
         .condicao = "sif = '1234'",
         .valor = 9001,
         .esperado = QString::fromUtf8("Frigorífico Norte")},
        {.caso = "condition fails",
         .coluna = "RAZAO_SOCIAL",
         .chave = "CODIGO_EMPRESA",
         .condicao = "sif = '1234'",
         .valor = 9002,
         .esperado = QVariant()},
        {.caso = "no row",
         .coluna = "RAZAO_SOCIAL",
         .chave = "CODIGO_EMPRESA",
         .condicao = "",
         .valor = 9999,
         .esperado = QVariant()},
        {.caso = "null key",
         .coluna = "RAZAO_SOCIAL",
         .chave = "CODIGO_EMPRESA",
         .condicao = "",
         .valor = QVariant(),
         .esperado = QVariant()},
        {.caso = "null value",
         .coluna = "SIF",
         .chave = "CODIGO_EMPRESA",
         .condicao = "",
         .valor = 9002,
         .esperado = QVariant()},
    };
    for (const auto& c : casos) {
        const QVariant valor =
            core::BuscaValorCampo(empresa, c.coluna, c.chave, QString::fromUtf8(c.condicao), c.valor);
        // Null is all the routine answers in these cases, so a missing row cannot be told from an
        // empty column.
        if (!c.esperado.isValid()) {
            EXPECT_TRUE(valor.isNull()) << c.caso << ": " << valor.toString().toStdString();
        } else {
            EXPECT_EQ(valor, c.esperado) << c.caso;
        }
    }
}

TEST_F(SharedRoutinesTest, BuscaValorCampoRefusesNamesThatAreNotNames) {
    // A table may be a name or schema.name, so "a.b.c" has one part too many and an alias is
    // refused. A key column may sit inside one function, as upper(RAZAO_SOCIAL) does in the test
    // above, but not inside two.
    const struct {
        const char* tabela;
        const char* coluna;
        const char* chave;
    } casos[] = {
        {.tabela = "orvex_fis.empresa; DELETE FROM orvex_fis.empresa",
         .coluna = "razao_social",
         .chave = "codigo_empresa"},
        {.tabela = "orvex_fis.empresa e", .coluna = "razao_social", .chave = "codigo_empresa"},
        {.tabela = "a.b.c", .coluna = "razao_social", .chave = "codigo_empresa"},
        {.tabela = "", .coluna = "razao_social", .chave = "codigo_empresa"},
        {.tabela = "upper(orvex_fis.empresa)", .coluna = "razao_social", .chave = "codigo_empresa"},
        {.tabela = "orvex_fis.empresa", .coluna = "razao_social, sif", .chave = "codigo_empresa"},
        {.tabela = "orvex_fis.empresa",
         .coluna = "(SELECT usename FROM pg_user LIMIT 1)",
         .chave = "codigo_empresa"},
        {.tabela = "orvex_fis.empresa",
         .coluna = "razao_social",
         .chave = "codigo_empresa = 1 OR codigo_empresa"},
        {.tabela = "orvex_fis.empresa", .coluna = "razao_social", .chave = "1"},
        {.tabela = "orvex_fis.empresa", .coluna = "razao_social", .chave = "upper(lower(codigo_empresa))"},
    };
    // The exception type matters: invalid_argument means the routine's own check turned the name
    // down, while a refusal by the server would be a DbError.
    for (const auto& c : casos)
        EXPECT_THROW(core::BuscaValorCampo(c.tabela, c.coluna, c.chave, "", 1), std::invalid_argument)
            << c.tabela << " " << c.coluna << " " << c.chave;
}

TEST_F(SharedRoutinesTest, BuscaConfiguracaoReadsTheOneRowOrNull) {
    // Emptied first for the case without a row, and so that the row inserted next is the only one.
    admin.exec("DELETE FROM orvex.config_orvex");
    EXPECT_TRUE(core::BuscaConfiguracao("arquivo_balanca").isNull());

    admin.exec("INSERT INTO orvex.config_orvex (arquivo_balanca, utiliza_rendimento, utiliza_wf_producao) "
               "VALUES ('/var/lib/balanca/peso.txt', NULL, 1)");
    EXPECT_EQ(core::BuscaConfiguracao("arquivo_balanca").toString(), "/var/lib/balanca/peso.txt");
    // The column name is accepted in either case, and an integer column comes back as a 64-bit
    // value.
    EXPECT_EQ(core::BuscaConfiguracao("UTILIZA_WF_PRODUCAO"), QVariant(qlonglong(1)));
    // A null column reads the same as the missing row above.
    EXPECT_TRUE(core::BuscaConfiguracao("utiliza_rendimento").isNull());

    // The trailing "--" would turn the rest of the statement into a comment. The name is refused
    // before that can matter, and so is a column qualified with a schema.
    EXPECT_THROW(core::BuscaConfiguracao("arquivo_balanca FROM orvex.config_orvex --"),
                 std::invalid_argument);
    EXPECT_THROW(core::BuscaConfiguracao("orvex.arquivo_balanca"), std::invalid_argument);
    // A well-formed name passes the check, so here it is the server that refuses the missing
    // column.
    EXPECT_THROW(core::BuscaConfiguracao("coluna_que_nao_existe"), DbError);
}

TEST_F(SharedRoutinesTest, InsereClausulaInPutsEachTypeInItsColumn) {
    // A month-first date style: a date that travelled as day-first text would come back as another day.
    scalar("SELECT set_config('DateStyle', 'ISO, MDY', false)");
    // 1 December is chosen because it can be misread: as day-first text it is 01/12/2024, which
    // the month-first style set above would take for 12 January.
    const QDateTime instante(QDate(2024, 12, 1), QTime(23, 59, 58));
    // The small integer types must land as numbers and not as characters, and 4000000000 is beyond
    // the signed 32-bit limit of 2147483647. A plain date is expected back as midnight of that
    // day.
    const struct {
        QVariant valor;
        const char* coluna;
        QVariant esperado;
    } casos[] = {
        {.valor = int(42), .coluna = "numero", .esperado = 42.0},
        {.valor = QVariant::fromValue(short(-3)), .coluna = "numero", .esperado = -3.0},
        {.valor = QVariant::fromValue(static_cast<unsigned char>(255)),
         .coluna = "numero",
         .esperado = 255.0},
        {.valor = uint(4000000000u), .coluna = "numero", .esperado = 4000000000.0},
        {.valor = 2.5f, .coluna = "numero", .esperado = 2.5},
        {.valor = 1234.5678, .coluna = "numero", .esperado = 1234.5678},
        {.valor = QDate(2024, 12, 1),
         .coluna = "data",
         .esperado = QDateTime(QDate(2024, 12, 1), QTime(0, 0))},
        {.valor = instante, .coluna = "data", .esperado = instante},
        {.valor = QString::fromUtf8("Saída"), .coluna = "caracter", .esperado = QString::fromUtf8("Saída")},
        {.valor = QString("D"), .coluna = "caracter", .esperado = QString("D")},
    };
    // The list is still empty here, so this also shows that clearing nothing is no error.
    core::LimpaClausulaIn(9);
    for (const auto& c : casos) {
        // Each pass starts from an empty list, which is why exactly one row is expected below.
        core::LimpaClausulaIn(9);
        core::InsereClausulaIn(9, c.valor);
        Query q;
        q.add("SELECT numero, data, caracter FROM orvex.clausula_in WHERE chave = 9");
        q.open();
        ASSERT_EQ(q.rowCount(), 1) << c.coluna;
        // The other two columns are checked as well, so a value stored in the wrong column, or in
        // two of them, is noticed.
        for (const char* coluna : {"numero", "data", "caracter"}) {
            if (QString(coluna) == c.coluna)
                EXPECT_EQ(q.field(coluna).value(), c.esperado) << c.valor.toString().toStdString();
            else
                EXPECT_TRUE(q.field(coluna).isNull())
                    << coluna << " for " << c.valor.toString().toStdString();
        }
    }
}

TEST_F(SharedRoutinesTest, InsereClausulaInRefusesOtherTypesAndLimpaClearsOneKey) {
    // Two lists are filled side by side, so that the end of the test can show one cleared and the
    // other kept.
    core::InsereClausulaIn(88, 1001);
    core::InsereClausulaIn(88, 1002);
    core::InsereClausulaIn(9, QString("D"));
    // An int that is null is among them: its type would be accepted, but it carries no value. The
    // invalid QVariant has no type at all.
    const QVariant invalidos[] = {
        true,         QVariant(), QVariant(QMetaType::fromType<int>()), QByteArray("D"), QStringList{"D"},
        QTime(10, 0),
    };
    for (const QVariant& v : invalidos) {
        try {
            core::InsereClausulaIn(9, v);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << "accepted " << v.typeName();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Tipo de dado inválido!") << v.typeName();
        }
    }
    // Still just the "D" inserted before the loop: the refused values left no row behind.
    EXPECT_EQ(scalar("SELECT count(*) FROM orvex.clausula_in WHERE chave = 9").toLongLong(), 1);

    // Clearing goes by key: the two rows of 88 disappear and the one of 9 stays.
    core::LimpaClausulaIn(88);
    EXPECT_EQ(scalar("SELECT count(*) FROM orvex.clausula_in WHERE chave = 88").toLongLong(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM orvex.clausula_in WHERE chave = 9").toLongLong(), 1);
}

// Every id read from the database is a 64-bit integer: a list is filled from query fields as they come.
TEST_F(SharedRoutinesTest, InsereClausulaInFillsAListFromQueryFields) {
    // The query below leaves out 9002, which is added by hand later as an unsigned 64-bit value.
    admin.exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (9001, 'Norte'), (9002, "
               "'Sul'), (9003, 'Leste')");
    Query empresas;
    empresas.add("SELECT codigo_empresa FROM orvex_fis.empresa WHERE codigo_empresa IN (9001, 9003)");
    empresas.add("ORDER BY codigo_empresa");
    empresas.open();
    // Guards the premise of the test: were the driver to return another type, the loop below would
    // no longer cover 64-bit ids.
    ASSERT_EQ(empresas.field("codigo_empresa").value().typeId(), QMetaType::LongLong);

    core::LimpaClausulaIn(9);
    for (empresas.first(); !empresas.eof(); empresas.next())
        core::InsereClausulaIn(9, empresas.field("codigo_empresa").value());
    core::InsereClausulaIn(9, QVariant::fromValue(qulonglong(9002)));
    // Uses the list as a subquery, the way an IN clause would. The names are joined by company
    // code and not by alphabet, which gives Norte, Sul, Leste.
    EXPECT_EQ(scalar("SELECT string_agg(razao_social, ',' ORDER BY codigo_empresa) FROM orvex_fis.empresa "
                     "WHERE codigo_empresa IN (SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 9)")
                  .toString(),
              "Norte,Sul,Leste");
    // Counts the rows that fill numero alone, so none of the three ids may have gone into the text
    // or date column.
    EXPECT_EQ(scalar("SELECT count(*) FROM orvex.clausula_in WHERE chave = 9 AND numero IS NOT NULL "
                     "AND data IS NULL AND caracter IS NULL")
                  .toLongLong(),
              3);
}

TEST_F(SharedRoutinesTest, MarcaUsoLayoutStampsTheLayoutOnTheNamedDatabase) {
    // The second layout is never marked, and serves to show that the stamp reaches no other row.
    admin.exec("INSERT INTO orvex_ven.layout_exp (id_layout_exp, descricao) VALUES (9001, 'Caixa'), (9002, "
               "'Pallet')");
    const QDateTime antes = scalar("SELECT LOCALTIMESTAMP").toDateTime();
    // The name is given in lower case and must still find the database object created as
    // "Data_Base".
    core::MarcaUsoLayout("data_base", 9001);
    Query q;
    q.add("SELECT id_layout_exp, data_utilizacao FROM orvex_ven.layout_exp WHERE id_layout_exp IN (9001, "
          "9002)");
    q.add("ORDER BY id_layout_exp");
    q.open();
    // Both times come from the server, so they can be compared directly. The query is on its first
    // row here, layout 9001.
    EXPECT_GE(q.field("data_utilizacao").asDateTime(), antes);
    q.next();
    EXPECT_TRUE(q.field("data_utilizacao").isNull());

    // A name that belongs to no open database object is an error and not a silent fallback to
    // Data_Base.
    EXPECT_THROW(core::MarcaUsoLayout("Outra_Base", 9002), DbError);
}

// What a label worker sees: its own connection on its own thread, handed to the routines or made the
// thread's current session. Each check reads something only that session has: its backend, its company,
// its clock's time zone, its private IN lists and its temporary tables.
class WorkerSessionTest : public SharedRoutinesTest {
protected:
    // The base set-up must run first, since it opens the connection that the worker's session is
    // made from. The worker's company is set after openLike, so the two sessions differ whatever
    // it carried over.
    void SetUp() override {
        SharedRoutinesTest::SetUp();
        admin.exec("INSERT INTO orvex_ven.layout_exp (id_layout_exp, descricao) VALUES (9001, 'Caixa')");
        scalar("SELECT orvex_pkg_orvex.set_empresa(1)");
        screen = database.connection();
        worker = screen->openLike({"orvex_pkg_orvex.empresa"});
        onWorker("SELECT orvex_pkg_orvex.set_empresa(2)");
        // PostgreSQL reads this form with the POSIX sign, so the worker's clock runs nine hours
        // behind UTC.
        onWorker("SELECT set_config('TimeZone', 'UTC+09', false)");
        // A temporary table exists for the session that created it alone, so reading its row
        // proves which session a routine used.
        onWorker("CREATE TEMP TABLE caixa_do_worker (id integer, destino text)");
        onWorker("INSERT INTO caixa_do_worker VALUES (1, 'Sul')");
    }

    // The counterpart of scalar() for the worker's session, which is handed to the query
    // explicitly.
    QVariant onWorker(const QString& sql) {
        Query q(worker);
        q.add(sql);
        q.open();
        return q.result().value(0, 0);
    }

    // What the routines return on one thread, with the session given or made current.
    struct Seen {
        qlonglong backend = 0;
        int empresa = 0;
        QDateTime relogio;
        qlonglong sequencia = 0;
        QVariant destino;
        qlonglong itensDaLista = 0;
    };

    // Hands the session to each call and never makes it current, so a routine that ignored its
    // argument would answer from Data_Base.
    static Seen seenOn(const core::Session& session) {
        Seen seen;
        Query backend(session);
        // The backend's process id identifies the connection the statement really ran on.
        backend.add("SELECT pg_backend_pid() AS pid");
        backend.open();
        seen.backend = backend.field("pid").asInteger();
        seen.empresa = core::EmpresaAtual(session);
        seen.relogio = core::DataHoraServidor(session);
        seen.sequencia = core::ProximoValorSequencia(session, "orvex_pcp.sq_pallet");
        // In PostgreSQL pg_temp stands for the temporary schema of the session asking, so the same
        // name finds nothing on another connection.
        seen.destino = core::BuscaValorCampo(session, "pg_temp.caixa_do_worker", "destino", "id", "", 1);
        core::LimpaClausulaIn(session, 1);
        core::InsereClausulaIn(session, 1, qlonglong(5));
        Query lista(session);
        lista.add("SELECT count(*) AS n FROM orvex.clausula_in WHERE chave = 1");
        lista.open();
        seen.itensDaLista = lista.field("n").asInteger();
        core::MarcaUsoLayout(session, 9001);
        return seen;
    }

    // Makes the calls without a session, so the answers depend on what is current for the calling
    // thread.
    static Seen seenOnCurrentSession() {
        Seen seen;
        seen.backend = scalarOn(core::currentSession(), "SELECT pg_backend_pid()").toLongLong();
        seen.empresa = core::EmpresaAtual();
        seen.relogio = core::DataHoraServidor();
        seen.sequencia = core::ProximoValorSequencia("orvex_pcp.sq_pallet");
        try {
            seen.destino = core::BuscaValorCampo("pg_temp.caixa_do_worker", "destino", "id", "", 1);
        } catch (const DbError&) {
            seen.destino = QStringLiteral("(no such table)");
        }
        core::LimpaClausulaIn(1);
        core::InsereClausulaIn(1, qlonglong(5));
        seen.itensDaLista =
            scalarOn(core::currentSession(), "SELECT count(*) FROM orvex.clausula_in WHERE chave = 1")
                .toLongLong();
        return seen;
    }

    static QVariant scalarOn(const core::Session& session, const QString& sql) {
        Query q(session);
        q.add(sql);
        q.open();
        return q.result().value(0, 0);
    }

    // Read from outside both sessions: it equals the number a routine has just drawn as long as
    // nothing else draws in between.
    qlonglong lastPallet() {
        return std::stoll(admin.scalar("SELECT last_value FROM orvex_pcp.sq_pallet").value());
    }

    // Declared in the derived fixture, so both handles are released before the base fixture's
    // database object is destroyed.
    core::Session screen;
    core::Session worker;
};

TEST_F(WorkerSessionTest, RoutinesGivenTheWorkersSessionRunOnItFromItsThread) {
    const qlonglong screenBackend = scalar("SELECT pg_backend_pid()").toLongLong();
    const qlonglong workerBackend = onWorker("SELECT pg_backend_pid()").toLongLong();
    // Without two separate connections the checks below would prove nothing, so the test stops
    // here.
    ASSERT_NE(screenBackend, workerBackend);

    Seen seen;
    // join() comes before the first look at seen, so the two threads never use it at the same
    // time.
    std::thread([&] { seen = seenOn(worker); }).join();

    EXPECT_EQ(seen.backend, workerBackend);
    EXPECT_EQ(seen.empresa, 2);
    EXPECT_EQ(seen.sequencia, lastPallet());
    EXPECT_EQ(seen.destino, QVariant(QStringLiteral("Sul")));
    EXPECT_EQ(seen.itensDaLista, 1);
    const QDateTime screenClock = core::DataHoraServidor();
    // The two readings are moments apart, so a gap of more than an hour can only come from the
    // time zones. The absolute value is taken because the screen's zone may lie on either side.
    EXPECT_GT(qAbs(seen.relogio.secsTo(screenClock)), 3600) << "the worker's clock is its session's zone";
    // Seen from the administrator's connection, so the stamp was committed and not just visible to
    // the worker.
    EXPECT_EQ(admin.scalar("SELECT count(*) FROM orvex_ven.layout_exp WHERE id_layout_exp = 9001 AND "
                           "data_utilizacao IS NOT NULL"),
              "1");

    // The screen's session is untouched: its own backend, company and lists.
    EXPECT_EQ(database.connection(), screen);
    EXPECT_EQ(scalar("SELECT pg_backend_pid()").toLongLong(), screenBackend);
    EXPECT_EQ(core::EmpresaAtual(), 1);
    // The worker put one row in list 1, yet the screen's list of the same key is empty.
    EXPECT_EQ(scalar("SELECT count(*) FROM orvex.clausula_in WHERE chave = 1").toLongLong(), 0);
}

TEST_F(WorkerSessionTest, AScopeMakesTheWorkersSessionCurrentForItsThreadOnly) {
    const qlonglong screenBackend = scalar("SELECT pg_backend_pid()").toLongLong();
    const qlonglong workerBackend = onWorker("SELECT pg_backend_pid()").toLongLong();

    Seen inScope;
    Seen afterScope;
    qlonglong screenBackendDuringScope = 0;
    std::thread([&] {
        {
            // The scope lasts until the closing brace of this block; the readings made after that
            // brace must come from Data_Base again.
            const core::CurrentSessionScope scope(worker);
            inScope = seenOnCurrentSession();
            // An inner scope for the screen's session, and the worker's again after it.
            {
                const core::CurrentSessionScope inner(screen);
                screenBackendDuringScope =
                    scalarOn(core::currentSession(), "SELECT pg_backend_pid()").toLongLong();
            }
            // Leaving the inner scope must bring back the session that was current before it, not
            // the default one.
            EXPECT_EQ(core::currentSession(), worker);
        }
        // Same thread, but outside both scopes.
        afterScope.backend = scalarOn(core::currentSession(), "SELECT pg_backend_pid()").toLongLong();
        afterScope.empresa = core::EmpresaAtual();
    }).join();

    EXPECT_EQ(inScope.backend, workerBackend);
    EXPECT_EQ(inScope.empresa, 2);
    EXPECT_EQ(inScope.sequencia, lastPallet());
    EXPECT_EQ(inScope.destino, QVariant(QStringLiteral("Sul")));
    EXPECT_EQ(inScope.itensDaLista, 1);
    EXPECT_EQ(screenBackendDuringScope, screenBackend);
    // The worker's session is still open at this point, so it is the end of the scope, not a
    // closed connection, that changed the answer.
    EXPECT_EQ(afterScope.backend, screenBackend) << "without a scope the thread is back on Data_Base";
    EXPECT_EQ(afterScope.empresa, 1);

    // Meanwhile this thread never left the screen's session.
    EXPECT_EQ(core::currentSession(), screen);
    EXPECT_EQ(core::EmpresaAtual(), 1);
    // The same call gave "Sul" inside the worker's scope.
    EXPECT_THROW(core::BuscaValorCampo("pg_temp.caixa_do_worker", "destino", "id", "", 1), DbError)
        << "the worker's temporary table is not the screen's";
}

} // namespace

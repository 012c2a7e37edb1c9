// The shared routines that talk to the ERP database, each on a private copy of it, through the database
// object "Data_Base" logged in as a demonstration operator.

#include "core/shared_routines.h"
#include "pg_test.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace core;
using platform::db::Database;
using platform::db::DbError;
using platform::db::Query;
using station::test::PgConnection;
using station::test::ScratchDatabase;

namespace {

class SharedRoutinesTest : public testing::Test {
protected:
    void SetUp() override {
        user = station::test::demoUsers().front();
        database.open(
            station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));
    }

    // One statement on the routines' own session (session-private rows and settings are visible there).
    static QVariant scalar(const QString& sql) {
        Query q;
        q.add(sql);
        q.open();
        return q.result().value(0, 0);
    }

    ScratchDatabase scratch;
    PgConnection admin = scratch.connectAsAdmin();
    station::test::DemoUser user;
    Database database{QStringLiteral("Data_Base")};
};

TEST_F(SharedRoutinesTest, DataHoraServidorIsTheServersLocalClock) {
    const QDateTime antes = scalar("SELECT LOCALTIMESTAMP").toDateTime();
    const QDateTime agora = core::DataHoraServidor();
    const QDateTime depois = scalar("SELECT LOCALTIMESTAMP").toDateTime();
    ASSERT_TRUE(agora.isValid());
    EXPECT_LE(antes, agora);
    EXPECT_LE(agora, depois);
}

TEST_F(SharedRoutinesTest, ProximoValorSequenciaDrawsFromTheTrimmedName) {
    const qlonglong primeiro = core::ProximoValorSequencia("  orvex_pcp.sq_pallet \t");
    EXPECT_EQ(core::ProximoValorSequencia("ORVEX_PCP.SQ_PALLET"), primeiro + 1);
    EXPECT_EQ(std::stoll(admin.scalar("SELECT last_value FROM orvex_pcp.sq_pallet").value()), primeiro + 1);
}

// The text of the error core::ProximoValorSequencia raises; a database error must not come through as such.
std::string erroDaSequencia(const QString& nome) {
    try {
        core::ProximoValorSequencia(nome);
    } catch (const DbError& e) {
        return std::string("DbError: ") + e.what();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

TEST_F(SharedRoutinesTest, ProximoValorSequenciaTurnsEveryFailureIntoOneText) {
    const struct {
        const char* nome;
        const char* texto;
    } casos[] = {
        {"  orvex_pcp.sq_nao_existe  ", "Sequence orvex_pcp.sq_nao_existe não existe!"},
        {"orvex.config_orvex", "Sequence orvex.config_orvex não existe!"}, // a table, not a sequence
        {"orvex_pcp.sq_pallet; DROP TABLE orvex.config_orvex",
         "Sequence orvex_pcp.sq_pallet; DROP TABLE orvex.config_orvex não existe!"},
        {"", "Sequence  não existe!"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(erroDaSequencia(QString::fromUtf8(c.nome)), c.texto);
    EXPECT_EQ(admin.scalar("SELECT count(*) FROM orvex.config_orvex WHERE false"),
              "0"); // the table is still there

    database.close(); // a lost connection reads the same
    EXPECT_EQ(erroDaSequencia("orvex_pcp.sq_pallet"), "Sequence orvex_pcp.sq_pallet não existe!");
}

TEST_F(SharedRoutinesTest, UsuarioAtualIsTheLoginUserAlsoUnderTheApplicationRole) {
    EXPECT_EQ(core::UsuarioAtual().toStdString(), user.name);
    scalar("SELECT set_config('role', 'orvex_user', false)");
    ASSERT_EQ(scalar("SELECT current_user").toString(), "orvex_user");
    EXPECT_EQ(core::UsuarioAtual().toStdString(), user.name);
}

TEST_F(SharedRoutinesTest, EmpresaAtualFollowsSetEmpresa) {
    EXPECT_EQ(core::EmpresaAtual(), 0);
    for (int empresa : {7, 1}) {
        Query q;
        q.add("SELECT orvex_pkg_orvex.set_empresa(:empresa)");
        q.setParam("empresa", empresa);
        q.exec();
        EXPECT_EQ(core::EmpresaAtual(), empresa);
    }
}

TEST_F(SharedRoutinesTest, NomeEmpresaIsUpperCaseAndAllCompaniesWithoutAQuery) {
    admin.exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (9001, $1), (9002, NULL)",
               {"Frigorífico São João Ltda"});
    EXPECT_EQ(core::NomeEmpresa(9001), QString::fromUtf8("FRIGORÍFICO SÃO JOÃO LTDA"));
    EXPECT_EQ(core::NomeEmpresa(9002), "");
    EXPECT_EQ(core::NomeEmpresa(9999), "");

    database.close(); // any statement would fail now
    EXPECT_THROW(core::NomeEmpresa(9001), DbError);
    EXPECT_EQ(core::NomeEmpresa(0), "<Todas>");
    EXPECT_EQ(core::NomeEmpresa(-1), "<Todas>");
}

TEST_F(SharedRoutinesTest, BuscaValorCampoReadsOneValueOrNull) {
    admin.exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social, sif) VALUES "
               "(9001, 'Frigorífico Norte', '1234'), (9002, 'Frigorífico Sul', NULL)");
    const QString empresa = "ORVEX_FIS.EMPRESA";
    const struct {
        const char* caso;
        const char* coluna;
        const char* chave;
        const char* condicao;
        QVariant valor;
        QVariant esperado; // invalid: null
    } casos[] = {
        {"integer key", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 9001, QString::fromUtf8("Frigorífico Norte")},
        {"key as text", "razao_social", "codigo_empresa", "", QString("9002"),
         QString::fromUtf8("Frigorífico Sul")},
        {"text key column", "CODIGO_EMPRESA", "RAZAO_SOCIAL", "", QString::fromUtf8("Frigorífico Sul"),
         qlonglong(9002)},
        {"function of the key column", "CODIGO_EMPRESA", "upper(RAZAO_SOCIAL)", "",
         QString::fromUtf8("FRIGORÍFICO NORTE"), qlonglong(9001)},
        {"condition holds", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "sif = '1234'", 9001,
         QString::fromUtf8("Frigorífico Norte")},
        {"condition fails", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "sif = '1234'", 9002, QVariant()},
        {"no row", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 9999, QVariant()},
        {"null key", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", QVariant(), QVariant()},
        {"null value", "SIF", "CODIGO_EMPRESA", "", 9002, QVariant()},
    };
    for (const auto& c : casos) {
        const QVariant valor =
            core::BuscaValorCampo(empresa, c.coluna, c.chave, QString::fromUtf8(c.condicao), c.valor);
        if (!c.esperado.isValid()) {
            EXPECT_TRUE(valor.isNull()) << c.caso << ": " << valor.toString().toStdString();
        } else {
            EXPECT_EQ(valor, c.esperado) << c.caso;
        }
    }
}

TEST_F(SharedRoutinesTest, BuscaValorCampoRefusesNamesThatAreNotNames) {
    const struct {
        const char* tabela;
        const char* coluna;
        const char* chave;
    } casos[] = {
        {"orvex_fis.empresa; DELETE FROM orvex_fis.empresa", "razao_social", "codigo_empresa"},
        {"orvex_fis.empresa e", "razao_social", "codigo_empresa"},
        {"a.b.c", "razao_social", "codigo_empresa"},
        {"", "razao_social", "codigo_empresa"},
        {"upper(orvex_fis.empresa)", "razao_social", "codigo_empresa"},
        {"orvex_fis.empresa", "razao_social, sif", "codigo_empresa"},
        {"orvex_fis.empresa", "(SELECT usename FROM pg_user LIMIT 1)", "codigo_empresa"},
        {"orvex_fis.empresa", "razao_social", "codigo_empresa = 1 OR codigo_empresa"},
        {"orvex_fis.empresa", "razao_social", "1"},
        {"orvex_fis.empresa", "razao_social", "upper(lower(codigo_empresa))"},
    };
    for (const auto& c : casos)
        EXPECT_THROW(core::BuscaValorCampo(c.tabela, c.coluna, c.chave, "", 1), std::invalid_argument)
            << c.tabela << " " << c.coluna << " " << c.chave;
}

TEST_F(SharedRoutinesTest, BuscaConfiguracaoReadsTheOneRowOrNull) {
    admin.exec("DELETE FROM orvex.config_orvex");
    EXPECT_TRUE(core::BuscaConfiguracao("arquivo_balanca").isNull());

    admin.exec("INSERT INTO orvex.config_orvex (arquivo_balanca, utiliza_rendimento, utiliza_wf_producao) "
               "VALUES ('/var/lib/balanca/peso.txt', NULL, 1)");
    EXPECT_EQ(core::BuscaConfiguracao("arquivo_balanca").toString(), "/var/lib/balanca/peso.txt");
    EXPECT_EQ(core::BuscaConfiguracao("UTILIZA_WF_PRODUCAO"), QVariant(qlonglong(1)));
    EXPECT_TRUE(core::BuscaConfiguracao("utiliza_rendimento").isNull());

    EXPECT_THROW(core::BuscaConfiguracao("arquivo_balanca FROM orvex.config_orvex --"),
                 std::invalid_argument);
    EXPECT_THROW(core::BuscaConfiguracao("orvex.arquivo_balanca"), std::invalid_argument);
    EXPECT_THROW(core::BuscaConfiguracao("coluna_que_nao_existe"), DbError);
}

TEST_F(SharedRoutinesTest, InsereClausulaInPutsEachTypeInItsColumn) {
    // A month-first date style: a date that travelled as day-first text would come back as another day.
    scalar("SELECT set_config('DateStyle', 'ISO, MDY', false)");
    const QDateTime instante(QDate(2024, 12, 1), QTime(23, 59, 58));
    const struct {
        QVariant valor;
        const char* coluna;
        QVariant esperado;
    } casos[] = {
        {int(42), "numero", 42.0},
        {QVariant::fromValue(short(-3)), "numero", -3.0},
        {QVariant::fromValue(static_cast<unsigned char>(255)), "numero", 255.0},
        {uint(4000000000u), "numero", 4000000000.0},
        {2.5f, "numero", 2.5},
        {1234.5678, "numero", 1234.5678},
        {QDate(2024, 12, 1), "data", QDateTime(QDate(2024, 12, 1), QTime(0, 0))},
        {instante, "data", instante},
        {QString::fromUtf8("Saída"), "caracter", QString::fromUtf8("Saída")},
        {QString("D"), "caracter", QString("D")},
    };
    core::LimpaClausulaIn(9);
    for (const auto& c : casos) {
        core::LimpaClausulaIn(9);
        core::InsereClausulaIn(9, c.valor);
        Query q;
        q.add("SELECT numero, data, caracter FROM orvex.clausula_in WHERE chave = 9");
        q.open();
        ASSERT_EQ(q.rowCount(), 1) << c.coluna;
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
    core::InsereClausulaIn(88, 1001);
    core::InsereClausulaIn(88, 1002);
    core::InsereClausulaIn(9, QString("D"));
    const QVariant invalidos[] = {
        true,
        qlonglong(1),
        qulonglong(1),
        QVariant(),
        QVariant(QMetaType::fromType<int>()),
        QByteArray("D"),
        QStringList{"D"},
        QTime(10, 0),
    };
    for (const QVariant& v : invalidos) {
        try {
            core::InsereClausulaIn(9, v);
            ADD_FAILURE() << "accepted " << v.typeName();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Tipo de dado inválido!") << v.typeName();
        }
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM orvex.clausula_in WHERE chave = 9").toLongLong(), 1);

    core::LimpaClausulaIn(88);
    EXPECT_EQ(scalar("SELECT count(*) FROM orvex.clausula_in WHERE chave = 88").toLongLong(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM orvex.clausula_in WHERE chave = 9").toLongLong(), 1);
}

TEST_F(SharedRoutinesTest, MarcaUsoLayoutStampsTheLayoutOnTheNamedDatabase) {
    admin.exec("INSERT INTO orvex_ven.layout_exp (id_layout_exp, descricao) VALUES (9001, 'Caixa'), (9002, "
               "'Pallet')");
    const QDateTime antes = scalar("SELECT LOCALTIMESTAMP").toDateTime();
    core::MarcaUsoLayout("data_base", 9001);
    Query q;
    q.add("SELECT id_layout_exp, data_utilizacao FROM orvex_ven.layout_exp WHERE id_layout_exp IN (9001, "
          "9002)");
    q.add("ORDER BY id_layout_exp");
    q.open();
    EXPECT_GE(q.field("data_utilizacao").asDateTime(), antes);
    q.next();
    EXPECT_TRUE(q.field("data_utilizacao").isNull());

    EXPECT_THROW(core::MarcaUsoLayout("Outra_Base", 9002), DbError);
}

} // namespace

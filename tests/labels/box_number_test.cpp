// Box numbers: number pictures, and numbers drawn by a station user for its line on a copy of the ERP.

#include "labels/box_number.h"
#include "pg_test.h"
#include "platform/db/connection.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

using labels::formatNumberPicture;
using station::test::ScratchDatabase;

namespace {

TEST(NumberPicture, WritesWholeNumbersAsTheCompanyPictureSays) {
    // Digits fill the places from the right, and those left over go before the first place: 12345
    // in "00-00" puts 23 and 45 around the hyphen and the 1 in front, giving "123-45". A quoted
    // "#0" is plain text, so 57 after it in four places gives "#00057".
    const struct {
        qlonglong valor;
        const char* picture;
        const char* texto;
    } casos[] = {
        {.valor = 5, .picture = "0000000000", .texto = "0000000005"}, // ten zeros: nine of them, then the 5
        {.valor = 57, .picture = "00000000", .texto = "00000057"},    // the default picture
        {.valor = 7, .picture = "000", .texto = "007"},               // the factory code
        {.valor = 123456789012LL,
         .picture = "00000000",
         .texto = "123456789012"}, // more digits than places: all kept
        {.valor = 5, .picture = "#,##0", .texto = "5"},
        {.valor = 1234567, .picture = "#,##0", .texto = "1,234,567"},
        {.valor = 57, .picture = "0,000,000", .texto = "0,000,057"},
        {.valor = 0, .picture = "#,##0", .texto = "0"},
        {.valor = 0, .picture = "###", .texto = ""}, // no significant digit and no forced place
        {.valor = 57, .picture = "####", .texto = "57"},
        {.valor = 57, .picture = "##0000", .texto = "0057"}, // from the first "0" on every place is written
        {.valor = 57, .picture = "CX-000000", .texto = "CX-000057"},
        {.valor = 57, .picture = "00-00", .texto = "00-57"},
        {.valor = 12345, .picture = "00-00", .texto = "123-45"},
        {.valor = 57, .picture = "'N'0000", .texto = "N0057"}, // quoted text is copied without its quotes
        {.valor = 57, .picture = "\"#0\"0000", .texto = "#00057"},
        {.valor = 57, .picture = "0000.00", .texto = "0057.00"},
        {.valor = 57, .picture = "0000.##", .texto = "0057"},
        {.valor = 57, .picture = "0000;(0000)", .texto = "0057"}, // the section of positive numbers
        {.valor = -57, .picture = "0000", .texto = "-0057"},
        {.valor = 57, .picture = "CX", .texto = "CX57"}, // a picture without places still writes the number
    };
    for (const auto& c : casos)
        EXPECT_EQ(formatNumberPicture(c.valor, QString::fromUtf8(c.picture)), QString::fromUtf8(c.texto))
            << c.valor << " with " << c.picture;
}

// Uses two connections: the administrator's prepares the data, and the station user's draws the
// numbers, so the draws run with an operator's rights.
class BoxNumberTest : public testing::Test {
protected:
    core::Session connectStation() const {
        return platform::db::Connection::open(
            station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));
    }

    // The company of line 1 numbers with this picture and factory-code choice; line 1 has this factory code.
    void numberLine1(const std::optional<std::string>& picture, int imprimeEmpresa,
                     const std::string& codigoFabrica) {
        admin.exec(
            "UPDATE orvex_pcp.parametro_numero_etiqueta SET formato_numero_caixa = $1, imprime_empresa = $2 "
            "WHERE codigo_empresa = 1",
            {picture, std::to_string(imprimeEmpresa)});
        admin.exec("UPDATE orvex_pcp.linha_producao SET codigo_fabrica = $1 WHERE id_linha_producao = 1",
                   {codigoFabrica});
    }

    // The order of these members matters: admin is opened from scratch, so scratch must be built
    // first. Destruction runs in reverse, closing the connection before the scratch object goes.
    ScratchDatabase scratch;
    station::test::PgConnection admin = scratch.connectAsAdmin();
    station::test::DemoUser user = station::test::demoUser("operador");
};

TEST_F(BoxNumberTest, NumbersComeFromTheSequenceWithTheCompanysPictureAndFactoryCode) {
    // A number is the sequence value in the company's picture, then the factory code in three
    // places: 57 in nine places gives 000000057, and code 7 adds 007. With imprimeEmpresa 0 the
    // code is left out, so even "SP" does no harm there.
    const struct {
        std::optional<std::string> picture;
        int imprimeEmpresa;
        std::string codigoFabrica;
        const char* numero;
    } casos[] = {
        {.picture = "000000000",
         .imprimeEmpresa = 1,
         .codigoFabrica = "7",
         .numero = "000000057007"}, // the demonstration company
        {.picture = std::nullopt,
         .imprimeEmpresa = 1,
         .codigoFabrica = "7",
         .numero = "00000057007"}, // no picture: eight digits
        {.picture = "   ",
         .imprimeEmpresa = 1,
         .codigoFabrica = "7",
         .numero = "00000057007"}, // a blank picture is none
        {.picture = "0000000000", .imprimeEmpresa = 0, .codigoFabrica = "7", .numero = "0000000057"},
        {.picture = "000000", .imprimeEmpresa = 1, .codigoFabrica = " 12 ", .numero = "000057012"},
        {.picture = "000000",
         .imprimeEmpresa = 1,
         .codigoFabrica = "SP",
         .numero = ""}, // a factory code that is no number: no box number at all
        {.picture = "000000", .imprimeEmpresa = 0, .codigoFabrica = "SP", .numero = "000057"},
    };
    // One job and one session serve all the cases, so a picture or factory code remembered from an
    // earlier draw would fail the next case.
    labels::LabelJobContext job;
    job.session = connectStation();
    job.etiqueta.idLinhaProducao = 1;
    for (const auto& c : casos) {
        numberLine1(c.picture, c.imprimeEmpresa, c.codigoFabrica);
        // After setval with 56 the next draw gives 57, so every case starts from the same number.
        admin.exec("SELECT setval('orvex_pcp.sq_numero_caixa', 56)");
        EXPECT_EQ(labels::gerarNumeroCaixa(job), QString::fromUtf8(c.numero)) << c.codigoFabrica;
        // The job keeps the factory code as stored, with the spaces of " 12 " and even when "SP"
        // leads to no number.
        EXPECT_EQ(job.etiqueta.codigoFabricaCodBar, QString::fromStdString(c.codigoFabrica));
    }
}

// Tries two failures, a missing right on the sequence and a lost connection. Both must come back
// as an empty text; an exception would fail the test.
TEST_F(BoxNumberTest, AFailureGivesAnEmptyNumberAndKeepsTheFactoryCode) {
    labels::LabelJobContext job;
    job.session = connectStation();
    job.etiqueta.idLinhaProducao = 1;
    // Set beforehand so that the last check can tell whether a failed draw cleared or changed it.
    job.etiqueta.codigoFabricaCodBar = "7";
    admin.exec("REVOKE USAGE ON SEQUENCE orvex_pcp.sq_numero_caixa FROM orvex_user");
    EXPECT_EQ(labels::gerarNumeroCaixa(job), "");

    // The right is given back first, so that the second empty result comes from the lost
    // connection and not from the sequence still being refused.
    admin.exec("GRANT USAGE ON SEQUENCE orvex_pcp.sq_numero_caixa TO orvex_user");
    // The administrator ends the server process behind the job's session. The client side learns
    // of it only when it next uses the connection, which is inside the draw.
    admin.exec("SELECT pg_terminate_backend($1)", {std::to_string(PQbackendPID(job.session->handle()))});
    EXPECT_EQ(labels::gerarNumeroCaixa(job), "");
    EXPECT_EQ(job.etiqueta.codigoFabricaCodBar, "7");
}

TEST_F(BoxNumberTest, StationsDrawingAtTheSameTimeNeverShareANumber) {
    constexpr int kPorEstacao = 150;
    // Each thread appends to its own list, so no lock is needed. The lists are declared before the
    // threads and outlive them.
    std::vector<QString> numeros[2];
    std::vector<std::thread> estacoes;
    for (auto& lista : numeros) {
        estacoes.emplace_back([this, &lista] {
            // Every thread opens its own session, as two stations would; a libpq connection must
            // not be used by two threads at once.
            labels::LabelJobContext job;
            job.session = connectStation();
            job.etiqueta.idLinhaProducao = 1;
            for (int i = 0; i < kPorEstacao; ++i)
                lista.push_back(labels::gerarNumeroCaixa(job));
        });
    }
    // The lists may be read only after both threads have ended.
    for (auto& t : estacoes)
        t.join();

    std::set<QString> todos;
    for (const auto& lista : numeros) {
        for (const QString& numero : lista) {
            // Twelve characters are nine places of the demonstration picture and three of the
            // factory code. A failed draw gives an empty text and is caught here.
            EXPECT_EQ(numero.size(), 12) << numero.toStdString();
            todos.insert(numero);
        }
    }
    // The set drops repeats, so one number drawn twice would leave 299 instead of 300.
    EXPECT_EQ(todos.size(), 2u * kPorEstacao);
}

} // namespace

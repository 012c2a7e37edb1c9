// The label detail dialog's statements against the demonstration plant, run as a station user: the
// barcode layouts by length, the company's factory code in box numbers, and the box of a number or a
// pre-label, which a shipped box or one attached to a sales-order lot is not.

#include "corrections/label_detail_queries.h"
#include "pg_test.h"
#include "platform/db/database.h"

#include <gtest/gtest.h>

namespace {

using namespace corrections::queries;
using station::test::ScratchDatabase;

// GoogleTest builds a new fixture object for every test, so each one gets its own scratch member
// and connection. Members are destroyed in reverse order of declaration: database goes before the
// scratch it is connected to, and swapping the two would turn that round.
class LabelDetailQueries : public testing::Test {
protected:
    void SetUp() override {
        const auto user = station::test::demoUser("supervisor");
        // The connection uses the demo user's own name and password, so the statements under test
        // run with that user's rights. A table the user may not read makes the test fail instead
        // of passing unnoticed.
        database.open(
            station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));
        // Query is given no connection, so the database has to be open before this point. The
        // session settings come before any statement of a test.
        Query nls;
        nls.add("SELECT orvex.set_nls_parameters()");
        nls.open();
    }

    ScratchDatabase scratch;
    platform::db::Database database{QStringLiteral("Data_Base")};
};

TEST_F(LabelDetailQueries, BarcodeLayoutsByLengthAndTheFactoryCode) {
    // Each optional is asserted before it is dereferenced, because reading an empty one is
    // undefined behaviour. ASSERT leaves the test at once, where EXPECT would carry on into the
    // bad read.
    const auto gs1 = barcodeLayoutForLength(48);
    ASSERT_TRUE(gs1.has_value());
    ASSERT_TRUE(gs1->numeroCaixa.has_value());
    EXPECT_EQ(gs1->numeroCaixa->posicao, 37);
    EXPECT_EQ(gs1->numeroCaixa->qtdDigitos, 9);
    ASSERT_TRUE(gs1->codigoFabrica.has_value());
    EXPECT_EQ(gs1->codigoFabrica->qtdDigitos, 3);
    EXPECT_FALSE(barcodeLayoutForLength(47).has_value()) << "no layout: the packet is ignored";

    // One company of each kind is asked, so a function that gave every company the same answer
    // would fail.
    EXPECT_TRUE(companyPrintsFactoryCode(1));
    EXPECT_FALSE(companyPrintsFactoryCode(2));
}

// The flag decides how numero is read: as a pre-label when preEtiqueta is true, as a box number
// when it is false.
struct FindCase {
    const char* what;
    const char* numero;
    bool preEtiqueta;
    const char* found; // the box number found; empty: none
};

// SetUp is inherited, so the connection and the session settings are made anew for each case in
// the list.
class LabelDetailFind : public LabelDetailQueries, public testing::WithParamInterface<FindCase> {};

TEST_P(LabelDetailFind, FindsTheBoxTheDialogMayCorrect) {
    const FindCase& c = GetParam();
    Query q;
    openEtiqueta(q, QString::fromUtf8(c.numero), c.preEtiqueta);
    // The first character of an empty literal is its terminating zero, so this picks out the cases
    // that expect no box. They return here because there is no row whose field could be read.
    if (*c.found == 0) {
        EXPECT_TRUE(q.isEmpty()) << c.what;
        return;
    }
    ASSERT_FALSE(q.isEmpty()) << c.what;
    EXPECT_EQ(q.field(QStringLiteral("NUMERO_CAIXA")).asString(), QString::fromUtf8(c.found)) << c.what;
}

// The last three cases belong together. 503 leads to box 000000011007 only with the flag set, and
// that box number finds nothing when it is passed as a pre-label. A lookup that tried both columns
// would fail two of them.
INSTANTIATE_TEST_SUITE_P(Cases, LabelDetailFind,
                         testing::Values(FindCase{.what = "a box by its number",
                                                  .numero = "000000001007",
                                                  .preEtiqueta = false,
                                                  .found = "000000001007"},
                                         FindCase{.what = "a shipped box is not there",
                                                  .numero = "000000002007",
                                                  .preEtiqueta = false,
                                                  .found = ""},
                                         FindCase{.what = "a box attached to a sales-order lot is not there",
                                                  .numero = "000000013007",
                                                  .preEtiqueta = false,
                                                  .found = ""},
                                         FindCase{.what = "a box by its pre-label",
                                                  .numero = "503",
                                                  .preEtiqueta = true,
                                                  .found = "000000011007"},
                                         FindCase{.what = "a pre-label number is no box number",
                                                  .numero = "503",
                                                  .preEtiqueta = false,
                                                  .found = ""},
                                         FindCase{.what = "a box number is no pre-label",
                                                  .numero = "000000011007",
                                                  .preEtiqueta = true,
                                                  .found = ""}));

// The age has only a lower bound, 150 * 60 = 9000 seconds, because time goes on between loading
// the plant and running the query.
TEST_F(LabelDetailQueries, ShowsTheBoxWeightsCopyMarkAndAge) {
    Query q;
    openEtiqueta(q, QStringLiteral("000000004007"), false);
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(q.field(QStringLiteral("SEGUNDA_VIA")).asString(), QStringLiteral("2ª VIA"));
    // Both weights are kept so that the gross weight can be checked against net plus tare of the
    // same row, without fixing the tare itself.
    const double liquido = q.field(QStringLiteral("PESO_LIQUIDO")).asFloat();
    const double tara = q.field(QStringLiteral("TARA_TOTAL")).asFloat();
    EXPECT_NEAR(liquido, 20.440, 1e-9);
    EXPECT_NEAR(q.field(QStringLiteral("PESO_BRUTO")).asFloat(), liquido + tara, 1e-9);
    EXPECT_EQ(q.field(QStringLiteral("USUARIO_CRIACAO")).asString(), QStringLiteral("operador"));
    // made 150 minutes before the plant was loaded
    EXPECT_GE(q.field(QStringLiteral("LIMITE_SEGUNDOS_ETIQUETA")).asInteger(), 150 * 60);

    // The same Query is opened a second time, so the first box's row must give way to the new one.
    // An empty QString equals a null one, so the mark may come back as either.
    openEtiqueta(q, QStringLiteral("000000001007"), false);
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(q.field(QStringLiteral("SEGUNDA_VIA")).asString(), QString());
}

} // namespace

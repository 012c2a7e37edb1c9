// The production lot on the demonstration plant: the lot of the operation or of the order item shown on
// the station with its flags, and the lot change (Alt+F9) with its rights, release login, dialog checks
// and definitive change of the order item.

#include "demo_lines.h"
#include "frame/lookup_dialog.h"
#include "login/authorization_dialogs.h"
#include "lots/lot_change_dialog.h"
#include "lots/production_lot.h"
#include "station/entered_product.h"
#include "station_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <ostream>

using namespace station::test;

namespace {

// The tail of the refusal message. The test puts the quoted user name in front, so for embutidos
// it looks for: O usuário "embutidos" não possui permissão para alterar o lote!
const QString kNoRight = QStringLiteral("não possui permissão para alterar o lote!");

// Answers the lot change's own dialogs while it lives: the release login with the credentials given, the
// lot dialog by the action given (which closes it or leaves it to be cancelled). What each saw is kept.
class LotDialogAnswerer {
public:
    // May stay empty: the lot dialog is then counted and cancelled, so a test that expects no
    // dialog fails on the count instead of waiting on an open window.
    std::function<void(lots::TF_ImpressaoEtiquetasAlteraLote&)> onLotDialog;
    QString releaseUser;
    QString releasePassword;
    // Goes up on each tick that finds the login visible. A login still open 10 ms after its OK
    // would be counted again, so a value of 1 also tells that one OK ended it.
    int releaseShown = 0;
    int lotDialogShown = 0;
    // Whether the lot dialog was still open after its action (then it was cancelled).
    bool lotDialogStayedOpen = false;

    LotDialogAnswerer() {
        timer_.setInterval(10);
        // A dialog that runs its own event loop holds the test's call until it closes, but
        // timeouts are still delivered in that loop. This is why the answers come from a timer,
        // and why an answerer must exist before the button is clicked.
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }

private:
    void answer() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // The flag is tested for each widget because a tick can arrive while onLotDialog is
            // still running further up the stack. That nested call then passes over every widget
            // and leaves the dialog to the outer one.
            if (!w->isVisible() || busy_)
                continue;
            // The cast gives null for other window types, so message boxes and the lookup are left
            // to whoever answers those.
            if (auto* release = qobject_cast<login::TF_LoginLiberacaoPesagemDesossa*>(w)) {
                ++releaseShown;
                release->Edit1->setText(releaseUser);
                release->Edit2->setText(releasePassword);
                release->B_OkClick();
            } else if (auto* dialog = qobject_cast<lots::TF_ImpressaoEtiquetasAlteraLote*>(w)) {
                ++lotDialogShown;
                // The action may show messages, which a DialogAnswerer answers from its own timer.
                busy_ = true;
                // Calling an empty std::function would throw, hence the test.
                if (onLotDialog)
                    onLotDialog(*dialog);
                busy_ = false;
                // An accepted lot closes the dialog within the action. If it is still visible the
                // lot was refused, and it is cancelled here so that the click that opened it can
                // return.
                if (dialog->isVisible()) {
                    lotDialogStayedOpen = true;
                    dialog->SpeedButton1Click();
                }
            }
        }
    }

    // True while onLotDialog runs. Without it, a tick during a message or lookup opened by the
    // action would count and answer the same lot dialog a second time.
    bool busy_ = false;
    QTimer timer_;
};

// Types a lot number into the dialog and presses OK, optionally for good.
std::function<void(lots::TF_ImpressaoEtiquetasAlteraLote&)> chooseLot(const QString& numero,
                                                                      bool definitivo = false) {
    // Both values are captured by copy, since the function runs later from the answerer's timer,
    // when the arguments of chooseLot no longer exist.
    return [numero, definitivo](lots::TF_ImpressaoEtiquetasAlteraLote& d) {
        d.edtNumeroLote->setText(numero);
        // Set before OK is pressed, because the press acts on the dialog as it stands at that
        // moment.
        d.cbAlterarDefinitivo->setChecked(definitivo);
        d.SpeedButton2Click();
    };
}

// Shared steps of the lot tests. The usual order is prepare, startProduction, enterProduct where
// an order item matters, then changeLot with a LotDialogAnswerer alive. The steps that return a
// list hand back what run gathered, which the tests search for the messages told to the user.
class ProductionLotTest : public StationFixture {
protected:
    // Opens the station and starts production (F1), which looks the lot of the operation up.
    QStringList startProduction(const std::string& user, const QString& line) {
        openStation(user, line);
        EXPECT_TRUE(activateWindow(station));
        return run([&] { pressStationKey(Qt::Key_F1); });
    }

    QStringList enterProduct(const QString& code) {
        return run([&] {
            // Setting the text from code does not move the focus, so the handler for leaving the
            // field is called directly to have the product processed.
            station->Edit2->setText(code);
            ProductEntry::of(*station).Edit2Exit();
        });
    }

    // Statements separated by semicolons, one after the other, as the plant's administrator.
    void prepare(const char* statements) {
        // The split is made at every semicolon, even inside a quoted SQL value, so a statement
        // must not contain one. Empty parts are dropped: a setup of "" runs nothing, and a
        // semicolon at the end adds no statement.
        for (const QString& sql : QString::fromUtf8(statements).split(u';', Qt::SkipEmptyParts))
            admin(sql.toStdString());
    }

    // The same click serves two purposes: with the automatic lot in force it starts the change,
    // and with a lot chosen by the user it goes back to the automatic one. The enabled check does
    // not stop the helper, so the click follows even if it fails.
    QStringList changeLot() {
        EXPECT_TRUE(station->B_Lote->isEnabled());
        return run([&] { station->B_LoteClick(); });
    }

    // The tests expect blue for a lot found automatically and red for one chosen by the user.
    QColor lotColour() const { return station->Label22->palette().color(QPalette::WindowText); }

    // Asks the database rather than the station, so a match shows that the change was really
    // stored. The id comes back as text, to be compared with "1" or "2", and is empty when the
    // query yields no value.
    std::string itemLot(int item) {
        return scratch.connectAsAdmin()
            .scalar("SELECT id_parametro_lote FROM orvex_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = $1",
                    {std::to_string(item)})
            .value_or("");
    }
};

// -- the lot of the operation ------------------------------------------------------------------------

struct OperationLotCase {
    const char* name;
    const char* user;
    const char* line;
    const char* setup;  // SQL run first, empty for none
    const char* numero; // "" = no lot
    // The id of the lot's row, not the number shown: lot 101 has id 1 and lot 201 has id 4. This
    // field and the flags below it are not compared when numero is empty.
    double parametroLote;
    bool validaPeso;
    double validaPecas;
};

// GoogleTest finds this overload through the type's namespace and prints the case name in its
// output instead of the raw bytes of the struct.
void PrintTo(const OperationLotCase& c, std::ostream* os) {
    *os << c.name;
}

class OperationLot : public ProductionLotTest, public testing::WithParamInterface<OperationLotCase> {};

TEST_P(OperationLot, IsTheFirstLotOfTheOriginAndOperationGrantedToTheUser) {
    const OperationLotCase& c = GetParam();
    // Must come before production starts, because F1 is what looks the lot up. Grants removed
    // later would not affect the lot already shown.
    prepare(c.setup);
    const QStringList told = startProduction(c.user, QString::fromUtf8(c.line));
    EXPECT_EQ(station->Label22->text().toStdString(), c.numero);
    const bool missing = toldContains(
        told,
        QStringLiteral("Lote não cadastrado nos lotes de produção para este tipo de operação ou usuário "
                       "sem permissão para o mesmo!"));
    // An empty numero has the terminating zero as its first character, so the message is expected
    // exactly then. For "101" the first character is '1', and the message must be absent.
    EXPECT_EQ(missing, *c.numero == 0) << joined(told);
    // Without a lot there are no lot values to compare, so the flags and the colour are checked
    // for the found ones alone.
    if (*c.numero) {
        EXPECT_EQ(station::EnteredProduct::of(*station).parametro_lote, c.parametroLote);
        EXPECT_EQ(station::EnteredProduct::of(*station).validaPesoMinimoMaximo, c.validaPeso);
        EXPECT_EQ(station::EnteredProduct::of(*station).valida_qtde_peca, c.validaPecas);
        EXPECT_EQ(station::EnteredProduct::of(*station).operacao_lote, QStringLiteral("PR"));
        EXPECT_EQ(lotColour(), QColor(Qt::blue));
    }
}

// The last two cases work on the grants. With supervisor's grant on id 1 deleted, the search moves
// on from 101 to 102, which has id 2. With operador's grants on ids 1 and 2 deleted, nothing is
// left on the deboning line, so the label stays empty and the message appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, OperationLot,
    testing::Values(
        OperationLotCase{.name = "deboning",
                         .user = "supervisor",
                         .line = "DESOSSA BOVINA",
                         .setup = "",
                         .numero = "101",
                         .parametroLote = 1,
                         .validaPeso = true,
                         .validaPecas = 1},
        OperationLotCase{.name = "offal for the operator",
                         .user = "operador",
                         .line = "MIÚDOS BOVINOS",
                         .setup = "",
                         .numero = "201",
                         .parametroLote = 4,
                         .validaPeso = false,
                         .validaPecas = 0},
        OperationLotCase{.name = "sausages",
                         .user = "embutidos",
                         .line = "EMBUTIDOS",
                         .setup = "",
                         .numero = "401",
                         .parametroLote = 6,
                         .validaPeso = false,
                         .validaPecas = 1},
        OperationLotCase{.name = "company 2",
                         .user = "supervisor",
                         .line = "DESOSSA SUÍNA - FILIAL",
                         .setup = "",
                         .numero = "601",
                         .parametroLote = 8,
                         .validaPeso = true,
                         .validaPecas = 0},
        OperationLotCase{.name = "the first lot not granted is passed over",
                         .user = "supervisor",
                         .line = "DESOSSA BOVINA",
                         .setup = "DELETE FROM orvex_pcp.parametro_lote_usuario WHERE id_parametro_lote = 1 "
                                  "AND usuario = 'supervisor'",
                         .numero = "102",
                         .parametroLote = 2,
                         .validaPeso = false,
                         .validaPecas = 0},
        OperationLotCase{.name = "no lot granted for the origin",
                         .user = "operador",
                         .line = "DESOSSA BOVINA",
                         .setup = "DELETE FROM orvex_pcp.parametro_lote_usuario WHERE usuario = 'operador' "
                                  "AND id_parametro_lote IN (1, 2)",
                         .numero = "",
                         .parametroLote = 0,
                         .validaPeso = false,
                         .validaPecas = 0}));

// -- the lot of the order item and its flags ---------------------------------------------------------

struct ItemLotCase {
    const char* name;
    const char* setup;
    const char* numero;
    // Compared with the flag on the station itself, while sobra is compared with loteSobra of the
    // entered product.
    bool reclassifica;
    bool sobra;
};

void PrintTo(const ItemLotCase& c, std::ostream* os) {
    *os << c.name;
}

class ItemLot : public ProductionLotTest, public testing::WithParamInterface<ItemLotCase> {};

// ACÉM (1001) is item 100101 of order 1001, scheduled today; its lot decides over the operation's.
TEST_P(ItemLot, OfAnOrderScheduledTodayDecidesWithItsFlags) {
    const ItemLotCase& c = GetParam();
    // The item must point at its new lot before the product is entered, since entering it is what
    // brings the item's lot in.
    prepare(c.setup);
    startProduction("supervisor", kDesossa);
    // F1 has already put the operation's lot in force. Entering the product must replace it, for
    // example 101 by 102 in the leftover case.
    const QStringList told = enterProduct(QStringLiteral("1001"));
    EXPECT_EQ(station->Label22->text().toStdString(), c.numero) << joined(told);
    EXPECT_EQ(station->reclassifica, c.reclassifica);
    EXPECT_EQ(station::EnteredProduct::of(*station).loteSobra, c.sobra);
}

// The first case points item 100101 at the existing lot with id 2. The second creates a lot with
// id 90 and number 190, grants it to supervisor and points the item at it. Its operation is
// written 'rc' in lower case and must still set reclassifica, while sobra_producao 0 keeps the
// leftover flag off.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemLot,
    testing::Values(
        ItemLotCase{.name = "a leftover lot",
                    .setup = "UPDATE orvex_pcp.item_tabela_pcp SET id_parametro_lote = 2 "
                             "WHERE id_item_tabela_pcp = 100101",
                    .numero = "102",
                    .reclassifica = false,
                    .sobra = true},
        ItemLotCase{
            .name = "a reclassification lot",
            .setup =
                "INSERT INTO orvex_pcp.parametro_lote (id_parametro_lote, codigo_empresa, numero_lote, "
                "descricao, origem, operacao, valida_peso, valida_qtde_peca, sobra_producao, amostra, "
                "retorno_materia_prima) VALUES (90, 1, 190, 'RECLASSIFICAÇÃO', 'P', 'rc', 0, 0, 0, 0, 0);"
                "INSERT INTO orvex_pcp.parametro_lote_usuario VALUES (90, 'supervisor');"
                "UPDATE orvex_pcp.item_tabela_pcp SET id_parametro_lote = 90 "
                "WHERE id_item_tabela_pcp = 100101",
            .numero = "190",
            .reclassifica = true,
            .sobra = false}));

// -- the lot change ----------------------------------------------------------------------------------

TEST_F(ProductionLotTest, AChosenLotHoldsForTheFollowingBoxesUntilTheButtonIsPressedAgain) {
    startProduction("supervisor", kDesossa);
    // Stops the test if the start is not lot 101, since the later return to 101 would then prove
    // nothing.
    ASSERT_EQ(station->Label22->text(), QStringLiteral("101"));
    LotDialogAnswerer answerer;
    answerer.onLotDialog = chooseLot(QStringLiteral("102"));
    const QStringList told = changeLot();
    EXPECT_EQ(answerer.releaseShown, 0) << "the supervisor needs no release";
    EXPECT_EQ(station->Label22->text(), QStringLiteral("102")) << joined(told);
    EXPECT_EQ(station->Label16->text(), QStringLiteral("DESOSSA BOVINA - SOBRAS"));
    EXPECT_EQ(station::EnteredProduct::of(*station).parametro_lote, 2);
    EXPECT_TRUE(station::EnteredProduct::of(*station).loteSobra);
    // This flag marks the lot as the user's own choice. It is what the test expects to be set now
    // and cleared by the second press.
    EXPECT_TRUE(station::EnteredProduct::of(*station).gerandoCaixaEmLoteEspecificadoPeloUsuario);
    EXPECT_EQ(station->B_Lote->text(), QStringLiteral("<F9>&Voltar Lote"));
    EXPECT_EQ(lotColour(), QColor(Qt::red));

    // Production again keeps the chosen lot.
    run([&] { station->runCommand(station::CommandKey::lotForOperation); });
    // The lookup for the operation would give 101, so 102 still being shown means that the user's
    // choice was not overwritten.
    EXPECT_EQ(station->Label22->text(), QStringLiteral("102"));

    // The second press, made with a chosen lot in force. The answerer is still alive, so a dialog
    // opened by mistake would raise the count checked next to 2.
    changeLot();
    EXPECT_EQ(answerer.lotDialogShown, 1) << "going back to the automatic lot asks nothing";
    EXPECT_FALSE(station::EnteredProduct::of(*station).gerandoCaixaEmLoteEspecificadoPeloUsuario);
    EXPECT_EQ(station->B_Lote->text(), QStringLiteral("<F9>&Lote"));
    // Seeing 101 again shows that the automatic lot was fetched anew, not just that the flag was
    // cleared.
    EXPECT_EQ(station->Label22->text(), QStringLiteral("101"));
    EXPECT_EQ(lotColour(), QColor(Qt::blue));
}

TEST_F(ProductionLotTest, AUserWithoutTheRightIsToldAndSeesNoDialog) {
    startProduction("embutidos", QStringLiteral("EMBUTIDOS"));
    // No action or credentials are given. It is here to count a lot dialog that should not appear,
    // and to close it if it does.
    LotDialogAnswerer answerer;
    const QStringList told = changeLot();
    EXPECT_TRUE(toldContains(told, QStringLiteral("O usuário \"embutidos\" ") + kNoRight)) << joined(told);
    EXPECT_EQ(answerer.lotDialogShown, 0);
    EXPECT_EQ(station->Label22->text(), QStringLiteral("401"));
}

// operador may change the lot only once someone allowed to change it logs in for the release.
struct ReleaseCase {
    const char* name;
    const char* user;
    const char* password;
    // Whether the release succeeds and the lot dialog follows. It also decides the lot expected at
    // the end: 102 if so, otherwise 101 stays.
    bool dialog;
    const char* told; // "" = nothing
};

void PrintTo(const ReleaseCase& c, std::ostream* os) {
    *os << c.name;
}

class Release : public ProductionLotTest, public testing::WithParamInterface<ReleaseCase> {};

TEST_P(Release, OfTheLotChangeNeedsAUserAllowedToChangeIt) {
    const ReleaseCase& c = GetParam();
    startProduction("operador", kDesossa);
    LotDialogAnswerer answerer;
    answerer.releaseUser = QString::fromUtf8(c.user);
    answerer.releasePassword = QString::fromUtf8(c.password);
    answerer.onLotDialog = chooseLot(QStringLiteral("102"));
    const QStringList told = changeLot();
    // The login is expected once in every case, even with a wrong password: the failed attempt
    // ends the change and is not asked again.
    EXPECT_EQ(answerer.releaseShown, 1);
    EXPECT_EQ(answerer.lotDialogShown, c.dialog ? 1 : 0);
    if (*c.told)
        EXPECT_TRUE(toldContains(told, QString::fromUtf8(c.told))) << joined(told);
    else
        EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_EQ(station->Label22->text(), c.dialog ? QStringLiteral("102") : QStringLiteral("101"));
}

// The refusal names the user who logged in for the release, estorno, and not operador, who works
// at the station. A wrong password is expected to add nothing to the messages gathered.
INSTANTIATE_TEST_SUITE_P(
    Cases, Release,
    testing::Values(ReleaseCase{.name = "by the supervisor",
                                .user = "supervisor",
                                .password = "super2026",
                                .dialog = true,
                                .told = ""},
                    ReleaseCase{.name = "by a user without the right",
                                .user = "estorno",
                                .password = "estorno2026",
                                .dialog = false,
                                .told = "O usuário \"estorno\" não possui permissão para alterar o lote!"},
                    ReleaseCase{.name = "with a wrong password",
                                .user = "supervisor",
                                .password = "errada",
                                .dialog = false,
                                .told = ""}));

// Lot numbers the dialog refuses, typed by the supervisor on the deboning line (lot 101 in force).
struct RefusedCase {
    const char* name;
    const char* numero;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedLot : public ProductionLotTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLot, KeepsTheDialogOpenAndTheLotInForce) {
    const RefusedCase& c = GetParam();
    // Makes two of the refusals depend on a single reason. Lot 103 loses supervisor's grant. Lot
    // 191 is granted to supervisor, so what rules it out is its operation RP, where the station's
    // lot has PR.
    prepare(
        "DELETE FROM orvex_pcp.parametro_lote_usuario WHERE id_parametro_lote = 3 AND usuario = 'supervisor';"
        "INSERT INTO orvex_pcp.parametro_lote (id_parametro_lote, codigo_empresa, numero_lote, descricao, "
        "origem, operacao) VALUES (91, 1, 191, 'REPROCESSO', 'P', 'RP');"
        "INSERT INTO orvex_pcp.parametro_lote_usuario VALUES (91, 'supervisor')");
    startProduction("supervisor", kDesossa);
    LotDialogAnswerer answerer;
    answerer.onLotDialog = chooseLot(QString::fromUtf8(c.numero));
    const QStringList told = changeLot();
    // Recorded by the answerer before it cancels the dialog, so it tells how the dialog stood
    // right after OK.
    EXPECT_TRUE(answerer.lotDialogStayedOpen);
    EXPECT_TRUE(toldContains(told, QStringLiteral("Lote inválido ou não permitido para o usuário!")))
        << joined(told);
    // Refusal followed by cancel must leave no trace: the number, the id and the user's choice
    // flag are all as they were after F1.
    EXPECT_EQ(station->Label22->text(), QStringLiteral("101"));
    EXPECT_EQ(station::EnteredProduct::of(*station).parametro_lote, 1);
    EXPECT_FALSE(station::EnteredProduct::of(*station).gerandoCaixaEmLoteEspecificadoPeloUsuario);
}

// Lots 201 and 601 do exist, on the offal line and in company 2, so they are refused for where
// they belong. 999 and the empty text match no lot, and the same message is expected for all six.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedLot,
                         testing::Values(RefusedCase{.name = "another origin", .numero = "201"},
                                         RefusedCase{.name = "another operation", .numero = "191"},
                                         RefusedCase{.name = "another company", .numero = "601"},
                                         RefusedCase{.name = "not granted to the user", .numero = "103"},
                                         RefusedCase{.name = "no such lot", .numero = "999"},
                                         RefusedCase{.name = "empty", .numero = ""}));

TEST_F(ProductionLotTest, ADefinitiveChangeBecomesTheLotOfTheOrderItem) {
    startProduction("supervisor", kDesossa);
    enterProduct(QStringLiteral("1001"));
    // A definitive change is written to the item of the current order, so the test goes no further
    // unless entering the product has selected order 1001.
    ASSERT_EQ(OrderSelection::of(*station).currentOrder(), 1001);
    // Fixes the value before the change, so that the "2" found afterwards can only come from the
    // change itself.
    ASSERT_EQ(itemLot(100101), "1");
    LotDialogAnswerer answerer;
    answerer.onLotDialog = chooseLot(QStringLiteral("102"), true);
    const QStringList told = changeLot();
    EXPECT_EQ(itemLot(100101), "2") << joined(told);
    EXPECT_EQ(itemLot(100202), "1") << "the product's item on another order stays";
    // A definitive lot is not a temporary choice of the user, so the flag stays off and the button
    // does not turn into the one for going back.
    EXPECT_FALSE(station::EnteredProduct::of(*station).gerandoCaixaEmLoteEspecificadoPeloUsuario);
    EXPECT_EQ(station->B_Lote->text(), QStringLiteral("<Alt+F9>&Lote"));
    // The item's lot is now the automatic one.
    run([&] { lots::ProductionLot::of(*station).BuscaLote(); });
    // The new search now finds 102 by itself through the item. Blue sets this apart from a lot
    // chosen for the following boxes, which is shown in red.
    EXPECT_EQ(station->Label22->text(), QStringLiteral("102"));
    EXPECT_EQ(lotColour(), QColor(Qt::blue));
}

TEST_F(ProductionLotTest, ADefinitiveChangeWithoutAnOrderIsToldAndChoosesNoLot) {
    startProduction("supervisor", kDesossa);
    // Closing the order query after the start leaves the station with no order found, which is the
    // state the message is about.
    OrderSelection::of(*station).Q_OrdemProducao().close();
    LotDialogAnswerer answerer;
    answerer.onLotDialog = chooseLot(QStringLiteral("102"), true);
    // Read beforehand so that the final check compares with whatever the plant holds and does not
    // rely on a fixed id.
    const std::string before = itemLot(100101);
    const QStringList told = changeLot();
    EXPECT_TRUE(toldContains(
        told, QStringLiteral(
                  "O Lote não pode ser definitivo porque ainda não foi localizada a Ordem de Produção!")))
        << joined(told);
    EXPECT_FALSE(station::EnteredProduct::of(*station).gerandoCaixaEmLoteEspecificadoPeloUsuario);
    EXPECT_EQ(itemLot(100101), before);
}

} // namespace

namespace {

// The lookup (F3) offers the lots of the station's origin and operation granted to the user; the one
// chosen is checked and applied as if typed.
TEST_F(ProductionLotTest, TheLookupOffersTheUsersLotsOfTheOperationAndAppliesTheOneChosen) {
    startProduction("operador", kDesossa);
    QStringList offered;
    QTimer chooser;
    // A second timer is needed because the lookup opens inside onLotDialog, when the answerer is
    // busy and passes over every window.
    chooser.setInterval(20);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* search = qobject_cast<frame::TF_PesquisaGlobal5*>(w);
            if (!search || !search->isVisible())
                continue;
            const platform::db::Result& rows = search->DataSource1->result();
            // Rows are added on each tick that finds the lookup visible. If it stayed open after
            // OK, the numbers would be listed twice and the comparison at the end would fail.
            for (int row = 0; row < rows.rowCount(); ++row)
                offered << rows.value(row, 0).toString();
            for (int row = 0; row < rows.rowCount(); ++row) {
                if (rows.value(row, 0).toString() == QLatin1String("102"))
                    search->DBGrid1->setCurrentIndex(search->DataSource1->index(row, 0));
            }
            // Pressed even when 102 is not among the rows, so the lookup does not keep the test
            // waiting; the checks after the change then fail.
            search->B_OKClick();
        }
    });
    chooser.start();
    LotDialogAnswerer answerer;
    // operador has no right to change the lot alone, so the release comes first. The lots offered
    // must still be those granted to operador, not to supervisor.
    answerer.releaseUser = QStringLiteral("supervisor");
    answerer.releasePassword = QStringLiteral("super2026");
    answerer.onLotDialog = [](lots::TF_ImpressaoEtiquetasAlteraLote& d) {
        // Choosing in the lookup fills in the lot, and the OK that follows puts it through the
        // same check as a typed number.
        d.PesquisaLote();
        d.SpeedButton2Click();
    };
    const QStringList told = changeLot();
    // Sorted because the test is about which lots are offered, not the order of the rows.
    offered.sort();
    EXPECT_EQ(offered, QStringList({QStringLiteral("101"), QStringLiteral("102")})) << joined(told);
    EXPECT_EQ(station->Label22->text(), QStringLiteral("102"));
    EXPECT_EQ(station::EnteredProduct::of(*station).parametro_lote, 2);
}

} // namespace

// The station screen offscreen against the demonstration plant: what start-up shows and enables, the
// keys, the weighing options, the print date and the progress grid.

#include "core/shared_routines.h"
#include "demo_lines.h"
#include "frame/num_edit.h"
#include "labels/undo_journal.h"
#include "station/entered_product.h"
#include "station/station_widgets.h"
#include "station_fixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <ostream>

using namespace station::test;
using station::CommandKey;
using station::TF_ImpressaoEtiquetas;

namespace {

// Adds nothing to the fixture and only names the suite. GoogleTest builds a new object for each
// test, so every test has its own scratch database and may change the plant freely.
class StationFormTest : public StationFixture {};

TEST_F(StationFormTest, ABoningLineStartsAsDeboningWithTheSupervisorsRights) {
    // Whatever was told from showing the login to showing the station is returned here, so an
    // empty list covers the whole start-up.
    const QStringList told = openStation("supervisor", kDesossa);
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_EQ(station->windowTitle(), "Saída da Produção");
    EXPECT_EQ(station->Origem, "P");
    EXPECT_EQ(station->Label15->text(), "Desossa");
    EXPECT_EQ(station->Operacao, "PR");
    EXPECT_TRUE(station->B_Producao->isEnabled());
    EXPECT_TRUE(station->B_Estorno->isEnabled());
    EXPECT_TRUE(station->b_EstornaUltimaEtiqueta->isEnabled());
    // The product field stays closed until production starts; F1StartsProduction checks that it
    // opens then.
    EXPECT_FALSE(station->Edit2->isEnabled());
    EXPECT_EQ(station->DBLookupComboBox2->currentText(), "DESOSSA BOVINA");
    // the screen's own captions and hints
    EXPECT_EQ(station->Label17->text(), "Lote Abate");
    EXPECT_EQ(station->gbRastreabilidadePc->title(), "Rastreabilidade Peças");
    EXPECT_EQ(station->btnEtqPallet->toolTip(), "Segunda via etiqueta pallet");
}

// Boxes an earlier run left without their label and could not undo are shown at the next start, until
// the server shows them settled; one already gone leaves the journal without a word.
TEST_F(StationFormTest, StartUpShowsTheBoxesAnEarlierRunCouldNotUndo) {
    labels::UndoJournal journal;
    // The journal is a file outside the scratch database, so entries left by another run would be
    // shown too. It has to go before the two entries are added.
    QFile::remove(journal.fileName());
    // With both flags at zero the server does not show box 5001 as settled, so its entry must
    // still be told.
    admin("UPDATE orvex_pcp.lote_entrada SET segunda_via = 0, estorno = 0 WHERE id_lote_entrada = 5001");
    journal.add({5001, "000000001007", "03-Falha", QDateTime::currentDateTime(), "supervisor"});
    // This id stands for a box that no longer exists in the plant: two entries go in, but one
    // message is expected.
    journal.add({987654321, "CX-SUMIDA", "03-Falha", QDateTime::currentDateTime(), "supervisor"});

    const QStringList told = openStation("supervisor", kDesossa);
    // Removed before the assertions, because a failing ASSERT leaves the test at once and the file
    // would reach the next start-up.
    QFile::remove(journal.fileName());
    ASSERT_EQ(told.size(), 1) << joined(told);
    EXPECT_TRUE(
        told[0].startsWith(QString::fromUtf8("message: A etiqueta da caixa 000000001007 não foi impressa")))
        << joined(told);
}

// -- start-up by the line's process type ------------------------------------------------------------

struct ProcessTypeCase {
    // The user decides the reversal buttons and the line decides origin and title, so a case needs
    // both.
    const char* user;
    const char* line;
    const char* origem;
    const char* title;
    bool reverseAny;  // B_Estorno by the user's reversal right in the line's company
    bool reverseLast; // b_EstornaUltimaEtiqueta
};

// GoogleTest would otherwise show a case as raw bytes in its failure messages.
void PrintTo(const ProcessTypeCase& c, std::ostream* os) {
    *os << c.user << " on " << c.line;
}

// StationFixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class StationStartUpByProcessType : public StationFixture,
                                    public testing::WithParamInterface<ProcessTypeCase> {};

TEST_P(StationStartUpByProcessType, SetsOriginTitleAndButtonsByRights) {
    const ProcessTypeCase& c = GetParam();
    const QStringList told = openStation(c.user, QString::fromUtf8(c.line));
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_EQ(station->Origem, QString::fromUtf8(c.origem));
    EXPECT_EQ(station->Label15->text(), QString::fromUtf8(c.title));
    // The "&" is Qt's mark for the shortcut letter and is part of the text that text() returns.
    EXPECT_EQ(station->B_Producao->text(), "<F1> Pr&odução");
    EXPECT_TRUE(station->B_Producao->isEnabled());
    EXPECT_TRUE(station->B_SegundaVia->isEnabled());
    EXPECT_TRUE(station->B_UltimaEtiqueta->isEnabled());
    EXPECT_EQ(station->B_Estorno->isEnabled(), c.reverseAny);
    EXPECT_EQ(station->b_EstornaUltimaEtiqueta->isEnabled(), c.reverseLast);
    // Only deboning and sausage lines may confirm before the first product is entered.
    if (c.origem != std::string("P") && c.origem != std::string("E")) {
        // The confirm button and its lamp are checked together, since an operator who saw the lamp
        // on would expect the button to work.
        EXPECT_FALSE(station->BitBtn3->isEnabled());
        EXPECT_FALSE(station->LedConfirma->isOn());
    }
    // The same name that SetUpTestSuite puts into the ClientName variable before the library is
    // loaded.
    EXPECT_EQ(station->nomeTerminal, "ESTACAO-DEMO");
}

// The origin letter also names the test, so it must differ from case to case. Both supervisor
// cases expect the reversal buttons enabled and the other users' cases expect them disabled, while
// the remaining buttons are enabled on all five lines.
INSTANTIATE_TEST_SUITE_P(EachProcessType, StationStartUpByProcessType,
                         testing::Values(ProcessTypeCase{.user = "supervisor",
                                                         .line = "DESOSSA BOVINA",
                                                         .origem = "P",
                                                         .title = "Desossa",
                                                         .reverseAny = true,
                                                         .reverseLast = true},
                                         ProcessTypeCase{.user = "operador",
                                                         .line = "MIÚDOS BOVINOS",
                                                         .origem = "M",
                                                         .title = "Miúdos",
                                                         .reverseAny = false,
                                                         .reverseLast = false},
                                         ProcessTypeCase{.user = "operador",
                                                         .line = "TENDAL - CARCAÇAS",
                                                         .origem = "T",
                                                         .title = "Tendal",
                                                         .reverseAny = false,
                                                         .reverseLast = false},
                                         ProcessTypeCase{.user = "embutidos",
                                                         .line = "EMBUTIDOS",
                                                         .origem = "E",
                                                         .title = "Embutidos",
                                                         .reverseAny = false,
                                                         .reverseLast = false},
                                         ProcessTypeCase{.user = "supervisor",
                                                         .line = "INDUSTRIALIZADOS",
                                                         .origem = "I",
                                                         .title = "Industrializados",
                                                         .reverseAny = true,
                                                         .reverseLast = true}),
                         [](const auto& info) { return std::string(info.param.origem); });

// -- start-up stopped or warned by missing configuration -------------------------------------------

struct MissingConfigurationCase {
    const char* name;
    // Runs as the plant's administrator before the login opens, so login and station both find the
    // configuration already incomplete.
    const char* sql;
    // Compared with the end of what was told, because the recorded text carries a prefix for the
    // kind of box.
    const char* message;
    // Tells whether start-up goes on after the message; the test reads this from nomeTerminal,
    // which stays empty when start-up stops earlier.
    bool runsToTheEnd;
    const char* origem; // what start-up set before it stopped
};

void PrintTo(const MissingConfigurationCase& c, std::ostream* os) {
    *os << c.name;
}

class StationStartUpMissingConfiguration : public StationFixture,
                                           public testing::WithParamInterface<MissingConfigurationCase> {};

TEST_P(StationStartUpMissingConfiguration, TellsTheOperatorAndStopsWhereItMust) {
    const MissingConfigurationCase& c = GetParam();
    admin(c.sql);
    const QStringList told = openStation("supervisor", kDesossa);
    // Exactly one message: a start-up that stops must not go on to complain about later settings.
    ASSERT_EQ(told.size(), 1) << joined(told);
    EXPECT_TRUE(told.first().endsWith(QString::fromUtf8(c.message))) << joined(told);
    // Even a start-up that stops leaves the station on the screen.
    EXPECT_TRUE(station->isVisible());
    EXPECT_EQ(station->Origem, QString::fromUtf8(c.origem));
    // The workstation's name is read after the factory code's check.
    EXPECT_EQ(station->nomeTerminal.isEmpty(), !c.runsToTheEnd);
}

// The expected values show the order of start-up. Without a movement type it stops before the
// origin is set, so Origem is empty. Without a factory code it stops after that, with "P" set but
// no workstation name. A missing scale is found later still and only warns, so both values are
// there.
INSTANTIATE_TEST_SUITE_P(
    Cases, StationStartUpMissingConfiguration,
    testing::Values(
        MissingConfigurationCase{
            .name = "NoProductionMovementType",
            .sql = "UPDATE orvex_pcp.parametros SET producao = NULL WHERE codigo_empresa = 1",
            .message =
                "É necessário configurar a especie de movimentação da produção nos Parâmetros de Produção!",
            .runsToTheEnd = false,
            .origem = ""},
        MissingConfigurationCase{
            .name = "NoFactoryCodeWhileTheCompanyPrintsIt",
            .sql = "UPDATE orvex_pcp.linha_producao SET codigo_fabrica = NULL WHERE id_linha_producao = 1",
            .message = "É necessário preencher o Código de Fábrica no Cadastro de Linhas de Produção!",
            .runsToTheEnd = false,
            .origem = "P"},
        MissingConfigurationCase{
            .name = "NoScaleForTheWorkstation",
            .sql = "DELETE FROM orvex_pcp.parametro_balanca_item WHERE id_parametro_balanca = 1",
            .message = "ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.",
            .runsToTheEnd = true,
            .origem = "P"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without box numbering parameters the company prints no factory code, so none is missing.
TEST_F(StationFormTest, ACompanyWithoutBoxNumberingNeedsNoFactoryCode) {
    admin("DELETE FROM orvex_pcp.parametro_numero_etiqueta WHERE codigo_empresa = 1");
    // The same change stops start-up in the case NoFactoryCodeWhileTheCompanyPrintsIt; here the
    // deleted numbering row makes the difference.
    admin("UPDATE orvex_pcp.linha_producao SET codigo_fabrica = NULL WHERE id_linha_producao = 1");
    const QStringList told = openStation("supervisor", kDesossa);
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    // A filled workstation name shows that start-up got past the factory code's check.
    EXPECT_EQ(station->nomeTerminal, "ESTACAO-DEMO");
}

TEST_F(StationFormTest, WithoutAScaleProductionCannotStart) {
    admin("DELETE FROM orvex_pcp.parametro_balanca_item WHERE id_parametro_balanca = 1");
    // What is told at start-up is left aside here, since the case NoScaleForTheWorkstation already
    // covers it.
    openStation("supervisor", kDesossa);
    EXPECT_FALSE(station->B_Producao->isEnabled());
    // The answerer inside openStation is gone by now; a new one must stand before the key is
    // pressed, to record a message and keep it from blocking the test.
    DialogAnswerer answerer;
    pressStationKey(Qt::Key_F1);
    // The key must respect the disabled button: no production, no weighing, no open product field,
    // and no message either.
    EXPECT_FALSE(station->producao);
    EXPECT_FALSE(station->pesagemAtiva);
    EXPECT_FALSE(station->Edit2->isEnabled());
    EXPECT_TRUE(answerer.seen.isEmpty()) << joined(answerer.seen);
}

// -- the key table ------------------------------------------------------------------------------------

// What a key runs: a subsystem's command by its key; no key is the station's own weigh and print.
using Ran = std::optional<CommandKey>;
// Handed to CommandRuns::of, the empty value selects the count of weighAndPrintRun instead of a
// key's command.
constexpr Ran kWeighAndPrint = std::nullopt;

// One row of the key table. After the presses `runs` must have been counted once and `runsNot` not
// at all, which catches a key whose modifiers are ignored.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool palletShown;   // the pallet panel with its reopen button is on the screen
    const char* button; // the key does nothing while this button is disabled; nullptr: no such button
    Ran runs;
    Ran runsNot; // the command a near key must not reach
};

TEST_F(StationFormTest, EachKeyRunsItsButtonsCommandOnlyWhileTheButtonIsEnabled) {
    openStation("supervisor", kDesossa);
    // Neighbours that share a key stand together: F11 and Alt+F11, F9 and Alt+F9. Shift+Alt+F11
    // must act as plain F11, so the last-label reversal needs Alt alone and not merely Alt among
    // the modifiers.
    const KeyCase cases[] = {
        {.name = "F11",
         .key = Qt::Key_F11,
         .modifiers = Qt::NoModifier,
         .palletShown = false,
         .button = "B_Estorno",
         .runs = CommandKey::reversal,
         .runsNot = CommandKey::reverseLastLabel},
        {.name = "Alt+F11",
         .key = Qt::Key_F11,
         .modifiers = Qt::AltModifier,
         .palletShown = false,
         .button = "b_EstornaUltimaEtiqueta",
         .runs = CommandKey::reverseLastLabel,
         .runsNot = CommandKey::reversal},
        {.name = "Shift+Alt+F11 is F11",
         .key = Qt::Key_F11,
         .modifiers = Qt::AltModifier | Qt::ShiftModifier,
         .palletShown = false,
         .button = "B_Estorno",
         .runs = CommandKey::reversal,
         .runsNot = CommandKey::reverseLastLabel},
        {.name = "F6",
         .key = Qt::Key_F6,
         .modifiers = Qt::NoModifier,
         .palletShown = true,
         .button = nullptr,
         .runs = CommandKey::reopenPallet,
         .runsNot = CommandKey::closePallet},
        {.name = "Alt+F9",
         .key = Qt::Key_F9,
         .modifiers = Qt::AltModifier,
         .palletShown = false,
         .button = "B_Lote",
         .runs = CommandKey::changeLot,
         .runsNot = CommandKey::readPreLabel},
        {.name = "F9",
         .key = Qt::Key_F9,
         .modifiers = Qt::NoModifier,
         .palletShown = false,
         .button = nullptr,
         .runs = CommandKey::readPreLabel,
         .runsNot = CommandKey::changeLot},
        {.name = "F10",
         .key = Qt::Key_F10,
         .modifiers = Qt::NoModifier,
         .palletShown = false,
         .button = "B_SegundaVia",
         .runs = CommandKey::secondCopy,
         .runsNot = CommandKey::lastLabel},
        {.name = "F8",
         .key = Qt::Key_F8,
         .modifiers = Qt::NoModifier,
         .palletShown = false,
         .button = "B_UltimaEtiqueta",
         .runs = CommandKey::lastLabel,
         .runsNot = CommandKey::secondCopy},
        {.name = "F5 without the lot grid",
         .key = Qt::Key_F5,
         .modifiers = Qt::NoModifier,
         .palletShown = false,
         .button = nullptr,
         .runs = kWeighAndPrint,
         .runsNot = CommandKey::confirmSlaughterLots},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so the counts start at zero. While it lives no command is
        // registered, and F11 or F10 cannot change the plant; its destructor puts the registry
        // back before the next case.
        const CommandRuns ran(*station);
        // A child widget is visible only while its parent is, so the panel and the button inside
        // it are set together.
        station->PnlPallet->setVisible(c.palletShown);
        station->b_reabrirpallet->setVisible(c.palletShown);
        // Found by object name, which is why the table can hold the button as text; a case without
        // a button skips the disabled part below.
        auto* button = c.button ? station->findChild<QPushButton*>(c.button) : nullptr;
        if (button)
            button->setEnabled(true);

        // The first press, with the button enabled, must bring the count to 1.
        pressStationKey(c.key, c.modifiers);
        EXPECT_EQ(ran.of(c.runs), 1);
        if (button) {
            button->setEnabled(false);
            pressStationKey(c.key, c.modifiers);
            // The count still has to be 1: a second run with the button disabled would make it 2.
            EXPECT_EQ(ran.of(c.runs), 1) << "ran with " << c.button << " disabled";
        }
        // Checked after both presses, so a disabled button must not divert the key to its
        // neighbour's command either.
        EXPECT_EQ(ran.of(c.runsNot), 0);
    }
}

TEST_F(StationFormTest, F2FocusesTheProductFieldWhileItIsEnabledWhateverTheProductButton) {
    openStation("supervisor", kDesossa);
    // The second and third rows differ in the field alone, and the first two in the button alone,
    // so the table shows that the field decides.
    const struct {
        bool fieldEnabled;
        bool buttonEnabled;
        bool focused;
    } cases[] = {{.fieldEnabled = true, .buttonEnabled = false, .focused = true},
                 {.fieldEnabled = true, .buttonEnabled = true, .focused = true},
                 {.fieldEnabled = false, .buttonEnabled = true, .focused = false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Edit2 " << c.fieldEnabled << ", btnProduto " << c.buttonEnabled);
        station->Edit2->setEnabled(c.fieldEnabled);
        station->btnProduto->setEnabled(c.buttonEnabled);
        // The focus is first put on another control; otherwise a focus that was already in Edit2
        // would pass for the work of F2.
        ASSERT_TRUE(giveFocus(station->DBLookupComboBox2));
        pressStationKey(Qt::Key_F2);
        // A focus change may arrive late and is waited for. Where none is expected,
        // pressStationKey has already processed the pending events before the check.
        if (c.focused)
            EXPECT_TRUE(waitUntil([&] { return station->Edit2->hasFocus(); }));
        else
            EXPECT_TRUE(station->DBLookupComboBox2->hasFocus());
    }
}

TEST_F(StationFormTest, F1StartsProduction) {
    openStation("supervisor", kDesossa);
    // A widget has the keyboard focus only in an active window, and the key goes to the focused
    // control.
    ASSERT_TRUE(activateWindow(station));
    station->Operacao = QStringLiteral("RC"); // F1 must set the operation, not find it
    // Both flags must be off beforehand, or the expectations after the key would prove nothing.
    ASSERT_FALSE(station->producao);
    ASSERT_FALSE(station->pesagemAtiva);

    DialogAnswerer answerer; // the workstation's port may not open here
    pressStationKey(Qt::Key_F1);

    EXPECT_EQ(station->Operacao, "PR");
    EXPECT_TRUE(station->producao);
    EXPECT_TRUE(station->pesagemAtiva);
    EXPECT_TRUE(station->Edit2->isEnabled());
    // a message shown on the way (the port) may have left the station inactive; its focus comes back
    // with it
    ASSERT_TRUE(activateWindow(station));
    EXPECT_TRUE(waitUntil([&] { return station->Edit2->hasFocus(); }));
    // Production that is already running cannot be started again from its button.
    EXPECT_FALSE(station->B_Producao->isEnabled());
}

// -- reversal rights ------------------------------------------------------------------------------------

struct ReversalCase {
    // The user carries the right, so a case picks one of the demonstration users and does not
    // change the data.
    const char* user;
    const char* right; // TIPO_PERMISSAO_ESTORNO in company 1
    bool reverseAny;
    bool reverseLast;
};

void PrintTo(const ReversalCase& c, std::ostream* os) {
    *os << c.user << " with right '" << c.right << "'";
}

// Kept apart from the process-type cases: the line stays the same here and only the user's right
// varies.
class StationReversalRights : public StationFixture, public testing::WithParamInterface<ReversalCase> {};

TEST_P(StationReversalRights, EnableTheReversalButtonsAtStartUpAndAfterF1) {
    const ReversalCase& c = GetParam();
    openStation(c.user, kDesossa);
    // Guards the premise: if the demonstration data gave this user another right, the test should
    // stop here and not blame the buttons.
    ASSERT_EQ(station->reversalRight(), c.right);
    EXPECT_EQ(station->B_Estorno->isEnabled(), c.reverseAny);
    EXPECT_EQ(station->b_EstornaUltimaEtiqueta->isEnabled(), c.reverseLast);

    // Production applies the rule again, whatever the buttons were before.
    station->B_Estorno->setEnabled(!c.reverseAny);
    // Both buttons are set to the opposite of what is expected, so production must set them
    // itself; a button left untouched would fail.
    station->b_EstornaUltimaEtiqueta->setEnabled(!c.reverseLast);
    DialogAnswerer answerer;
    pressStationKey(Qt::Key_F1);
    // An F1 that did not start production would leave the reversed buttons in place, so this is
    // asserted before they are read.
    ASSERT_TRUE(station->producao);
    EXPECT_EQ(station->B_Estorno->isEnabled(), c.reverseAny);
    EXPECT_EQ(station->b_EstornaUltimaEtiqueta->isEnabled(), c.reverseLast);
}

// "T" allows both reversals, "U" only that of the last label, and an empty right neither.
INSTANTIATE_TEST_SUITE_P(
    ByRight, StationReversalRights,
    testing::Values(ReversalCase{.user = "supervisor", .right = "T", .reverseAny = true, .reverseLast = true},
                    ReversalCase{.user = "estorno", .right = "U", .reverseAny = false, .reverseLast = true},
                    ReversalCase{.user = "operador", .right = "", .reverseAny = false, .reverseLast = false}),
    [](const auto& info) { return std::string(info.param.user); });

// -- the standard weight at start-up ----------------------------------------------------------------------

struct StandardWeightRightCase {
    const char* name;
    const char* user;
    // Has the user's employee row deleted, which is not the same as a row that withholds the
    // right: the two give opposite results.
    bool withoutEmployeeRow;
    bool shown;
};

void PrintTo(const StandardWeightRightCase& c, std::ostream* os) {
    *os << c.name;
}

class StationStandardWeightAtStartUp : public StationFixture,
                                       public testing::WithParamInterface<StandardWeightRightCase> {};

TEST_P(StationStandardWeightAtStartUp, ShowsTheCheckBoxByTheUsersRightAndLeavesItDisabled) {
    const StandardWeightRightCase& c = GetParam();
    // The third argument runs after the login has read its data and before the station is created.
    // Deleting the row earlier could disturb the login, and later the station would already have
    // read it.
    openStation(c.user, kDesossa, [&] {
        if (c.withoutEmployeeRow)
            admin("DELETE FROM orvex_rh.funcionario WHERE username = $1", {c.user});
    });
    // isHidden reports the widget's own state, whereas isVisible would also depend on its parents
    // being shown.
    EXPECT_EQ(!station->CheckBox5->isHidden(), c.shown);
    // Even a user with the right cannot tick the box at start-up; it is enabled later, when the
    // options are adjusted to a product.
    EXPECT_FALSE(station->CheckBox5->isEnabled());
    EXPECT_TRUE(station->ndtPesoPadrao->isHidden());
}

// The two "operador" cases differ in the employee row alone: with the row the box is hidden,
// without it the box is shown. A missing row therefore does not count as a refusal.
INSTANTIATE_TEST_SUITE_P(Cases, StationStandardWeightAtStartUp,
                         testing::Values(StandardWeightRightCase{.name = "UserWithTheRight",
                                                                 .user = "supervisor",
                                                                 .withoutEmployeeRow = false,
                                                                 .shown = true},
                                         StandardWeightRightCase{.name = "UserWithoutTheRight",
                                                                 .user = "operador",
                                                                 .withoutEmployeeRow = false,
                                                                 .shown = false},
                                         StandardWeightRightCase{.name = "UserWithoutAnEmployeeRow",
                                                                 .user = "operador",
                                                                 .withoutEmployeeRow = true,
                                                                 .shown = true}),
                         [](const auto& info) { return std::string(info.param.name); });

// -- the weighing options by product, user and scale -----------------------------------------------------

struct WeighingOptions {
    // The expected values of the cases are given by position, so adding or moving a field means
    // changing weighingOptions and all the cases with it.
    bool pesoPadraoShown, pesoPadraoEnabled, pesoPadraoChecked; // CheckBox5
    bool automaticaEnabled, automaticaChecked;                  // CheckBox2
    bool multiplasEnabled;                                      // CheckBox1
    bool variavelShown, variavelChecked, variavelEnabled;       // cbPesoPadraoVariavel
    // Lets one expectation compare the whole state; PrintTo then spells out both sides, so the
    // differing option can be read from the failure.
    bool operator==(const WeighingOptions&) const = default;
};

void PrintTo(const WeighingOptions& o, std::ostream* os) {
    *os << "Peso Padrão shown " << o.pesoPadraoShown << " enabled " << o.pesoPadraoEnabled << " checked "
        << o.pesoPadraoChecked << "; Pesagem Automática enabled " << o.automaticaEnabled << " checked "
        << o.automaticaChecked << "; Múltiplas Etiquetas enabled " << o.multiplasEnabled
        << "; Peso Padrão Variável shown " << o.variavelShown << " checked " << o.variavelChecked
        << " enabled " << o.variavelEnabled;
}

WeighingOptions weighingOptions(const TF_ImpressaoEtiquetas& s) {
    // The values follow the order of the struct's fields. Shown is taken from isHidden, so it
    // reflects what was set on the control itself.
    return {!s.CheckBox5->isHidden(),
            s.CheckBox5->isEnabled(),
            s.CheckBox5->isChecked(),
            s.CheckBox2->isEnabled(),
            s.CheckBox2->isChecked(),
            s.CheckBox1->isEnabled(),
            !s.cbPesoPadraoVariavel->isHidden(),
            s.cbPesoPadraoVariavel->isChecked(),
            s.cbPesoPadraoVariavel->isEnabled()};
}

struct WeighingOptionsCase {
    const char* name;
    const char* user;
    bool prix;             // the scale answers only when asked
    // Zero stands for a product without a standard weight; the type that goes with it is then
    // empty.
    int permitePesoPadrao; // the product's PERMITE_PESO_PADRAO
    const char* tipoPesoPadrao;
    bool productChanged; // another product than the last one was entered
    WeighingOptions expected;
};

void PrintTo(const WeighingOptionsCase& c, std::ostream* os) {
    *os << c.name;
}

class StationWeighingOptions : public StationFixture,
                               public testing::WithParamInterface<WeighingOptionsCase> {};

// On the deboning line automatic printing is off in the company's parameters, so where the options
// follow the process type "Pesagem Automática" ends unchecked; every case starts from it checked.
TEST_P(StationWeighingOptions, FollowTheProductTheUserAndTheScale) {
    const WeighingOptionsCase& c = GetParam();
    openStation(c.user, kDesossa);
    // Set directly on the station's parameters, so no scale has to be connected for either kind.
    station->parametroPeriferico.protocoloBalancaPrix = c.prix ? 1 : 0;
    // The product query is replaced by a select of constants, which lets a case choose its values
    // without a matching row in the plant. The old text has to be cleared first, since add appends
    // to it.
    station::EnteredProduct::of(*station).Q_DetalhesProduto.clear();
    station::EnteredProduct::of(*station).Q_DetalhesProduto.add(
        "SELECT CAST(:permite AS integer) AS permite_peso_padrao,");
    station::EnteredProduct::of(*station).Q_DetalhesProduto.add(
        "       CAST(:tipo AS varchar) AS tipo_peso_padrao, 0 AS limite_peso,");
    station::EnteredProduct::of(*station).Q_DetalhesProduto.add(
        "       0 AS lote_abate_etiqueta, CAST(NULL AS bigint) AS id_ordem_venda");
    // The parameters are set before the query is opened, and the casts in its text give them a
    // type the server can use.
    station::EnteredProduct::of(*station).Q_DetalhesProduto.setParam(QStringLiteral("permite"),
                                                                     c.permitePesoPadrao);
    station::EnteredProduct::of(*station).Q_DetalhesProduto.setParam(QStringLiteral("tipo"),
                                                                     QString::fromLatin1(c.tipoPesoPadrao));
    station::EnteredProduct::of(*station).Q_DetalhesProduto.open();

    station->Edit2->setEnabled(true);
    // Equal codes mean the same product was entered again; 100102 after 100101 counts as a change.
    station::EnteredProduct::of(*station).codigo_produto_old = QStringLiteral("100101");
    station::EnteredProduct::of(*station).codigo_produto_new =
        c.productChanged ? QStringLiteral("100102") : QStringLiteral("100101");
    // The controls get a known state, because start-up has already set them by the user's rights:
    // "operador" would otherwise begin with CheckBox5 hidden. Several values are the opposite of
    // what a case expects, so a control that is left alone shows up.
    station->CheckBox5->show();
    station->CheckBox5->setEnabled(true);
    station->CheckBox5->setChecked(false);
    station->CheckBox2->setEnabled(true);
    station->CheckBox2->setChecked(true);
    station->CheckBox1->setEnabled(true);
    station->cbPesoPadraoVariavel->show();
    station->cbPesoPadraoVariavel->setEnabled(true);
    station->cbPesoPadraoVariavel->setChecked(false);

    // Called directly in place of entering a product; run also catches a silent abort and returns
    // any message that was shown.
    const QStringList told = run([&] { station->AjustaOpcoesPesagem(true); });
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_EQ(weighingOptions(*station), c.expected);
}

// Type "V" hides CheckBox5 and shows the variable box ticked and locked. Type "A" ticks CheckBox5
// for a user with the right, while a user without it sees the box unticked and disabled. A Prix
// scale disables and unticks automatic weighing. Without a standard weight, automatic weighing
// stays ticked for the same product and is unticked for another one.
INSTANTIATE_TEST_SUITE_P(
    Cases, StationWeighingOptions,
    testing::Values(
        WeighingOptionsCase{.name = "VariableStandardWeightOnAPrixScale",
                            .user = "supervisor",
                            .prix = true,
                            .permitePesoPadrao = 1,
                            .tipoPesoPadrao = "V",
                            .productChanged = true,
                            .expected = {false, false, false, false, false, false, true, true, false}},
        WeighingOptionsCase{.name = "VariableStandardWeight",
                            .user = "supervisor",
                            .prix = false,
                            .permitePesoPadrao = 1,
                            .tipoPesoPadrao = "V",
                            .productChanged = true,
                            .expected = {false, false, false, true, false, false, true, true, false}},
        WeighingOptionsCase{.name = "AutomaticStandardWeightOnAPrixScale",
                            .user = "supervisor",
                            .prix = true,
                            .permitePesoPadrao = 1,
                            .tipoPesoPadrao = "A",
                            .productChanged = true,
                            .expected = {true, true, true, false, false, true, false, false, true}},
        WeighingOptionsCase{.name = "AutomaticStandardWeightForAUserWithoutTheRight",
                            .user = "operador",
                            .prix = true,
                            .permitePesoPadrao = 1,
                            .tipoPesoPadrao = "A",
                            .productChanged = true,
                            .expected = {true, false, false, false, false, false, false, false, true}},
        WeighingOptionsCase{.name = "NoStandardWeightSameProduct",
                            .user = "supervisor",
                            .prix = false,
                            .permitePesoPadrao = 0,
                            .tipoPesoPadrao = "",
                            .productChanged = false,
                            .expected = {true, false, false, true, true, false, false, false, true}},
        WeighingOptionsCase{.name = "NoStandardWeightAnotherProduct",
                            .user = "supervisor",
                            .prix = false,
                            .permitePesoPadrao = 0,
                            .tipoPesoPadrao = "",
                            .productChanged = true,
                            .expected = {true, false, false, true, false, false, false, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// -- print date and progress grid -------------------------------------------------------------------------

TEST_F(StationFormTest, PrintDateMayNotLieAfterTheServersDay) {
    openStation("supervisor", kDesossa);
    // The limit is the server's day, so the expectation is taken from there and not from the
    // workstation's clock.
    const QDate today = core::DataHoraServidor().date();
    // Setting a date equal to the one in the field signals no change, and weighing would then not
    // pause. Going from yesterday to today to tomorrow makes each typed date differ from the one
    // the case before it left.
    const struct {
        int daysAhead;
        bool rejected;
    } cases[] = {{.daysAhead = -1, .rejected = false},
                 {.daysAhead = 0, .rejected = false},
                 {.daysAhead = 1, .rejected = true}}; // each one changes the date
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.daysAhead << " days ahead");
        const QDate typed = today.addDays(c.daysAhead);
        station->AdrockDateTimeEdit1->setDate(typed);
        ASSERT_FALSE(station->pesagemAtiva); // editing the date pauses the weighing

        // The exit handler is called directly, without moving the focus, and run collects the
        // message a refused date brings.
        const QStringList told = run([&] { station->AdrockDateTimeEdit1Exit(); });

        EXPECT_TRUE(station->pesagemAtiva); // no weight file: leaving the date resumes it
        if (c.rejected) {
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told.first().endsWith(" Data Não Pode Ser Maior Que A Atual !")) << joined(told);
            // A refused date is replaced by the server's day, so the field does not keep
            // tomorrow's date.
            EXPECT_EQ(station->AdrockDateTimeEdit1->date(), today);
        } else {
            EXPECT_TRUE(told.isEmpty()) << joined(told);
            // An accepted date stays as typed: yesterday must not be moved forward to today.
            EXPECT_EQ(station->AdrockDateTimeEdit1->date(), typed);
        }
    }
}

TEST_F(StationFormTest, ProgressGridShowsOneRowPerFiftyPixelsLessOne) {
    openStation("supervisor", kDesossa);
    // A hidden widget may put off its resizing, so the heights below would say little about the
    // grid.
    ASSERT_TRUE(station->ctrlProdutos->isVisible());
    // Rows are the whole fifties in the height, less one: 275 holds 5 and gives 4, and 300 holds 6
    // and gives 5. 349 also holds 6, so the rest is dropped and not rounded up, and 100 holds 2
    // and gives 1.
    const struct {
        int height;
        int rows;
    } cases[] = {{.height = 275, .rows = 4},
                 {.height = 300, .rows = 5},
                 {.height = 349, .rows = 5},
                 {.height = 100, .rows = 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height);
        // A fixed height keeps the layout from choosing another one; the wait below lets the
        // change arrive before the rows are counted.
        station->ctrlProdutos->setFixedHeight(c.height);
        ASSERT_TRUE(waitUntil([&] { return station->ctrlProdutos->height() == c.height; }));
        EXPECT_EQ(station->ctrlProdutos->RowCount(), c.rows);
    }
}

} // namespace

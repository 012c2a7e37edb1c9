// Tares and the standard weight on the station screen, offscreen against the demonstration plant: the
// product details open as product entry opens them, the generic scale's frames go through the station's
// own decoder, and lblTara, the gross and the net weight follow packaging, carcass equipment, containers
// and rods; the standard weight is proposed, typed, confirmed and checked against its tolerance.

#include "core/shared_routines.h"
#include "frame/num_edit.h"
#include "scale_frames.h"
#include "station/entered_product.h"
#include "station/scale_connection.h"
#include "station/station_widgets.h"
#include "station/tares_and_standard_weight.h"
#include "station_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <vector>

// The overload is put in QString's own namespace because GoogleTest finds PrintTo by
// argument-dependent lookup. With it a failed comparison prints the quoted text; without it the
// value would come out in some generic form that is hard to read.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& value, std::ostream* os) {
    *os << '"' << value.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace station::test;

namespace {

// Holds the steps the tests below share: shape the rows, open the station, open a product's
// details, then feed frames. Nothing here computes an expected value. The accessors at the end
// return the label texts as the screen shows them, so that comparisons cover the formatting as
// well as the amount.
class StationTaresTest : public StationFixture {
protected:
    // The supervisor's station on the boning line (company 1), after the data was shaped.
    void openBoningStation(const std::vector<std::string>& setup = {}) {
        // The statements run before openStation, so whatever the station loads while opening
        // already sees the changed rows. A change made later has to be followed by a new
        // openDetails, which queries the product again.
        for (const std::string& statement : setup)
            admin(statement);
        // openStation hands back the messages shown on the way, and an unexpected one ends the
        // set-up. A failed ASSERT returns from this helper alone; the calling test itself goes on.
        const QStringList told = openStation("supervisor", QStringLiteral("DESOSSA BOVINA"));
        ASSERT_TRUE(told.isEmpty()) << joined(told);
    }

    // The product's details as product entry leaves them open (the columns this Part reads).
    void openDetails(const QString& codigo, const QVariant& idItem = {}) {
        // The query belongs to the EnteredProduct of the station, and it is left open on the
        // product's row for the tare code to read. It is closed and cleared first because some
        // tests open a second product on the same object.
        platform::db::Query& q = station::EnteredProduct::of(*station).Q_DetalhesProduto;
        q.close();
        q.clear();
        q.add("SELECT p.codigo_produto, p.tipo_classificacao, p.tara_carretilha, p.tara_gancheira,");
        q.add("       p.utiliza_gancheira, p.peso_liquido, p.variacao_peso_padrao_minimo,");
        q.add("       p.variacao_peso_padrao_maximo, p.permite_peso_padrao, p.tipo_peso_padrao,");
        // Columns that do not come from the product table are supplied as constants so that the
        // row still has them. The CAST gives the item parameter a type even when its value is
        // null, which is how a product without an order item is opened.
        q.add("       CAST(:item AS numeric) id_item_tabela_pcp, 0 limite_peso, 0 lote_abate_etiqueta,");
        q.add("       CAST(NULL AS bigint) id_ordem_venda");
        q.add("  FROM orvex_ven.produto p WHERE p.codigo_produto = :codigo");
        q.setParam(QStringLiteral("item"), idItem);
        q.setParam(QStringLiteral("codigo"), codigo);
        q.open();
        // An unknown product code would leave a query without rows, and the tares would then be
        // checked against nothing, so the code is named in the failure.
        ASSERT_FALSE(q.isEmpty()) << codigo.toStdString();
        station->Label5->setText(codigo);
    }

    // One stable frame of the generic scale, decoded and shown as the station shows any frame.
    void read(double kg) {
        // A frame goes the whole way from bytes to labels: the parameters are loaded, the decoder
        // is set up, and then the text is handed to the reader. Keep that order, because the
        // set-up must find the parameters of the selected scale in place.
        station::ScaleConnection& balanca = station::ScaleConnection::of(*station);
        // The selected scale's parameters, as F1 loads them (the workstation's default generic scale).
        station->parametroPeriferico = devices::CarregaParametrosPeriferico(
            int(station->lineCompany()), core::NomeEstacao(),
            balanca.selectedScale(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).toInt());
        // Weighing is switched on here whatever state the station was in. A test that wants to
        // know whether the station itself turned weighing back on must therefore look at
        // pesagemAtiva before it calls read.
        station->pesagemAtiva = true;
        balanca.ConfiguraDecodificadorBalanca();
        const QByteArray frame =
            tools::scale::FrameEncoder(tools::scale::Format::Generic,
                                       tools::scale::FrameLayout::defaults(tools::scale::Format::Generic))
                .frame(kg, true);
        // Latin-1 maps one byte to one character, so the frame's bytes reach the decoder
        // unchanged.
        balanca.LeituraGenerica(QString::fromLatin1(frame));
    }

    station::TaresAndStandardWeight& tares() const { return station::TaresAndStandardWeight::of(*station); }
    QString tara() const { return station->lblTara->text(); }
    QString gross() const { return station->lblPesoBruto->text(); }
    QString net() const { return station->lblPesoLiq->text(); }
};

// -- tare combinations -------------------------------------------------------------------------------

struct TareCombination {
    // Becomes part of the test's name, so it has to be unique in the suite and made of letters,
    // digits and underscores.
    const char* name;
    // Statements run before the station opens. They pin the packaging and equipment weights the
    // case depends on, so that the expected figures can be worked out by hand.
    std::vector<std::string> setup;
    const char* codigo;
    qlonglong idItem; // 0: no order item
    // What the scale reports in kilograms, tare included. The net expected is this value less the
    // tare: 130.0 - 3.500 = 126.500 for the carcass with trolley and hook rack.
    double reading;
    // Expected label texts, with three decimals and a point. They are compared as strings, so
    // "0.65" would not match "0.650".
    const char* tara;
    const char* carretilha;
    const char* gancheira;
    // Equals the reading except with plastic packaging. There the net is 20.000 - 0.650 = 19.350,
    // and adding the box of 0.600 back gives a gross of 19.950.
    const char* gross;
    const char* net;
};

class StationTareCombinations : public StationTaresTest,
                                public testing::WithParamInterface<TareCombination> {};

// Follows one weighing from the product to the labels, then compares the labels with the numbers
// kept behind them.
TEST_P(StationTareCombinations, ShowTheTareAndTheWeightsOfAReading) {
    const TareCombination& c = GetParam();
    openBoningStation(c.setup);
    // A zero id becomes an empty QVariant, which openDetails passes to the query as the missing
    // order item.
    openDetails(QString::fromLatin1(c.codigo), c.idItem ? QVariant(c.idItem) : QVariant());

    // The tare is settled before the frame arrives, because the net weight of the reading is taken
    // against it.
    const QStringList told = run([&] { tares().Atualiza_Tara(); });
    ASSERT_TRUE(told.isEmpty()) << joined(told);
    read(c.reading);

    EXPECT_EQ(tara(), c.tara);
    EXPECT_EQ(tares().lblCarretilha()->text(), c.carretilha);
    EXPECT_EQ(tares().lblGancheira()->text(), c.gancheira);
    EXPECT_EQ(gross(), c.gross);
    EXPECT_EQ(net(), c.net);
    // What the print command takes back from the labels is what the reader recorded.
    EXPECT_DOUBLE_EQ(station::ScaleConnection::of(*station).leitura().Peso_Gravar, net().toDouble());
    // The tare is held twice, as a number and as a text. Parsing the text has to give the same
    // number, or the net weight on the screen and the tare kept with it would drift apart.
    EXPECT_DOUBLE_EQ(tares().weights().p_tara, tara().toDouble());
}

// Packaging 1 weighs 0.600 and packaging 4 (MÚSCULO) holds a plastic bag of 0.050 in a box of 0.600.
INSTANTIATE_TEST_SUITE_P(
    Cases, StationTareCombinations,
    testing::Values(
        // 1.200 less (0.600 - 0.050); the gross shown adds the box back.
        TareCombination{
            .name = "PlasticPackaging",
            .setup = {"UPDATE orvex_ven.produto SET embalagem_individual = 0, embalagem_coletiva = 0.6"
                      " WHERE codigo_produto = '1006'"},
            .codigo = "1006",
            .idItem = 0,
            .reading = 20.0,
            .tara = "0.650",
            .carretilha = "0.000",
            .gancheira = "0.000",
            .gross = "19.950",
            .net = "19.350"},
        TareCombination{
            .name = "OrderItemPackagingTare",
            .setup = {"UPDATE orvex_pcp.item_tabela_pcp SET tara_embalagem = 0.3, tara_ordem_producao = 0.2"
                      " WHERE id_item_tabela_pcp = 100101"},
            .codigo = "1001",
            .idItem = 100101,
            .reading = 20.0,
            .tara = "0.500",
            .carretilha = "0.000",
            .gancheira = "0.000",
            .gross = "20.000",
            .net = "19.500"},
        // No item tare: the box of 0.600 and 4 pieces of 0.020.
        TareCombination{
            .name = "ItemWithoutATareFallsBackToTheTotalTare",
            .setup = {"UPDATE orvex_pcp.item_tabela_pcp SET tara_embalagem = 0, tara_ordem_producao = 0"
                      " WHERE id_item_tabela_pcp = 100101",
                      "UPDATE orvex_ven.produto SET embalagem_coletiva = 0, embalagem_individual = 0.020,"
                      "       quantidade_embalagem = 4 WHERE codigo_produto = '1001'"},
            .codigo = "1001",
            .idItem = 100101,
            .reading = 20.0,
            .tara = "0.680",
            .carretilha = "0.000",
            .gancheira = "0.000",
            .gross = "20.000",
            .net = "19.320"},
        TareCombination{
            .name = "CarcassTrolleyAndHookRackOfTheParameters",
            .setup = {"UPDATE orvex_ven.produto SET id_embalagem = NULL, embalagem_individual = 0,"
                      "       embalagem_coletiva = 0 WHERE codigo_produto = '3001'",
                      "UPDATE orvex_pcp.parametros SET tara_carretilha = 1.5, tara_gancheira = 2.0"
                      " WHERE codigo_empresa = 1"},
            .codigo = "3001",
            .idItem = 0,
            .reading = 130.0,
            .tara = "3.500",
            .carretilha = "1.500",
            .gancheira = "2.000",
            .gross = "130.000",
            .net = "126.500"},
        TareCombination{
            .name = "CarcassWithItsOwnTrolleyAndNoHookRack",
            .setup = {"UPDATE orvex_ven.produto SET id_embalagem = NULL, embalagem_individual = 0,"
                      "       embalagem_coletiva = 0 WHERE codigo_produto = '3002'",
                      "UPDATE orvex_pcp.parametros SET tara_carretilha = 1.5, tara_gancheira = 2.0"
                      " WHERE codigo_empresa = 1"},
            .codigo = "3002",
            .idItem = 0,
            .reading = 65.0,
            .tara = "1.200",
            .carretilha = "1.200",
            .gancheira = "0.000",
            .gross = "65.000",
            .net = "63.800"}),
    [](const testing::TestParamInfo<TareCombination>& info) { return std::string(info.param.name); });

// Atualiza_Tara has to refuse a total below zero in three ways at once: it tells the operator, it
// aborts, and it leaves a tare of zero with confirmation disabled.
TEST_F(StationTaresTest, ANegativeTareIsRefusedAndNothingCanBeConfirmedAgainstIt) {
    openBoningStation(
        {"UPDATE orvex_ven.produto SET embalagem_coletiva = -1.0 WHERE codigo_produto = '1001'"});
    openDetails(QStringLiteral("1001"));
    // Enabled by hand so that the check at the end means something: the button can be found
    // disabled there because the refusal disabled it, not because it started that way.
    station->BitBtn3->setEnabled(true);

    bool aborted = false;
    const QStringList told = run([&] {
        // The exception is noted and thrown on, so run still receives it as it would from a
        // station event. Swallowing it here would hide how the abort travels.
        try {
            tares().Atualiza_Tara();
        } catch (const core::SilentAbort&) {
            aborted = true;
            throw;
        }
    });
    EXPECT_TRUE(aborted);
    ASSERT_EQ(told.size(), 1) << joined(told);
    EXPECT_EQ(told.first(), "box: O valor da tara não pode ser menor que zero! Verifique no cadastro do "
                            "produto os pesos das embalagens e taras cadastradas!");
    // The rejected value must not remain on the screen or in p_tara, since a later reading would
    // add weight to the net by subtracting a negative tare.
    EXPECT_EQ(tara(), "0.000");
    EXPECT_EQ(tares().weights().p_tara, 0);
    EXPECT_FALSE(station->BitBtn3->isEnabled());
}

// -- components --------------------------------------------------------------------------------------

TEST_F(StationTaresTest, TheTareComponentsAreFoundOnTheScreenByTheirNames) {
    openBoningStation();
    // Each of these components must keep its object name, because findChild matches that name at
    // whatever depth the widget sits.
    for (const char* name :
         {"lblPesoEmbalagem", "lblPesoEmbalagemPlastica", "lblEmbalagemIndividual", "lblEmbalagemColetiva",
          "lblCarretilha", "lblGancheira", "pnlTaraRecipienteIndustrial", "cmbRecipienteIndustrial",
          "edtVaras", "lblTaraRecipiente", "lblTaraVara"}) {
        // Adds the component's name to a failure in this round; the assertions themselves would
        // not tell which one was being looked for.
        SCOPED_TRACE(name);
        const QWidget* widget = station->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(widget, nullptr);
        // Being found is not enough: the widget has to sit inside GroupBox2, directly or deeper.
        EXPECT_TRUE(station->GroupBox2->isAncestorOf(widget));
    }
}

// -- industrial container and rods -------------------------------------------------------------------

TEST_F(StationTaresTest, ContainerAndRodsFollowTheSelectorAndTheRodsField) {
    // ALCATRA without packaging, so that the tare is the container's and the rods' alone.
    openBoningStation({"UPDATE orvex_ven.produto SET id_embalagem = NULL, embalagem_individual = 0,"
                       "       embalagem_coletiva = 0 WHERE codigo_produto = '1010'"});
    // Start-up: no product, no container.
    EXPECT_TRUE(tares().pnlTaraRecipienteIndustrial()->isHidden());
    EXPECT_FALSE(station->B_Tara->isEnabled());
    EXPECT_EQ(tara(), "0.000");

    // Opening the details does not fill the selector. The three calls that follow do the work in
    // order: load the containers of the product, choose one, then turn the choice and the rods
    // into a tare.
    openDetails(QStringLiteral("1010"));
    QStringList told = run([&] {
        tares().CarregaRecipienteIndustrial(QStringLiteral("1010"));
        tares().SugereRecipienteAnterior();
        tares().CalculaTaraRecipiente();
    });
    ASSERT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_FALSE(tares().pnlTaraRecipienteIndustrial()->isHidden());
    EXPECT_TRUE(station->B_Tara->isEnabled());
    ASSERT_EQ(tares().cmbRecipienteIndustrial()->count(), 3);
    EXPECT_EQ(tares().cmbRecipienteIndustrial()->currentText(), "CAIXA PLÁSTICA VAZADA");
    // The container's own tare stands in this label by itself. With no packaging on the product it
    // is also the whole tare, 3.000.
    EXPECT_EQ(tares().lblTaraRecipiente()->text(), "3.000");
    EXPECT_EQ(tara(), "3.000");

    // The operator types 4 rods of 0.250 and confirms with Enter: the focus goes on to the selector.
    ASSERT_TRUE(giveFocus(tares().edtVaras()));
    // Selecting the old content makes the typed 4 replace it; otherwise the digit would be added
    // to what the field already holds.
    tares().edtVaras()->selectAll();
    pressKey(tares().edtVaras(), Qt::Key_4, Qt::NoModifier, QStringLiteral("4"));
    pressKey(tares().edtVaras(), Qt::Key_Return);
    // The wait lets pending events run, since the focus may arrive after the key press has
    // returned.
    ASSERT_TRUE(waitUntil([&] { return tares().cmbRecipienteIndustrial()->hasFocus(); }));
    EXPECT_EQ(tares().lblTaraRecipiente()->text(), "3.000");
    EXPECT_EQ(tares().lblTaraVara()->text(), "1.000");
    EXPECT_EQ(tara(), "4.000");
    // vTaraTotalRecipiente covers container and rods together, 3.000 + 4 x 0.250 = 4.000, although
    // lblTaraRecipiente shows the container's 3.000 alone. Using the field as the container's own
    // tare would count the rods twice.
    EXPECT_DOUBLE_EQ(tares().vTaraTotalRecipiente(), 4.0);
    EXPECT_DOUBLE_EQ(tares().vTaraTotalVara(), 1.0);
    // 24.000 read less the tare of 4.000 leaves 20.000.
    read(24.0);
    EXPECT_EQ(net(), "20.000");

    // Another container chosen from the list.
    tares().cmbRecipienteIndustrial()->setCurrentIndex(
        tares().cmbRecipienteIndustrial()->findText(QStringLiteral("CARRINHO DE INOX")));
    // Changing the index from code does not open or close the list, so the handler for closing it
    // is called directly.
    told = run([&] { tares().cmbRecipienteIndustrialCloseUp(); });
    ASSERT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_EQ(tares().lblTaraRecipiente()->text(), "25.000");
    // The rods typed earlier stay in force when the container changes: 25.000 + 1.000.
    EXPECT_EQ(tara(), "26.000");

    // A product without containers takes them all away, even before the container tare is recomputed.
    admin("UPDATE orvex_ven.produto SET id_embalagem = NULL, embalagem_individual = 0, embalagem_coletiva = 0"
          " WHERE codigo_produto = '1001'");
    openDetails(QStringLiteral("1001"));
    // CalculaTaraRecipiente is left out on purpose. Loading a product without containers has to
    // clear the container tare by itself, or Atualiza_Tara would still add the 26.000 of the
    // previous product.
    told = run([&] {
        tares().CarregaRecipienteIndustrial(QStringLiteral("1001"));
        tares().Atualiza_Tara();
    });
    ASSERT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_EQ(tara(), "0.000");
    EXPECT_TRUE(tares().pnlTaraRecipienteIndustrial()->isHidden());
    EXPECT_FALSE(station->B_Tara->isEnabled());
    EXPECT_EQ(tares().lblTaraRecipiente()->text(), "0.000");
    EXPECT_EQ(tares().lblTaraVara()->text(), "0.000");
    // The stored total is checked besides the labels, since it is the stored value that would
    // carry over into the next tare.
    EXPECT_EQ(tares().vTaraTotalRecipiente(), 0);
}

TEST_F(StationTaresTest, TheContainerOfTodaysLastBoxIsProposed) {
    // The box is dated with the start of the current day by the database's clock, so it counts as
    // today's on whatever day the test runs. It carries container 3 and 2 rods, and both are
    // expected back in the proposal.
    openBoningStation(
        {"INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto,"
         "       id_linha_producao, id_tabela_pcp, data_producao, id_recipiente_industrial,"
         "       qtde_vara, peso)"
         " SELECT 990001, '990001', 120, 1, t.id_tabela_pcp, date_trunc('day', LOCALTIMESTAMP),"
         "        3, 2, 20"
         "   FROM orvex_pcp.tabela_pcp t WHERE t.id_linha_producao = 1"
         "  ORDER BY t.id_tabela_pcp LIMIT 1"});
    openDetails(QStringLiteral("1010"));
    const QStringList told = run([&] {
        tares().CarregaRecipienteIndustrial(QStringLiteral("1010"));
        tares().SugereRecipienteAnterior();
        tares().CalculaTaraRecipiente();
    });
    ASSERT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_EQ(tares().cmbRecipienteIndustrial()->currentText(), "BANDEJA DE INOX");
    // The rods are proposed together with the container, and the tare follows from both: 1.200 for
    // the tray and 2 x 0.250 = 0.500 for the rods.
    EXPECT_EQ(tares().edtVaras()->Value(), 2);
    EXPECT_EQ(tares().lblTaraRecipiente()->text(), "1.200");
    EXPECT_EQ(tares().lblTaraVara()->text(), "0.500");
}

// The shortcut is tried in both states of the button, first with a product that has no containers
// and then with one that has.
TEST_F(StationTaresTest, AltF6GoesToTheContainerOnlyWhileTheTareButtonIsEnabled) {
    openBoningStation();
    openDetails(QStringLiteral("1001"));
    ASSERT_TRUE(run([&] { tares().CarregaRecipienteIndustrial(QStringLiteral("1001")); }).isEmpty());
    ASSERT_FALSE(station->B_Tara->isEnabled());
    // The focus is remembered instead of naming a widget, so the check holds wherever the station
    // happens to have left it.
    QWidget* before = station->focusWidget();
    pressStationKey(Qt::Key_F6, Qt::AltModifier);
    EXPECT_EQ(station->focusWidget(), before);

    openDetails(QStringLiteral("1010"));
    ASSERT_TRUE(run([&] { tares().CarregaRecipienteIndustrial(QStringLiteral("1010")); }).isEmpty());
    ASSERT_TRUE(station->B_Tara->isEnabled());
    // The focus starts in the rods field, so finding it on the selector afterwards proves that the
    // key moved it.
    ASSERT_TRUE(giveFocus(tares().edtVaras()));
    pressStationKey(Qt::Key_F6, Qt::AltModifier);
    EXPECT_TRUE(waitUntil([&] { return tares().cmbRecipienteIndustrial()->hasFocus(); }));
}

// -- standard weight -------------------------------------------------------------------------------

TEST_F(StationTaresTest, AutomaticStandardWeightIsProposedTypedAndGivenBack) {
    // CONTRAFILÉ: automatic standard weight of 18 kg in a box of 0.600.
    openBoningStation({"UPDATE orvex_ven.produto SET embalagem_individual = 0, embalagem_coletiva = 0"
                       " WHERE codigo_produto = '1002'"});
    // The standard weight is a net weight, so the field proposes it with the tare added: 18.000 +
    // 0.600 = 18.600. The labels then show that gross, the tare and the net of 18.000.
    openDetails(QStringLiteral("1002"));
    station->Edit2->setEnabled(true);
    // AjustaOpcoesPesagem sets the weighing options from the product, and the click handler then
    // switches the screen over to the standard weight.
    QStringList told = run([&] {
        station->AjustaOpcoesPesagem(true);
        tares().CheckBox5Click();
    });
    ASSERT_TRUE(told.isEmpty()) << joined(told);
    ASSERT_TRUE(station->CheckBox5->isChecked());
    EXPECT_FALSE(station->ndtPesoPadrao->isHidden());
    EXPECT_DOUBLE_EQ(station->ndtPesoPadrao->Value(), 18.6);
    EXPECT_EQ(tara(), "0.600");
    EXPECT_EQ(gross(), "18.600");
    EXPECT_EQ(net(), "18.000");
    // A proposal alone cannot be confirmed; the operator has to enter the weight first. Meanwhile
    // the scale is out of use, with its button disabled and weighing off, so that no frame can
    // overwrite the standard weight.
    EXPECT_FALSE(station->BitBtn3->isEnabled());
    EXPECT_FALSE(station->b_Liga->isEnabled());
    EXPECT_FALSE(station->CheckBox2->isChecked());
    EXPECT_FALSE(station->pesagemAtiva);

    // The operator types the weight: only a weight above the tare can be confirmed.
    const struct {
        // Entered weight in kilograms, tare included. Zero leaves the proposal on the labels, 0.5
        // lies below the tare of 0.600 and shows a net of -0.100, and 18.65 gives 18.650 - 0.600 =
        // 18.050.
        double typed;
        bool confirmable;
        const char* gross;
        const char* net;
    } typed[] = {{.typed = 0, .confirmable = false, .gross = "18.600", .net = "18.000"},
                 {.typed = 0.5, .confirmable = false, .gross = "0.500", .net = "-0.100"},
                 {.typed = 18.65, .confirmable = true, .gross = "18.650", .net = "18.050"}};
    for (const auto& t : typed) {
        // The field is entered anew in each round, and confirmation has to be disabled at that
        // point, before the value is set and Return pressed.
        ASSERT_TRUE(giveFocus(station->ndtPesoPadrao));
        EXPECT_FALSE(station->BitBtn3->isEnabled());
        station->ndtPesoPadrao->SetValue(t.typed);
        pressKey(station->ndtPesoPadrao, Qt::Key_Return);
        EXPECT_EQ(station->BitBtn3->isEnabled(), t.confirmable) << t.typed;
        EXPECT_EQ(station->LedConfirma->isOn(), t.confirmable) << t.typed;
        EXPECT_EQ(gross(), t.gross) << t.typed;
        EXPECT_EQ(net(), t.net) << t.typed;
    }
    // The recorded weight is the net of the last row, not the value typed.
    EXPECT_DOUBLE_EQ(station::ScaleConnection::of(*station).leitura().Peso_Gravar, 18.05);

    // Unticked: the scale is back.
    station->CheckBox5->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(station->CheckBox5->isChecked());
    EXPECT_TRUE(station->ndtPesoPadrao->isHidden());
    // The standard weight must not linger on the labels: they fall to zero until the next frame,
    // which gives 18.700 - 0.600 = 18.100.
    EXPECT_EQ(gross(), "0.000");
    EXPECT_EQ(net(), "0.000");
    EXPECT_TRUE(station->b_Liga->isEnabled());
    EXPECT_FALSE(station->BitBtn3->isEnabled());
    EXPECT_TRUE(station->pesagemAtiva);
    read(18.7);
    EXPECT_EQ(net(), "18.100");
}

TEST_F(StationTaresTest, APortionedBarcodeStandardWeightIsItsNetWeightPlusTheTare) {
    openBoningStation({"UPDATE orvex_ven.produto SET embalagem_individual = 0, embalagem_coletiva = 0"
                       " WHERE codigo_produto = '1002'"});
    openDetails(QStringLiteral("1002"));
    station::EnteredProduct::of(*station).leituraEtiquetaPorcionado = true;
    // The gross of 20.5 is chosen to disagree with net plus tare, 19.8 + 0.6 = 20.4, so the check
    // below can tell whether it was replaced.
    ProductEntry::of(*station).etiquetaPorcionado().pesoLiquido = 19.8;
    ProductEntry::of(*station).etiquetaPorcionado().pesoBruto = 20.5;
    // setChecked does not emit clicked, so the steps of the standard weight are called one by one
    // below. The tare comes first because the gross weight is built from it.
    station->CheckBox5->setChecked(true);
    const QStringList told = run([&] {
        tares().Atualiza_Tara();
        tares().AtualizaPesoPadrao();
        tares().ndtPesoPadraoExit();
    });
    ASSERT_TRUE(told.isEmpty()) << joined(told);
    // The barcode's gross weight follows the station's tare, not the one printed by the portioning line.
    EXPECT_DOUBLE_EQ(ProductEntry::of(*station).etiquetaPorcionado().pesoBruto, 20.4);
    // The barcode already supplies the weight, so there is nothing to type: the field stays hidden
    // and confirmation is open at once.
    EXPECT_TRUE(station->ndtPesoPadrao->isHidden());
    EXPECT_EQ(gross(), "20.400");
    EXPECT_EQ(net(), "19.800");
    EXPECT_TRUE(station->BitBtn3->isEnabled());
    EXPECT_DOUBLE_EQ(station::ScaleConnection::of(*station).leitura().Peso_Gravar, 19.8);
}

// Here the reading is the net weight in kilograms; the test adds the tare before it builds the
// frame.
struct ToleranceCase {
    double reading;
    bool accepted;
};

class StationVariableStandardWeight : public StationTaresTest,
                                      public testing::WithParamInterface<ToleranceCase> {};

// PICANHA: registered net 20 kg, accepted from 0.5 below to 1 above; a box of 0.400.
TEST_P(StationVariableStandardWeight, ChecksTheNetWeightReadAndRecordsTheRegisteredOne) {
    openBoningStation({"UPDATE orvex_ven.produto SET embalagem_individual = 0, embalagem_coletiva = 0"
                       " WHERE codigo_produto = '1003'"});
    openDetails(QStringLiteral("1003"));
    QStringList told = run([&] {
        // The options tick cbPesoPadraoVariavel for this product, which is checked below before
        // the tolerance is tried.
        station->AjustaOpcoesPesagem(true);
        tares().Atualiza_Tara();
    });
    ASSERT_TRUE(told.isEmpty()) << joined(told);
    ASSERT_TRUE(station->cbPesoPadraoVariavel->isChecked());
    ASSERT_EQ(tara(), "0.400");
    // The box of 0.400 is added so that the net comes out at the value under test: a frame of 19.9
    // gives 19.5. The sum is a binary fraction, hence the comparison with a small margin.
    read(GetParam().reading + 0.4);
    ASSERT_NEAR(station::ScaleConnection::of(*station).leitura().Peso_Gravar, GetParam().reading, 1e-9);

    bool accepted = false;
    told = run([&] { accepted = tares().checkVariableStandardWeight(); });
    EXPECT_EQ(accepted, GetParam().accepted);
    if (GetParam().accepted) {
        EXPECT_TRUE(told.isEmpty()) << joined(told);
        // On acceptance the registered 20.0 takes the place of the weight read, and the real
        // weight survives in vPesoPadraoReal.
        EXPECT_DOUBLE_EQ(station::ScaleConnection::of(*station).leitura().Peso_Gravar, 20.0);
        EXPECT_NEAR(tares().vPesoPadraoReal(), GetParam().reading, 1e-9);
    } else {
        ASSERT_EQ(told.size(), 1) << joined(told);
        EXPECT_TRUE(told.first().contains("Peso Líquido Inválido")) << joined(told);
        EXPECT_TRUE(told.first().contains("Deve estar entre 19.500 Kg e 21.000 Kg !")) << joined(told);
        // A refusal leaves the recorded weight as it was read. The limits in the message are 20 -
        // 0.5 and 20 + 1.
        EXPECT_NEAR(station::ScaleConnection::of(*station).leitura().Peso_Gravar, GetParam().reading, 1e-9);
    }
}

// Both limits themselves and a value 0.1 kg outside each of them.
INSTANTIATE_TEST_SUITE_P(Ends, StationVariableStandardWeight,
                         testing::Values(ToleranceCase{.reading = 19.4, .accepted = false},
                                         ToleranceCase{.reading = 19.5, .accepted = true},
                                         ToleranceCase{.reading = 21.0, .accepted = true},
                                         ToleranceCase{.reading = 21.1, .accepted = false}));

} // namespace

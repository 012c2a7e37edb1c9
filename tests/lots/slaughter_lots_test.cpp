// The slaughter-lot grid on the demonstration plant: MÚSCULO (1006) on order 1002 of the deboning line
// names the slaughter lots of each box. Order 1002's raw material came from the lots of sequence 1
// (lot 1501, id 1) and 2 (lot 1502, id 2); sequence 3 belongs to order 1001. Box 5014, the newest
// MÚSCULO box of order 1002, took 2 pieces from each of lots 1 and 2.

#include "demo_lines.h"
#include "lots/slaughter_lot_grid.h"
#include "station_fixture.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

using namespace station::test;
using lots::SlaughterLotGrid;
using lots::SlaughterLotSet;

namespace {

// (slaughter lot id, pieces) of a label job's list.
std::vector<std::pair<qlonglong, int>> pairs(const std::vector<labels::TLoteAbate>& lista) {
    std::vector<std::pair<qlonglong, int>> out;
    for (const labels::TLoteAbate& l : lista)
        out.emplace_back(l.idLoteAbate.toLongLong(), l.quantidadePeca.toInt());
    return out;
}

class SlaughterLotsTest : public StationFixture {
protected:
    // Opens the deboning line, starts production and enters MÚSCULO, which takes the focus into the grid.
    // `semLotesAnteriores`: the newest box has no slaughter lots, so nothing is pre-filled.
    void enterMusculo(bool semLotesAnteriores) {
        if (semLotesAnteriores)
            admin("DELETE FROM orvex_pcp.lote_entrada_lote_abate WHERE id_lote_entrada = 5014");
        openStation("supervisor", kDesossa);
        ASSERT_TRUE(activateWindow(station));
        {
            DialogAnswerer answerer; // the workstation's ports may not open here
            pressStationKey(Qt::Key_F1);
        }
        EXPECT_LT(station->height(), 757) << "the station without the slaughter-lot panel";
        const QStringList told = run([&] {
            station->Edit2->setText(QStringLiteral("1006"));
            ProductEntry::of(*station).Edit2Exit();
        });
        ASSERT_FALSE(station->pnlLoteAbate->isHidden()) << joined(told);
        EXPECT_EQ(station->height(), 757);
        // A message shown on the way may have left the station inactive; its focus comes back with it.
        ASSERT_TRUE(activateWindow(station));
        ASSERT_TRUE(waitUntil([&] { return station->dbeNumeroLote->hasFocus(); })) << joined(told);
        grid = SlaughterLotGrid::find(*station);
        ASSERT_NE(grid, nullptr);
    }

    // Types into the editor as the keyboard does, replacing what it held.
    void type(QLineEdit* editor, const QString& text) {
        ASSERT_TRUE(giveFocus(editor));
        editor->selectAll();
        pressKey(editor, Qt::Key_Backspace);
        for (const QChar c : text) {
            const Qt::Key key =
                c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue()) : Qt::Key(c.toUpper().unicode());
            pressKey(editor, key, Qt::NoModifier, QString(c));
        }
    }

    // Types a row's lot and pieces and presses a key in the pieces; returns what the operator was told.
    QStringList typeRow(const QString& sequencia, const QString& pecas, Qt::Key key) {
        type(station->dbeNumeroLote, sequencia);
        type(station->dbeQuantidadePecas, pecas);
        return run([&] { pressStationKey(key); });
    }

    std::vector<std::pair<int, int>> rows() const {
        std::vector<std::pair<int, int>> out;
        for (const lots::SlaughterLotRow& r : grid->Q_LoteAbate().rows())
            out.emplace_back(r.sequencia.value_or(-1), r.quantidadePeca.value_or(-1));
        return out;
    }

    int pecas() const { return station->AdrockSpinEdit1->value(); }

    SlaughterLotGrid* grid = nullptr;
};

TEST_F(SlaughterLotsTest, ThePieceCountEndsAsTheSumOfTheRowsWhateverTheEditsWere) {
    ASSERT_NO_FATAL_FAILURE(enterMusculo(true));
    EXPECT_TRUE(grid->Q_LoteAbate().isEmpty());
    for (const auto& [sequencia, quantidade] : {std::pair{"1", "5"}, {"2", "2"}, {"1", "1"}}) {
        const QStringList told =
            typeRow(QString::fromLatin1(sequencia), QString::fromLatin1(quantidade), Qt::Key_Return);
        EXPECT_TRUE(told.isEmpty()) << joined(told);
    }
    // Enter on a filled row posts it and starts the next one in the lot number
    EXPECT_EQ(rows(), (std::vector<std::pair<int, int>>{{1, 5}, {2, 2}, {1, 1}, {-1, -1}}));
    EXPECT_TRUE(station->dbeNumeroLote->hasFocus());
    EXPECT_EQ(pecas(), 8);
    EXPECT_EQ(station->DBCtrlGrid3->rowCount(), 4);

    // Up leaves the new row unposted and climbs to the first row, whose pieces go from 5 to 3
    run([&] { pressStationKey(Qt::Key_Up); });
    run([&] { pressStationKey(Qt::Key_Up); });
    run([&] { pressStationKey(Qt::Key_Up); });
    ASSERT_EQ(grid->Q_LoteAbate().current(), 0);
    EXPECT_EQ(station->dbeQuantidadePecas->text(), "5");
    type(station->dbeQuantidadePecas, QStringLiteral("3"));
    const QStringList told = run([&] { pressStationKey(Qt::Key_Down); });
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_EQ(rows(), (std::vector<std::pair<int, int>>{{1, 3}, {2, 2}, {1, 1}}));
    EXPECT_EQ(grid->Q_LoteAbate().current(), 1);
    EXPECT_EQ(pecas(), 6);
    EXPECT_EQ(grid->SomaPecasLoteAbate(), 6);
    EXPECT_EQ(ProductEntry::of(*station).qtdePecaLoteOld(), 2);

    // a lot named twice stays twice; the label job adds both to the box's one link with it
    EXPECT_EQ(pairs(lots::boxSlaughterLots(*station)),
              (std::vector<std::pair<qlonglong, int>>{{1, 3}, {2, 2}, {1, 1}}));

    // Ctrl+Delete removes the current row and the count follows
    run([&] { pressStationKey(Qt::Key_Delete, Qt::ControlModifier); });
    EXPECT_EQ(rows(), (std::vector<std::pair<int, int>>{{1, 3}, {1, 1}}));
    EXPECT_EQ(pecas(), 4);
}

struct Refusal {
    const char* sequencia;
    const char* pecas;
    const char* told;
};

TEST_F(SlaughterLotsTest, ARowThatCannotBeRecordedIsRefusedAndStaysInEdit) {
    ASSERT_NO_FATAL_FAILURE(enterMusculo(true));
    const Refusal cases[] = {
        {.sequencia = "3", .pecas = "2", .told = "Lote de Abate 3 não informado na Matéria-Prima da OP!"},
        {.sequencia = "9", .pecas = "2", .told = "Lote de Abate 9 não informado na Matéria-Prima da OP!"},
        {.sequencia = "1", .pecas = "", .told = "É necessário Informar a Quantidade de Peças!"},
        {.sequencia = "1", .pecas = "0", .told = "É necessário Informar a Quantidade de Peças!"},
        {.sequencia = "1", .pecas = "-2", .told = "É necessário Informar a Quantidade de Peças!"},
        {.sequencia = "", .pecas = "4", .told = "É necessário Informar Lote Abate e a Quantidade de Peças!"},
        {.sequencia = "x", .pecas = "2", .told = "\"x\" não é um número inteiro válido!"},
        {.sequencia = "1", .pecas = "2a", .told = "\"2a\" não é um número inteiro válido!"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(std::string(c.sequencia) + " / " + c.pecas);
        run([&] { station->hooks().loadOrderSlaughterLots(*station, 1002); });
        const QStringList told =
            typeRow(QString::fromUtf8(c.sequencia), QString::fromUtf8(c.pecas), Qt::Key_F3);
        EXPECT_TRUE(toldContains(told, QString::fromUtf8(c.told))) << joined(told);
        EXPECT_EQ(grid->Q_LoteAbate().state(), SlaughterLotSet::State::insert);
        // what was typed stays to be corrected
        EXPECT_EQ(station->dbeNumeroLote->text(), QString::fromUtf8(c.sequencia));
        EXPECT_EQ(station->dbeQuantidadePecas->text(), QString::fromUtf8(c.pecas));
        EXPECT_EQ(rows(), (std::vector<std::pair<int, int>>{{-1, -1}})) << "nothing posted";
        EXPECT_EQ(pecas(), 0);
        EXPECT_TRUE(lots::boxSlaughterLots(*station).empty());
    }
}

TEST_F(SlaughterLotsTest, SequenceZeroTakesTheOrdersHighestLot) {
    ASSERT_NO_FATAL_FAILURE(enterMusculo(true));
    const QStringList told = typeRow(QStringLiteral("0"), QStringLiteral("4"), Qt::Key_F3);
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    ASSERT_EQ(rows(), (std::vector<std::pair<int, int>>{{0, 4}}));
    EXPECT_EQ(grid->Q_LoteAbate().row(0).idLoteAbate.toLongLong(), 2);
    EXPECT_EQ(grid->Q_LoteAbate().row(0).numeroLote.toLongLong(), 1502);
    EXPECT_EQ(pecas(), 4);
}

TEST_F(SlaughterLotsTest, EnteringTheGridCopiesTheNewestBoxAndConfirmingHandsOverToTheWeighing) {
    ASSERT_NO_FATAL_FAILURE(enterMusculo(false));
    EXPECT_EQ(rows(), (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    EXPECT_EQ(pecas(), 4);
    // while the lots are given, the weighing waits
    EXPECT_FALSE(station->pesagemAtiva);
    EXPECT_FALSE(station->BitBtn3->isEnabled());
    EXPECT_TRUE(station->b_confirmaLote->isEnabled());

    const QStringList told = run([&] { pressStationKey(Qt::Key_F5); });
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    // an empty row waits at the end; it counts nothing and goes to no label
    EXPECT_EQ(rows(), (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {-1, -1}}));
    EXPECT_EQ(pecas(), 4);
    EXPECT_EQ(pairs(lots::boxSlaughterLots(*station)),
              (std::vector<std::pair<qlonglong, int>>{{1, 2}, {2, 2}}));
    EXPECT_TRUE(station->pesagemAtiva);
    EXPECT_TRUE(station->BitBtn3->isEnabled());
    EXPECT_TRUE(station->BitBtn3->hasFocus());
    EXPECT_FALSE(station->b_confirmaLote->isEnabled());

    // coming back to the grid drops the empty row and keeps the lots given
    ASSERT_TRUE(giveFocus(station->dbeNumeroLote));
    EXPECT_EQ(rows(), (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    EXPECT_TRUE(station->b_confirmaLote->isEnabled());
}

TEST_F(SlaughterLotsTest, ConfirmingAnEmptyGridAsksForTheLots) {
    ASSERT_NO_FATAL_FAILURE(enterMusculo(true));
    const QStringList told = run([&] { pressStationKey(Qt::Key_F5); });
    EXPECT_TRUE(
        toldContains(told, QStringLiteral("É necessário Informar Lote Abate e a Quantidade de Peças!")))
        << joined(told);
    EXPECT_TRUE(grid->Q_LoteAbate().isEmpty());
    EXPECT_TRUE(station->b_confirmaLote->isEnabled());
    EXPECT_FALSE(station->BitBtn3->isEnabled());
    EXPECT_FALSE(station->pesagemAtiva);
}

TEST_F(SlaughterLotsTest, ChoosingTheOrderReopensTheGridEmpty) {
    ASSERT_NO_FATAL_FAILURE(enterMusculo(false));
    ASSERT_FALSE(grid->Q_LoteAbate().isEmpty());
    station->dbeNumeroLote->setReadOnly(true);
    run([&] { OrderSelection::of(*station).CarregaLotesAbateOP(1002); });
    EXPECT_TRUE(grid->Q_LoteAbate().isEmpty());
    EXPECT_EQ(station->DBCtrlGrid3->rowCount(), 0);
    EXPECT_EQ(pecas(), 0);
    EXPECT_FALSE(station->dbeNumeroLote->isReadOnly());
}

} // namespace

namespace {

// The lot summary's rows as (lot number, sequence, pieces) texts.
std::vector<std::vector<QString>> resumo(const station::TF_ImpressaoEtiquetas& station) {
    std::vector<std::vector<QString>> out;
    const QTableWidget* grade = station.grdResumoLote;
    for (int r = 0; r < grade->rowCount(); ++r)
        out.push_back({grade->item(r, 0)->text(), grade->item(r, 1)->text(), grade->item(r, 2)->text()});
    return out;
}

} // namespace

TEST_F(SlaughterLotsTest, TheLotSummaryShowsTheLotsOfTheSelectedBoxAndOfEachBoxSentToPrint) {
    ASSERT_NO_FATAL_FAILURE(enterMusculo(false));
    ASSERT_FALSE(station->pnlResumoLote->isHidden());
    const QString caixa = QString::fromStdString(
        scratch.connectAsAdmin()
            .scalar("SELECT numero_caixa FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = 5014")
            .value());
    int linha = -1;
    for (int r = 0; r < station->DBCtrlGrid1->rowCount(); ++r) {
        if (station->DBCtrlGrid1->item(r, 0)->text() == caixa)
            linha = r;
    }
    ASSERT_GE(linha, 0) << "box " << caixa.toStdString() << " is among the last boxes";
    station->DBCtrlGrid1->setCurrentCell(linha == 0 && station->DBCtrlGrid1->rowCount() > 1 ? 1 : 0, 0);
    station->DBCtrlGrid1->setCurrentCell(linha, 0);
    const std::vector<std::vector<QString>> daCaixa = {{"1501", "1", "2"}, {"1502", "2", "2"}};
    EXPECT_EQ(resumo(*station), daCaixa);

    // At print time the grid's lots (pre-filled from that box) go to the label and are added to the
    // summary.
    const auto& hooks = station::TF_ImpressaoEtiquetas::hooks();
    ASSERT_TRUE(hooks.confirmBoxSlaughterLots(*station));
    const std::vector<labels::TLoteAbate> lista = hooks.boxSlaughterLots(*station);
    EXPECT_EQ(pairs(lista).size(), 2u);
    std::vector<std::vector<QString>> esperado = daCaixa;
    for (const lots::SlaughterLotRow& r : grid->Q_LoteAbate().rows())
        esperado.push_back({r.numeroLote.toString(), QString::number(r.sequencia.value_or(-1)),
                            QString::number(r.quantidadePeca.value_or(0))});
    EXPECT_EQ(resumo(*station), esperado);
}

TEST_F(SlaughterLotsTest, AtPrintTimeAnEmptyGridIsRefusedAndRowsWithoutPiecesAreDropped) {
    ASSERT_NO_FATAL_FAILURE(enterMusculo(true));
    const auto& hooks = station::TF_ImpressaoEtiquetas::hooks();
    EXPECT_FALSE(hooks.confirmBoxSlaughterLots(*station));

    const QStringList told = typeRow(QStringLiteral("1"), QStringLiteral("3"), Qt::Key_Return);
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    // the new row waiting at the end has no pieces and goes
    ASSERT_EQ(rows(), (std::vector<std::pair<int, int>>{{1, 3}, {-1, -1}}));
    EXPECT_TRUE(hooks.confirmBoxSlaughterLots(*station));
    EXPECT_EQ(rows(), (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(pairs(hooks.boxSlaughterLots(*station)), (std::vector<std::pair<qlonglong, int>>{{1, 3}}));
}

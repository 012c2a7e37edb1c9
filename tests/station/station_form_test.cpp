// The station screen offscreen against the demonstration plant: what start-up shows and enables, and
// the keys.

#include "station_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace station::test;

namespace {

class StationFormTest : public StationFixture {};

TEST_F(StationFormTest, ABoningLineStartsAsDeboningWithTheSupervisorsRights) {
    const QStringList told = openStation("supervisor", "DESOSSA BOVINA");
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
    EXPECT_EQ(station->windowTitle(), "Saída da Produção");
    EXPECT_EQ(station->Origem, "P");
    EXPECT_EQ(station->Label15->text(), "Desossa");
    EXPECT_EQ(station->Operacao, "PR");
    EXPECT_TRUE(station->B_Producao->isEnabled());
    EXPECT_TRUE(station->B_Estorno->isEnabled());
    EXPECT_TRUE(station->b_EstornaUltimaEtiqueta->isEnabled());
    EXPECT_FALSE(station->Edit2->isEnabled());
    EXPECT_EQ(station->DBLookupComboBox2->currentText(), "DESOSSA BOVINA");
}

} // namespace

// Barcode reader 1 as a serial reader on the workstation's COM2, played on a pseudo-terminal: what it
// reads goes into the product entry (a product code on the deboning line, a GTIN-13 on the barcode line
// of the industrialised products), a blank read only empties the product, and a reader that is
// unplugged is opened again by itself when it comes back.

#include "devices/scale_health.h"
#include "serial_scale.h"
#include "station_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QSerialPort>

using namespace station::test;

namespace {

class BarcodeReaderTest : public StationFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(reader.isValid());
        admin("UPDATE orvex_pcp.parametro_balanca SET tipo_leitor = 'S', porta_leitor = 'COM2'"
              " WHERE estacao = 'ESTACAO-DEMO'");
    }

    // The reader plugged in, the station opened on the line and production started (F1).
    void startProduction(const QString& line) {
        ASSERT_TRUE(reader.plug(QStringLiteral("COM2")));
        openStation("supervisor", line);
        ASSERT_TRUE(activateWindow(station));
        {
            DialogAnswerer answerer; // the workstation's scale is not plugged in here
            pressStationKey(Qt::Key_F1);
        }
        ASSERT_TRUE(station->Edit2->isEnabled());
        ASSERT_TRUE(waitUntil([&] { return station->ComPortLeitor->isOpen(); }));
    }

    // Reads a code as the reader sends it (CR LF at its end) and waits until the product entry took it.
    QStringList read(const QByteArray& code, const std::function<bool()>& done) {
        DialogAnswerer answerer;
        reader.send(code + "\r\n");
        EXPECT_TRUE(waitUntil(done)) << code.toStdString();
        return answerer.seen;
    }

    SerialScale reader; // the workstation's COM names, COM2 being the reader
};

TEST_F(BarcodeReaderTest, AReadCodeEntersItsProductAndABlankReadOnlyEmptiesTheProduct) {
    ASSERT_NO_FATAL_FAILURE(startProduction(QStringLiteral("DESOSSA BOVINA")));
    QStringList told = read("1001", [&] { return station->Label5->text() == "ACÉM BOVINO RESFRIADO"; });
    EXPECT_EQ(station->Edit2->text(), "1001") << joined(told);

    // a read replaces whatever product was entered; blanks leave it empty and look nothing up
    told = read("   ", [&] { return station->Edit2->text().isEmpty(); });
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_TRUE(station->Label5->text().isEmpty());
}

TEST_F(BarcodeReaderTest, OnTheBarcodeLineAReadIsAGtin) {
    ASSERT_NO_FATAL_FAILURE(startProduction(QStringLiteral("INDUSTRIALIZADOS")));
    ASSERT_TRUE(station->ProdutoPorCodigoBarras());
    const QStringList told = read("7891234050014", [&] { return station->Edit2->text() == "5001"; });
    EXPECT_EQ(station->Label5->text(), "HAMBÚRGUER BOVINO CONGELADO CX 6 KG") << joined(told);
}

TEST_F(BarcodeReaderTest, AReaderUnpluggedIsOpenedAgainByItselfWhenItComesBack) {
    ASSERT_NO_FATAL_FAILURE(startProduction(QStringLiteral("DESOSSA BOVINA")));
    station->readerHealth->setRetryInterval(100);
    reader.unplug();
    ASSERT_TRUE(waitUntil([&] { return !station->ComPortLeitor->isOpen(); }));
    {
        DialogAnswerer answerer;
        waitUntil([] { return false; }, 300); // tried while it is away, quietly
        EXPECT_TRUE(answerer.seen.isEmpty()) << joined(answerer.seen);
    }
    ASSERT_TRUE(reader.plug(QStringLiteral("COM2")));
    ASSERT_TRUE(waitUntil([&] { return station->ComPortLeitor->isOpen(); }));
    const QStringList told = read("1001", [&] { return station->Edit2->text() == "1001"; });
    EXPECT_EQ(station->Label5->text(), "ACÉM BOVINO RESFRIADO") << joined(told);

    // closed by the station on purpose, it stays closed
    station->closeReaderPort();
    waitUntil([] { return false; }, 300);
    EXPECT_FALSE(station->ComPortLeitor->isOpen());
}

} // namespace

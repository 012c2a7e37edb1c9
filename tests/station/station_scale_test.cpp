// The station's scale on screen, offscreen against the demonstration plant: a scale played on a
// pseudo-terminal (reached through the workstation's port map, as in the demonstration) or on a local TCP
// port sends the frames the scale simulator's encoder makes, and the screen's weights, lamps and confirm
// button follow. The scale streams a frame every few tens of milliseconds while a test waits, as a real
// one does, so that the frames-arriving lamp can light.

#include "devices/scale_health.h"
#include "serial_scale.h"
#include "station/scale_connection.h"
#include "station/station_widgets.h"
#include "station_fixture.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& value, std::ostream* os) {
    *os << '"' << value.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace station::test;
using tools::scale::Format;
using tools::scale::FrameEncoder;
using tools::scale::FrameLayout;

namespace {

// The demonstration workstation's scale items (company 1).
constexpr int kGenericSerialItem = 11;
constexpr int kGenericTcpItem = 12;

QByteArray frameOf(Format format, double kg, bool stable) {
    return FrameEncoder(format, FrameLayout::defaults(format)).frame(kg, stable);
}

class StationScaleTest : public StationFixture {
protected:
    void SetUp() override { ASSERT_TRUE(serial.isValid()); }

    void TearDown() override { StationFixture::TearDown(); }

    // A serial scale appears under the port's name; unplugged, the name goes with the device, as a USB
    // adapter's does.
    void plug(const QString& port = QStringLiteral("COM1")) { ASSERT_TRUE(serial.plug(port)); }
    void unplug() { serial.unplug(); }

    // Makes one of the workstation's scale items the default, so that the station selects it.
    void useScaleItem(int item) {
        admin("UPDATE orvex_pcp.parametro_balanca_item"
              "   SET padrao = CASE WHEN id_parametro_balanca_item = CAST($1 AS integer) THEN 1 ELSE 0 END"
              " WHERE id_parametro_balanca = 1",
              {std::to_string(item)});
    }

    // The generic scale item as a TCP scale at the server's port: the boning station opened, production
    // started and the station's connection taken.
    void startOnTcpScale(QTcpServer& server, QTcpSocket*& connection) {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        admin("UPDATE orvex_pcp.parametro_balanca_item SET comunicacao = 'I', ip = '127.0.0.1',"
              "       ip_porta = CAST($1 AS integer)"
              " WHERE id_parametro_balanca_item = $2",
              {std::to_string(server.serverPort()), std::to_string(kGenericTcpItem)});
        useScaleItem(kGenericTcpItem);
        ASSERT_NO_FATAL_FAILURE(openBoningStation());
        ASSERT_NO_FATAL_FAILURE(startProduction());
        ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }))
            << "the station never connected";
        connection = server.nextPendingConnection();
    }

    // Opens the supervisor's station on the boning line and records every weight it shows.
    void openBoningStation() {
        const QStringList told = openStation("supervisor", "DESOSSA BOVINA");
        ASSERT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        QObject::connect(&station::ScaleConnection::of(*station), &station::ScaleConnection::weightShown,
                         station, [this] { shown << station->lblPesoBruto->text(); });
    }

    // F1 with automatic weighing off: the selected scale opens and weighing starts. Nothing may be told.
    void startProduction() {
        station->CheckBox2->setChecked(false);
        const QStringList told = run([this] { station->B_ProducaoClick(); });
        ASSERT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        ASSERT_TRUE(station->pesagemAtiva);
    }

    static bool streamUntil(const std::function<void()>& sendFrame, const std::function<bool()>& done) {
        return SerialScale::streamUntil(sendFrame, done);
    }
    bool streamUntil(const QByteArray& frame, const std::function<bool()>& done) {
        return serial.streamUntil(frame, done);
    }

    bool confirmReady() const { return station->LedConfirma->isOn() && station->BitBtn3->isEnabled(); }
    bool scaleLampOn() const { return station->StatusBalanca->isOn(); }

    // The runs of the weigh-and-print command, counted from here on.
    void countConfirmations() {
        QObject::connect(station, &station::TF_ImpressaoEtiquetas::weighAndPrintRun, station,
                         [this] { ++confirmations; });
    }

    SerialScale serial;
    QStringList shown;
    int confirmations = 0;
};

TEST_F(StationScaleTest, ASerialScaleStreamsUpToAnEnabledConfirmButton) {
    plug();
    openBoningStation();
    startProduction();

    // Settling: the weight moves on screen, nothing may be confirmed yet.
    ASSERT_TRUE(
        streamUntil(genericFrame(12.340, false), [&] { return station->lblPesoBruto->text() == "12.340"; }));
    EXPECT_FALSE(station->LedConfirma->isOn());
    EXPECT_FALSE(station->BitBtn3->isEnabled());

    ASSERT_TRUE(streamUntil(genericFrame(12.345), [&] { return confirmReady() && scaleLampOn(); }));
    EXPECT_EQ(station->lblPesoBruto->text(), "12.345");
    EXPECT_EQ(station->lblPesoLiq->text(), "12.345");
    EXPECT_DOUBLE_EQ(station::ScaleConnection::of(*station).leitura().Peso_Gravar, 12.345);
}

TEST_F(StationScaleTest, ATcpScaleStreamsUpToAnEnabledConfirmButton) {
    QTcpServer server;
    QTcpSocket* connection = nullptr;
    ASSERT_NO_FATAL_FAILURE(startOnTcpScale(server, connection));
    const auto send = [connection](const QByteArray& frame) {
        return [connection, frame] { connection->write(frame); };
    };
    ASSERT_TRUE(streamUntil(send(genericFrame(8.5)), [&] { return confirmReady() && scaleLampOn(); }));
    EXPECT_EQ(station->lblPesoBruto->text(), "8.500");
    EXPECT_EQ(station->lblPesoLiq->text(), "8.500");
}

// A TCP scale is alive by the frames it sends: bytes that decode to nothing (line noise, another
// device's talk on the port) neither light the lamp nor count the scale as alive; its frames do.
TEST_F(StationScaleTest, ATcpScaleSendingOnlyNoiseIsNotAlive) {
    QTcpServer server;
    QTcpSocket* connection = nullptr;
    ASSERT_NO_FATAL_FAILURE(startOnTcpScale(server, connection));
    const station::ScaleConnection& balanca = station::ScaleConnection::of(*station);
    ASSERT_TRUE(balanca.ssClientBalanca());
    // Connected after the station's own handler, so each count follows a read the station has handled.
    int reads = 0;
    QObject::connect(balanca.ssClientBalanca(), &QIODevice::readyRead, station, [&] { ++reads; });
    const QByteArray noise(40, 'x');
    ASSERT_TRUE(streamUntil([&] { connection->write(noise); }, [&] { return reads >= 5; }));
    EXPECT_FALSE(balanca.health().alive());
    EXPECT_FALSE(scaleLampOn());
    EXPECT_TRUE(shown.isEmpty()) << shown.join(' ').toStdString();

    ASSERT_TRUE(streamUntil([&] { connection->write(genericFrame(8.5)); }, [&] { return scaleLampOn(); }));
    EXPECT_TRUE(balanca.health().alive());
}

// A brand scale is read by the reader its model names, however the model's name is spaced or cased.
struct BrandScale {
    const char* brand;
    const char* model;
    int balanca; // orvex_pcp.balanca row of the brand
    int item;    // the workstation's scale item of that brand
    const char* port;
    Format format;
    const char* gross; // 12.345 kg as the brand's reader shows it
};

class StationBrandScaleTest : public StationScaleTest, public testing::WithParamInterface<BrandScale> {};

TEST_P(StationBrandScaleTest, ShowsTheWeightOfItsOwnFrames) {
    const BrandScale& brand = GetParam();
    admin("UPDATE orvex_pcp.balanca SET nome_modelo_balanca = $1 WHERE id_balanca = CAST($2 AS integer)",
          {brand.model, std::to_string(brand.balanca)});
    useScaleItem(brand.item);
    plug(QString::fromLatin1(brand.port));
    openBoningStation();
    startProduction();
    // The brand readers read only while a product is entered.
    station->Label5->setText(QStringLiteral("ACÉM"));

    ASSERT_TRUE(streamUntil(frameOf(brand.format, 12.345, true), [&] { return !shown.isEmpty(); }))
        << "nothing shown from " << brand.model;
    EXPECT_EQ(station->lblPesoBruto->text(), brand.gross);
    EXPECT_EQ(station->lblPesoLiq->text(), brand.gross);
}

INSTANTIATE_TEST_SUITE_P(Models, StationBrandScaleTest,
                         testing::Values(BrandScale{.brand = "Toledo",
                                                    .model = "TOLEDO ",
                                                    .balanca = 3,
                                                    .item = 13,
                                                    .port = "COM2",
                                                    .format = Format::Toledo,
                                                    .gross = "12.345"},
                                         BrandScale{.brand = "Lider",
                                                    .model = " Lider",
                                                    .balanca = 2,
                                                    .item = 14,
                                                    .port = "COM3",
                                                    .format = Format::Lider,
                                                    .gross = "012.345"},
                                         BrandScale{.brand = "LibraTek",
                                                    .model = "LibraTek",
                                                    .balanca = 4,
                                                    .item = 15,
                                                    .port = "COM4",
                                                    .format = Format::LibraTek,
                                                    .gross = "12.345"},
                                         BrandScale{.brand = "Digitron",
                                                    .model = "digitron",
                                                    .balanca = 5,
                                                    .item = 16,
                                                    .port = "COM5",
                                                    .format = Format::Digitron,
                                                    .gross = "12.345"}),
                         [](const testing::TestParamInfo<BrandScale>& info) {
                             return std::string(info.param.brand);
                         });

TEST_F(StationScaleTest, WithTheStandardWeightTickedFramesArriveButAreNeverShown) {
    plug();
    openBoningStation();
    startProduction();
    station->CheckBox5->setChecked(true);
    const QString before = station->lblPesoBruto->text();

    // The lamp lights only from frames received.
    ASSERT_TRUE(streamUntil(genericFrame(12.345), [&] { return scaleLampOn(); }));
    for (int n = 0; n < 10; ++n)
        serial.send(genericFrame(12.345));
    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(' ').toStdString();
    EXPECT_EQ(station->lblPesoBruto->text(), before);
}

TEST_F(StationScaleTest, OneBoxOnTheScaleGivesOneAutomaticConfirmation) {
    plug();
    openBoningStation();
    startProduction();
    countConfirmations();
    station->CheckBox2->setChecked(true);

    ASSERT_TRUE(streamUntil(genericFrame(12.345), [&] { return confirmations == 1; }));
    // The box stays on the scale: however many equal stable frames come, no second confirmation.
    const qsizetype before = shown.size();
    for (int n = 0; n < 20; ++n)
        serial.send(genericFrame(12.345));
    ASSERT_TRUE(waitUntil([&] { return shown.size() >= before + 20; }));
    EXPECT_EQ(confirmations, 1);

    // The box is lifted (the scale settles at 0), and the next one goes on.
    ASSERT_TRUE(
        streamUntil(genericFrame(0, false), [&] { return station->lblPesoBruto->text() == "0.000"; }));
    ASSERT_TRUE(streamUntil(genericFrame(12.345), [&] { return confirmations == 2; }));
}

TEST_F(StationScaleTest, TheWeightFileIsReadDisplayedAndDeleted) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString weightFile = folder.filePath(QStringLiteral("peso.txt"));
    admin("UPDATE orvex.config_orvex SET arquivo_balanca = $1", {weightFile.toStdString()});
    // A Toledo model: its weight file holds hundredths of a kilogram in characters 4 to 9.
    admin("UPDATE orvex_pcp.parametro_balanca_item SET id_balanca = 3 WHERE id_parametro_balanca_item = $1",
          {std::to_string(kGenericSerialItem)});
    plug();
    openBoningStation();
    startProduction();
    ASSERT_TRUE(station->b_Liga->isChecked());
    station->Edit2->setText(QStringLiteral("101"));

    QFile file(weightFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        FrameEncoder(Format::Toledo, FrameLayout::defaults(Format::Toledo)).weightFileLine(12.34, true));
    file.close();

    ASSERT_TRUE(waitUntil([&] { return !QFile::exists(weightFile); })) << "the file was not read";
    EXPECT_EQ(station->lblPesoBruto->text(), "12.340");
    EXPECT_EQ(shown, QStringList{"12.340"});
}

TEST_F(StationScaleTest, AnUnpluggedScaleIsShownLostAndComesBackByItself) {
    plug();
    openBoningStation();
    startProduction();
    ASSERT_TRUE(streamUntil(genericFrame(12.345), [&] { return confirmReady() && scaleLampOn(); }));

    unplug();
    ASSERT_TRUE(waitUntil([&] { return station->lblPesoBruto->text() == "-----"; })) << "loss not shown";
    EXPECT_EQ(station->lblPesoLiq->text(), "-----");
    EXPECT_FALSE(station->BitBtn3->isEnabled());
    EXPECT_FALSE(station->LedConfirma->isOn());
    ASSERT_TRUE(waitUntil([&] { return !scaleLampOn(); }));
    shown.clear();

    // Plugged in again, with another box on it: the station reopens it with nobody pressing anything,
    // and shows only what the scale sends from then on.
    plug();
    ASSERT_TRUE(streamUntil(genericFrame(7.5), [&] { return confirmReady() && scaleLampOn(); }));
    EXPECT_EQ(station->lblPesoBruto->text(), "7.500");
    EXPECT_TRUE(shown.filter(QStringLiteral("12.345")).isEmpty()) << shown.join(' ').toStdString();
}

} // namespace

// The scale readers' decisions without the screen: frames made by the scale simulator and hand-made ones
// go through each reader, and the weights shown, the confirm button and the re-arming are checked.

#include "devices/scale_readers.h"
#include "scale_frames.h"

#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

using devices::BrandReader;
using devices::ConfirmButton;
using devices::ScaleReading;
using devices::ScaleReadingContext;
using devices::ScaleReadingState;
using devices::TParametrizacaoPeriferico;
using tools::scale::Format;

namespace {

// The peripheral record of the demonstration plant's scale of each brand, as the simulator's default
// layouts send them: STX and ETX, "E" stable, "I" oscillating, three decimals.
TParametrizacaoPeriferico scaleOf(Format format) {
    const auto layout = tools::scale::FrameLayout::defaults(format);
    TParametrizacaoPeriferico p;
    p.CaracterInicio = layout.startCode;
    p.CaracterFim = layout.endCode;
    p.CaracterEstab = QString(QLatin1Char(layout.stableChar));
    p.CaracterOsc = QString(QLatin1Char(layout.unstableChar));
    p.NumeroDecimais = layout.decimals;
    p.PosicoesInicioEstab = layout.stablePos;
    p.PosicoesInicioPeso = layout.weightPos;
    p.TamanhoString = layout.weightLen;
    return p;
}

QString sent(Format format, double kg, bool stable) {
    const tools::scale::FrameEncoder encoder(format, tools::scale::FrameLayout::defaults(format));
    return QString::fromLatin1(encoder.frame(kg, stable));
}

BrandReader readerOf(Format format) {
    switch (format) {
    case Format::Lider:
        return BrandReader::Lider;
    case Format::Toledo:
        return BrandReader::Toledo;
    case Format::LibraTek:
        return BrandReader::LibraTek;
    case Format::Digitron:
        return BrandReader::Digitron;
    case Format::Generic:
        break;
    }
    return BrandReader::None;
}

// A product entered with its details open, a limit of 0.5 kg not enforced, no tare, a new weighing armed.
struct Station {
    ScaleReadingContext context{.pesagemAtiva = true,
                                .productEntered = true,
                                .productDetailsOpen = true,
                                .limite_peso = 0.5,
                                .validaPesoMinimoMaximo = false};
    ScaleReadingState state;
    Station() { state.Nova_Pesagem = true; }
};

using Setup = std::function<void(Station&)>;
void noSetup(Station&) {}

struct FrameCase {
    const char* name;
    Format format;
    Setup setup;
    std::vector<QString> frames;
    // The outcome of the last frame and the state after it.
    bool shown;
    const char* gross;
    const char* net;
    ConfirmButton button;
    bool confirmAutomatically;
    bool novaPesagem;
};

const QString stx = QStringLiteral("\x02");
const QString etx = QStringLiteral("\x03");

std::vector<QString> repeated(const QString& frame, int times, std::vector<QString> before = {}) {
    before.insert(before.end(), times, frame);
    return before;
}

void disarmed(Station& s) {
    s.state.Nova_Pesagem = false;
}
void automatic(Station& s) {
    s.context.automaticWeighing = true;
}
void limitsOn(Station& s) {
    s.context.validaPesoMinimoMaximo = true;
}

const std::vector<FrameCase>& frameCases() {
    static const std::vector<FrameCase> cases = {
        // Lider
        {"lider oscillating status shows the weight and keeps the button off",
         Format::Lider,
         noSetup,
         {stx + "012.345I" + etx},
         true,
         "012.345",
         "012.345",
         ConfirmButton::Disable,
         false,
         true},
        {"lider four equal readings after a zero enable", Format::Lider, disarmed,
         repeated(sent(Format::Lider, 12.345, true), 4, {sent(Format::Lider, 0, true)}), true, "012.345",
         "012.345", ConfirmButton::Enable, false, true},
        {"lider three equal readings are not yet stable", Format::Lider, noSetup,
         repeated(sent(Format::Lider, 12.345, true), 3), true, "012.345", "012.345", ConfirmButton::Disable,
         false, true},
        {"lider with automatic weighing confirms and disarms", Format::Lider, automatic,
         repeated(sent(Format::Lider, 12.345, true), 4), true, "012.345", "012.345", ConfirmButton::Enable,
         true, false},
        {"lider takes the last complete value of a packet after garbage",
         Format::Lider,
         noSetup,
         {QStringLiteral("\x03zz") + stx + "001.000E" + etx + stx + "002.500E" + etx + stx + "9"},
         true,
         "002.500",
         "002.500",
         ConfirmButton::Disable,
         false,
         true},
        {"lider without product details shows but stays off", Format::Lider,
         [](Station& s) { s.context.productDetailsOpen = false; }, repeated(sent(Format::Lider, 5, true), 4),
         true, "005.000", "005.000", ConfirmButton::Disable, false, true},
        {"lider weight with foreign characters is ignored",
         Format::Lider,
         noSetup,
         {stx + "01a.345E" + etx},
         false,
         "",
         "",
         ConfirmButton::Unchanged,
         false,
         true},
        {"lider frame without a status is ignored",
         Format::Lider,
         noSetup,
         {stx + etx},
         false,
         "",
         "",
         ConfirmButton::Unchanged,
         false,
         true},
        {"lider plastic packaging adds the aggregated tare to the gross",
         Format::Lider,
         [](Station& s) {
             s.context.p_tara = 1;
             s.context.taraAgregada = 0.5;
             s.context.vUtilizaEmbalagemPlastica = 1;
         },
         {sent(Format::Lider, 10, false)},
         true,
         "009.500",
         "009.000",
         ConfirmButton::Disable,
         false,
         true},
        {"lider below the enforced limit disables", Format::Lider, limitsOn,
         repeated(sent(Format::Lider, 0.3, true), 4), true, "000.300", "000.300", ConfirmButton::Disable,
         false, true},
        {"lider load above the limit right after switch-on counts as zero", Format::Lider,
         [](Station& s) {
             s.state.ligou = 1;
             s.context.limite_peso = 5;
         },
         repeated(sent(Format::Lider, 12, true), 4), true, "012.000", "012.000", ConfirmButton::Disable,
         false, true},
        {"lider switch-on ends once the scale was at the limit", Format::Lider,
         [](Station& s) {
             s.state.ligou = 1;
             s.context.limite_peso = 5;
         },
         repeated(sent(Format::Lider, 12, true), 4, {sent(Format::Lider, 5, true)}), true, "012.000",
         "012.000", ConfirmButton::Enable, false, true},
        {"lider does not re-arm on a load below a limit that is not enforced", Format::Lider, disarmed,
         repeated(sent(Format::Lider, 0.4, false), 3), true, "000.400", "000.400", ConfirmButton::Disable,
         false, false},
        {"lider re-arms below an enforced limit",
         Format::Lider,
         [](Station& s) {
             disarmed(s);
             limitsOn(s);
         },
         {sent(Format::Lider, 0.4, false)},
         true,
         "000.400",
         "000.400",
         ConfirmButton::Disable,
         false,
         true},
        {"lider does nothing while readings are paused",
         Format::Lider,
         [](Station& s) { s.context.pesagemAtiva = false; },
         {sent(Format::Lider, 1, true)},
         false,
         "",
         "",
         ConfirmButton::Unchanged,
         false,
         true},

        // Toledo
        {"toledo two equal stable readings enable", Format::Toledo, noSetup,
         repeated(sent(Format::Toledo, 12.345, true), 2), true, "12.345", "12.345", ConfirmButton::Enable,
         false, true},
        {"toledo a single stable reading is not enough",
         Format::Toledo,
         noSetup,
         {sent(Format::Toledo, 12.345, true)},
         true,
         "12.345",
         "12.345",
         ConfirmButton::Disable,
         false,
         true},
        {"toledo oscillating shows and disables",
         Format::Toledo,
         noSetup,
         {sent(Format::Toledo, 3.2, false)},
         true,
         "3.200",
         "3.200",
         ConfirmButton::Disable,
         false,
         true},
        {"toledo net of exactly one kilogram never enables with limits", Format::Toledo,
         [](Station& s) {
             limitsOn(s);
             s.context.limite_peso = 0;
             s.context.p_tara = 0.5;
         },
         repeated(sent(Format::Toledo, 1.5, true), 4), true, "1.500", "1.000", ConfirmButton::Disable, false,
         true},
        {"toledo net of exactly one kilogram enables without limits", Format::Toledo,
         [](Station& s) { s.context.p_tara = 0.5; }, repeated(sent(Format::Toledo, 1.5, true), 2), true,
         "1.500", "1.000", ConfirmButton::Enable, false, true},
        {"toledo stable zero re-arms without touching the button",
         Format::Toledo,
         disarmed,
         {sent(Format::Toledo, 0, true)},
         true,
         "0.000",
         "0.000",
         ConfirmButton::Unchanged,
         false,
         true},
        {"toledo without a product forgets the readings",
         Format::Toledo,
         [](Station& s) { s.context.productEntered = false; },
         {sent(Format::Toledo, 2, true)},
         false,
         "",
         "",
         ConfirmButton::Unchanged,
         false,
         true},
        {"toledo frame without its end is ignored",
         Format::Toledo,
         noSetup,
         {sent(Format::Toledo, 2, true).chopped(1)},
         false,
         "",
         "",
         ConfirmButton::Unchanged,
         false,
         true},
        {"toledo does not re-arm on a load below a limit that is not enforced",
         Format::Toledo,
         disarmed,
         {sent(Format::Toledo, 0.4, false)},
         true,
         "0.400",
         "0.400",
         ConfirmButton::Disable,
         false,
         false},

        // LibraTek
        {"libratek two equal stable readings enable", Format::LibraTek, noSetup,
         repeated(sent(Format::LibraTek, 12.345, true), 2), true, "12.345", "12.345", ConfirmButton::Enable,
         false, true},
        {"libratek oscillating frames are not read",
         Format::LibraTek,
         noSetup,
         {sent(Format::LibraTek, 12.345, false)},
         false,
         "",
         "",
         ConfirmButton::Unchanged,
         false,
         true},
        {"libratek stable zero shows, disables and re-arms",
         Format::LibraTek,
         disarmed,
         {sent(Format::LibraTek, 0, true)},
         true,
         "0.000",
         "0.000",
         ConfirmButton::Disable,
         false,
         true},
        {"libratek line of another length is ignored",
         Format::LibraTek,
         noSetup,
         {stx + "E BRUTO(KG)  0012.345" + etx},
         false,
         "",
         "",
         ConfirmButton::Unchanged,
         false,
         true},

        // Digitron
        {"digitron two equal stable readings enable", Format::Digitron, noSetup,
         repeated(sent(Format::Digitron, 12.345, true), 2), true, "12.345", "12.345", ConfirmButton::Enable,
         false, true},
        {"digitron oscillating shows and disables",
         Format::Digitron,
         noSetup,
         {sent(Format::Digitron, 7.5, false)},
         true,
         "7.500",
         "7.500",
         ConfirmButton::Disable,
         false,
         true},
        {"digitron keeps only the digits of the weight field",
         Format::Digitron,
         noSetup,
         {stx + "I 1.5 0" + etx},
         true,
         "0.150",
         "0.150",
         ConfirmButton::Disable,
         false,
         true},
        {"digitron reads the previous line again when a packet has no frame",
         Format::Digitron,
         noSetup,
         {sent(Format::Digitron, 4, true), QStringLiteral("noise")},
         true,
         "4.000",
         "4.000",
         ConfirmButton::Enable,
         false,
         true},
        {"digitron stable zero re-arms",
         Format::Digitron,
         disarmed,
         {sent(Format::Digitron, 0, true)},
         true,
         "0.000",
         "0.000",
         ConfirmButton::Unchanged,
         false,
         true},
    };
    return cases;
}

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

class FrameTable : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameTable, LastFrameDecides) {
    const FrameCase& c = GetParam();
    Station station;
    c.setup(station);
    const TParametrizacaoPeriferico scale = scaleOf(c.format);
    ScaleReading last;
    for (const QString& frame : c.frames)
        last = devices::readBrand(readerOf(c.format), frame, scale, station.context, station.state);
    EXPECT_EQ(last.showWeights, c.shown);
    if (c.shown) {
        EXPECT_EQ(last.grossText, QString::fromLatin1(c.gross));
        EXPECT_EQ(last.netText, QString::fromLatin1(c.net));
        EXPECT_DOUBLE_EQ(station.state.Peso_Gravar, last.weight - station.context.p_tara);
    }
    EXPECT_EQ(last.button, c.button);
    EXPECT_EQ(last.confirmAutomatically, c.confirmAutomatically);
    EXPECT_EQ(station.state.Nova_Pesagem, c.novaPesagem);
}

INSTANTIATE_TEST_SUITE_P(Readers, FrameTable, testing::ValuesIn(frameCases()),
                         [](const testing::TestParamInfo<FrameCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// A box left on the scale while frames keep coming yields one confirmation; the next comes only after the
// scale went back to zero.
TEST(Readers, OneBoxOneAutomaticConfirmation) {
    for (const Format format : {Format::Lider, Format::Toledo, Format::LibraTek, Format::Digitron}) {
        SCOPED_TRACE(tools::scale::formatName(format).toStdString());
        Station station;
        automatic(station);
        const TParametrizacaoPeriferico scale = scaleOf(format);
        int confirmations = 0;
        const auto feed = [&](double kg, int times) {
            for (int i = 0; i < times; ++i)
                confirmations += devices::readBrand(readerOf(format), sent(format, kg, true), scale,
                                                    station.context, station.state)
                                     .confirmAutomatically;
        };
        feed(12.345, 20);
        EXPECT_EQ(confirmations, 1);
        feed(0.4, 5); // lifted, but not yet at zero
        feed(12.345, 20);
        EXPECT_EQ(confirmations, 1);
        feed(0, 1);
        feed(8.2, 20);
        EXPECT_EQ(confirmations, 2);
    }
}

struct GenericCase {
    const char* name;
    Setup setup;
    double weight;
    bool stable;
    bool shown;
    ConfirmButton button;
    bool novaPesagem;
};

void PrintTo(const GenericCase& c, std::ostream* os) {
    *os << c.name;
}

class GenericTable : public testing::TestWithParam<GenericCase> {};

TEST_P(GenericTable, Decides) {
    const GenericCase& c = GetParam();
    Station station;
    c.setup(station);
    const ScaleReading r = devices::readGenericWeight(c.weight, c.stable, station.context, station.state);
    EXPECT_EQ(r.showWeights, c.shown);
    EXPECT_EQ(r.button, c.button);
    EXPECT_EQ(station.state.Nova_Pesagem, c.novaPesagem);
}

INSTANTIATE_TEST_SUITE_P(Readers, GenericTable,
                         testing::Values(GenericCase{"stable net zero with limits does not enable",
                                                     [](Station& s) {
                                                         limitsOn(s);
                                                         s.context.p_tara = 0.5;
                                                     },
                                                     0.5, true, true, ConfirmButton::Disable, true},
                                         GenericCase{"stable net of one gram with limits enables",
                                                     [](Station& s) {
                                                         limitsOn(s);
                                                         s.context.p_tara = 0.5;
                                                     },
                                                     0.501, true, true, ConfirmButton::Enable, true},
                                         GenericCase{"stable zero is shown only", noSetup, 0, true, true,
                                                     ConfirmButton::Unchanged, true},
                                         GenericCase{"stable while disarmed disables", disarmed, 3, true,
                                                     true, ConfirmButton::Disable, false},
                                         GenericCase{"unstable below the limit re-arms with limits off",
                                                     disarmed, 0.4, false, true, ConfirmButton::Disable,
                                                     true},
                                         GenericCase{"unstable above the limit keeps disarmed", disarmed, 0.6,
                                                     false, true, ConfirmButton::Disable, false}),
                         [](const testing::TestParamInfo<GenericCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(Readers, ModelPicksTheReader) {
    EXPECT_EQ(devices::brandReaderForModel(QStringLiteral("TOLEDO ")), BrandReader::Toledo);
    EXPECT_EQ(devices::brandReaderForModel(QStringLiteral(" lider")), BrandReader::Lider);
    EXPECT_EQ(devices::brandReaderForModel(QStringLiteral("LibraTek")), BrandReader::LibraTek);
    EXPECT_EQ(devices::brandReaderForModel(QStringLiteral("DIGITRON")), BrandReader::Digitron);
    EXPECT_EQ(devices::brandReaderForModel(QStringLiteral("FILIZOLA")), BrandReader::None);
    EXPECT_FALSE(devices::hasProductDescription(QStringLiteral("-")));
    EXPECT_FALSE(devices::hasProductDescription(QString()));
    EXPECT_TRUE(devices::hasProductDescription(QStringLiteral("PERNIL")));
}

TEST(Readers, ValueBetweenStartAndEnd) {
    const QChar s(u'<'), e(u'>');
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"<a>", "a"},  {"<a><b>", "b"}, {"<a><b", "a"}, {">x<a>", "a"}, {"x>>", ""},
        {"<a>>", "a"}, {"", ""},        {"<>", ""},     {"<<a>", "<a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(devices::RetornaValor(s, e, QString::fromLatin1(c.text)), QString::fromLatin1(c.value))
            << c.text;
}

TEST(Readers, NumbersAndFormats) {
    const struct {
        const char* text;
        bool converts;
    } numbers[] = {{" 12.5 ", true}, {"-3", true}, {"12.", true},  {".5", true},    {"1e3", true},
                   {"1,5", false},   {"", false},  {"12a", false}, {"1.2.3", false}};
    for (const auto& n : numbers)
        EXPECT_EQ(devices::TestaReal(QString::fromLatin1(n.text)), n.converts) << n.text;

    EXPECT_EQ(devices::formatWeight(1234.5), QStringLiteral("1234.500"));
    EXPECT_EQ(devices::formatWeight(-0.5), QStringLiteral("-0.500"));
    EXPECT_EQ(devices::formatLiderWeight(1234.5), QStringLiteral("1234.500"));
    EXPECT_EQ(devices::formatLiderWeight(-1.5), QStringLiteral("-001.500"));
    EXPECT_EQ(devices::formatLiderWeight(0), QStringLiteral("000.000"));
}

TEST(WeightFile, FirstLineByModel) {
    using tools::scale::FrameEncoder;
    using tools::scale::FrameLayout;
    const auto line = [](Format format, double kg, bool tenths) {
        return QString::fromLatin1(
            FrameEncoder(format, FrameLayout::defaults(format)).weightFileLine(kg, true, tenths));
    };
    EXPECT_DOUBLE_EQ(
        *devices::weightFileValue(QStringLiteral("TOLEDO"), line(Format::Toledo, 12.34, false), false, 0),
        12.34);
    EXPECT_DOUBLE_EQ(
        *devices::weightFileValue(QStringLiteral("TOLEDO"), line(Format::Toledo, 12.3, true), true, 0), 12.3);
    EXPECT_DOUBLE_EQ(
        *devices::weightFileValue(QStringLiteral("LIDER"), line(Format::Lider, 12.345, false), false, 0),
        12.345);
    EXPECT_DOUBLE_EQ(
        *devices::weightFileValue(QStringLiteral("DIGITRON"), line(Format::Digitron, 7.5, false), false, 0),
        7.5);
    // A short first line gives a shorter number.
    EXPECT_DOUBLE_EQ(*devices::weightFileValue(QStringLiteral("TOLEDO"), QStringLiteral("E  1234"), false, 0),
                     12.34);
    EXPECT_DOUBLE_EQ(
        *devices::weightFileValue(QStringLiteral("LIBRATEK"), QStringLiteral("whatever"), false, 3.5), 3.5);
    EXPECT_FALSE(devices::weightFileValue(QStringLiteral("LIDER"), QStringLiteral("12,5"), false, 0));
}

TEST(WeightFile, ThreeReadingsAfterSwitchOn) {
    Station station;
    ScaleReadingState& state = station.state;
    EXPECT_EQ(devices::switchOnWeightFile(state).button, ConfirmButton::Disable);
    EXPECT_EQ(state.ligou, 1);

    const auto reading = [&](double kg) {
        state.nPeso = kg;
        return devices::readWeightFile(station.context, 0.25, state);
    };
    EXPECT_EQ(reading(10).button, ConfirmButton::Disable);
    EXPECT_EQ(state.ligou, 1) << "10 kg is above the limit of 0.5 kg";
    reading(0.2);
    EXPECT_EQ(state.ligou, 0);
    EXPECT_EQ(reading(10).button, ConfirmButton::Disable) << "the first and third of the ring differ";
    const ScaleReading stable = reading(10);
    EXPECT_EQ(stable.button, ConfirmButton::Enable);
    EXPECT_TRUE(stable.confirmAutomatically);
    EXPECT_EQ(stable.grossText, QStringLiteral("10.000"));
    EXPECT_EQ(stable.netText, QStringLiteral("9.750"));
    EXPECT_DOUBLE_EQ(state.Peso_Gravar, 9.75);
    EXPECT_EQ(state.habilita_botao, 1);

    EXPECT_EQ(reading(0).netText, QStringLiteral("-0.250"));
}

// The weight file's readings after the switch was turned on, each case with its own sequence; the
// outcome of the last reading decides. A tare of 0 makes an empty scale a box of 0 kg if it counted.
struct WeightFileCase {
    const char* name;
    Setup setup;
    std::vector<double> readings;
    double tare;
    ConfirmButton button;
};

void PrintTo(const WeightFileCase& c, std::ostream* os) {
    *os << c.name;
}

class WeightFileTable : public testing::TestWithParam<WeightFileCase> {};

TEST_P(WeightFileTable, LastReadingDecides) {
    const WeightFileCase& c = GetParam();
    Station station;
    c.setup(station);
    devices::switchOnWeightFile(station.state);
    ScaleReading last;
    for (const double kg : c.readings) {
        station.state.nPeso = kg;
        last = devices::readWeightFile(station.context, c.tare, station.state);
    }
    EXPECT_EQ(last.button, c.button);
    EXPECT_EQ(last.confirmAutomatically, c.button == ConfirmButton::Enable);
    EXPECT_EQ(station.state.habilita_botao, c.button == ConfirmButton::Enable ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    WeightFile, WeightFileTable,
    testing::Values(
        WeightFileCase{"the first and third of three readings above 0 agree",
                       noSetup,
                       {0.2, 10, 10, 10},
                       0.25,
                       ConfirmButton::Enable},
        WeightFileCase{"an empty scale is never stable", noSetup, {0, 0, 0}, 0, ConfirmButton::Disable},
        WeightFileCase{"an empty scale stays unstable reading after reading",
                       noSetup,
                       {0, 0, 0, 0, 0, 0, 0},
                       0.25,
                       ConfirmButton::Disable},
        WeightFileCase{"a load above the limit right after switching on counts as empty",
                       noSetup,
                       {10, 10, 10},
                       0,
                       ConfirmButton::Disable},
        WeightFileCase{"a reading of 0 is not stable while the first and third agree",
                       noSetup,
                       {0.2, 10, 10, 10, 0},
                       0.25,
                       ConfirmButton::Disable},
        WeightFileCase{
            "a negative reading is never stable", noSetup, {-1, -1, -1}, 0, ConfirmButton::Disable},
        WeightFileCase{
            "below the limit with limits on disables", limitsOn, {0.4, 0.4, 0.4}, 0, ConfirmButton::Disable}),
    [](const testing::TestParamInfo<WeightFileCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

} // namespace

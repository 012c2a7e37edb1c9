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
    // The record is filled from the same default layout that sent() gives the encoder, so the
    // positions the reader looks at are the ones the frame was built with. Taking either side from
    // another layout would make the readers cut the wrong characters out of a frame.
    const auto layout = tools::scale::FrameLayout::defaults(format);
    TParametrizacaoPeriferico p;
    p.CaracterInicio = layout.startCode;
    p.CaracterFim = layout.endCode;
    // The layout holds each status as a single character while the record holds it as text, so
    // both statuses become strings of length one.
    p.CaracterEstab = QString(QLatin1Char(layout.stableChar));
    p.CaracterOsc = QString(QLatin1Char(layout.unstableChar));
    p.NumeroDecimais = layout.decimals;
    // Positions and length are copied as they are, with no shift between layout and record. A
    // change of counting base on one side has to be made on the other too.
    p.PosicoesInicioEstab = layout.stablePos;
    p.PosicoesInicioPeso = layout.weightPos;
    p.TamanhoString = layout.weightLen;
    return p;
}

// Latin-1 turns each byte into exactly one QChar, so the control characters survive and the
// layout's positions stay valid in the QString. The encoder is built anew on each call, so no
// frame depends on the one before.
QString sent(Format format, double kg, bool stable) {
    const tools::scale::FrameEncoder encoder(format, tools::scale::FrameLayout::defaults(format));
    return QString::fromLatin1(encoder.frame(kg, stable));
}

// The switch has no default label, so a compiler that warns about unhandled enumerators points
// here when a Format is added. Generic leaves the switch and gets None: it has no frame reader
// here and is tested through readGenericWeight, which takes a finished weight instead of text.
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
    // Reached for Generic, and for a value that is none of the enumerators.
    return BrandReader::None;
}

// A product entered with its details open, a limit of 0.5 kg not enforced, no tare, a new weighing armed.
struct Station {
    // Designated initializers must follow the order in which ScaleReadingContext declares its
    // members. Members not named here keep their defaults, and the cases rely on that: the tare
    // counts as 0 and automatic weighing as off until a setup changes them.
    ScaleReadingContext context{.pesagemAtiva = true,
                                .productEntered = true,
                                .productDetailsOpen = true,
                                .limite_peso = 0.5,
                                .validaPesoMinimoMaximo = false};
    // The readers take this by reference and change it, so it carries the history from one frame
    // to the next. A case that shared a Station with another would start with the other's
    // readings.
    ScaleReadingState state;
    // Armed from the start, so that a case can reach an enabled button without first sending a
    // zero. Cases about re-arming undo this with disarmed().
    Station() { state.Nova_Pesagem = true; }
};

using Setup = std::function<void(Station&)>;
// The tests call the setup of every case without asking whether there is one. An empty
// std::function would throw std::bad_function_call there, so cases with nothing to change name
// this function.
void noSetup(Station&) {}

// One row of the table for the brand readers. A row starts from a fresh Station, applies its setup
// and then sends its frames in order. Rows are written with designated initializers, so the order
// of these members is also the order in the rows.
struct FrameCase {
    // Also becomes part of the test's name once other characters are replaced by underscores, so
    // two names must differ in more than punctuation.
    const char* name;
    Format format;
    Setup setup;
    std::vector<QString> frames;
    // The outcome of the last frame and the state after it.
    bool shown;
    // Compared as exact text, so leading zeros count: 12.345 kg is "012.345" from the Lider reader
    // and "12.345" from the other three. Both texts are looked at only when shown is true; rows
    // that show nothing leave them empty.
    const char* gross;
    const char* net;
    // Unchanged is an outcome of its own and not the same as Disable: the reader leaves the button
    // as it was, as for a frame it ignores.
    ConfirmButton button;
    // Compared with the last frame only. A confirmation given by an earlier frame of the row would
    // go unnoticed here; OneBoxOneAutomaticConfirmation counts them over a whole sequence.
    bool confirmAutomatically;
    // The armed flag left in the state after the last frame. In a row that starts with disarmed(),
    // true means that the frames re-armed the weighing.
    bool novaPesagem;
};

// Joined to the text with + instead of being written into the same literal: a \x escape takes in
// all hex digits that follow, so "\x02" run together with "012" would be one oversized character.
// The row that starts with "\x03zz" can do without, since z is no hex digit.
const QString stx = QStringLiteral("\x02");
const QString etx = QStringLiteral("\x03");

// Gives the frames of `before` first and then `times` copies of `frame`. With times = 4 and one
// zero frame in `before` the result has five frames, the zero in front. The vector is taken by
// value, so it can be extended and returned without touching the caller's.
std::vector<QString> repeated(const QString& frame, int times, std::vector<QString> before = {}) {
    before.insert(before.end(), times, frame);
    return before;
}

// The state in which automatic weighing leaves the station after a confirmation. Starting here
// lets a row tell a reader that re-arms from one that merely leaves the flag alone.
void disarmed(Station& s) {
    s.state.Nova_Pesagem = false;
}
// Lets the reader confirm by itself. The weighing must still be armed for that, which Station sees
// to.
void automatic(Station& s) {
    s.context.automaticWeighing = true;
}
// Turns on the enforcement only. The limit stays at the Station's 0.5 kg unless the setup changes
// it as well.
void limitsOn(Station& s) {
    s.context.validaPesoMinimoMaximo = true;
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Several rows come in pairs that differ in one condition, such as three and four equal Lider
// readings; together they fix the threshold, so changing one of a pair calls for a look at the
// other.
const std::vector<FrameCase>& frameCases() {
    static const std::vector<FrameCase> cases = {
        // Lider
        {.name = "lider oscillating status shows the weight and keeps the button off",
         .format = Format::Lider,
         .setup = noSetup,
         .frames = {stx + "012.345I" + etx},
         .shown = true,
         .gross = "012.345",
         .net = "012.345",
         .button = ConfirmButton::Disable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "lider four equal readings after a zero enable",
         .format = Format::Lider,
         .setup = disarmed,
         .frames = repeated(sent(Format::Lider, 12.345, true), 4, {sent(Format::Lider, 0, true)}),
         .shown = true,
         .gross = "012.345",
         .net = "012.345",
         .button = ConfirmButton::Enable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "lider three equal readings are not yet stable",
         .format = Format::Lider,
         .setup = noSetup,
         .frames = repeated(sent(Format::Lider, 12.345, true), 3),
         .shown = true,
         .gross = "012.345",
         .net = "012.345",
         .button = ConfirmButton::Disable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "lider with automatic weighing confirms and disarms",
         .format = Format::Lider,
         .setup = automatic,
         .frames = repeated(sent(Format::Lider, 12.345, true), 4),
         .shown = true,
         .gross = "012.345",
         .net = "012.345",
         .button = ConfirmButton::Enable,
         .confirmAutomatically = true,
         .novaPesagem = false},
        {.name = "lider takes the last complete value of a packet after garbage",
         .format = Format::Lider,
         .setup = noSetup,
         .frames = {QStringLiteral("\x03zz") + stx + "001.000E" + etx + stx + "002.500E" + etx + stx + "9"},
         .shown = true,
         .gross = "002.500",
         .net = "002.500",
         .button = ConfirmButton::Disable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "lider without product details shows but stays off",
         .format = Format::Lider,
         .setup = [](Station& s) { s.context.productDetailsOpen = false; },
         .frames = repeated(sent(Format::Lider, 5, true), 4),
         .shown = true,
         .gross = "005.000",
         .net = "005.000",
         .button = ConfirmButton::Disable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "lider weight with foreign characters is ignored",
         .format = Format::Lider,
         .setup = noSetup,
         .frames = {stx + "01a.345E" + etx},
         .shown = false,
         .gross = "",
         .net = "",
         .button = ConfirmButton::Unchanged,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "lider frame without a status is ignored",
         .format = Format::Lider,
         .setup = noSetup,
         .frames = {stx + etx},
         .shown = false,
         .gross = "",
         .net = "",
         .button = ConfirmButton::Unchanged,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "lider plastic packaging adds the aggregated tare to the gross",
         .format = Format::Lider,
         .setup =
             [](Station& s) {
                 // A load of 10 kg with a tare of 1 has to show a net of 10 - 1 = 9.000. The gross
                 // expected is 9.500, which equals that net plus the aggregated 0.5 and is not the
                 // 10 sent by the scale.
                 s.context.p_tara = 1;
                 // Differs from p_tara on purpose of the check: if the reader mixed up the two
                 // tares, the net would come out as 9.500 instead of 9.000.
                 s.context.taraAgregada = 0.5;
                 s.context.vUtilizaEmbalagemPlastica = 1;
             },
         .frames = {sent(Format::Lider, 10, false)},
         .shown = true,
         .gross = "009.500",
         .net = "009.000",
         .button = ConfirmButton::Disable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "lider below the enforced limit disables",
         .format = Format::Lider,
         .setup = limitsOn,
         .frames = repeated(sent(Format::Lider, 0.3, true), 4),
         .shown = true,
         .gross = "000.300",
         .net = "000.300",
         .button = ConfirmButton::Disable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "lider load above the limit right after switch-on counts as zero",
         .format = Format::Lider,
         .setup =
             [](Station& s) {
                 // With ligou at 1 the four equal readings, which enable the button in other rows,
                 // must not do so. The weight is still shown as 012.000; only the decision treats
                 // the load as zero.
                 s.state.ligou = 1;
                 // 12 kg is well above this limit. The enforcement is left off, so the row also
                 // shows that the switch-on rule uses the limit regardless of
                 // validaPesoMinimoMaximo.
                 s.context.limite_peso = 5;
             },
         .frames = repeated(sent(Format::Lider, 12, true), 4),
         .shown = true,
         .gross = "012.000",
         .net = "012.000",
         .button = ConfirmButton::Disable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "lider switch-on ends once the scale was at the limit",
         .format = Format::Lider,
         .setup =
             [](Station& s) {
                 // Same start as in the row before, but a frame of 5 kg comes first. After it the
                 // four frames of 12 kg count as a normal load and enable the button.
                 s.state.ligou = 1;
                 // Exactly the weight of the first frame, which puts the boundary to the test: a
                 // load equal to the limit already ends the switch-on phase, it need not be below.
                 s.context.limite_peso = 5;
             },
         .frames = repeated(sent(Format::Lider, 12, true), 4, {sent(Format::Lider, 5, true)}),
         .shown = true,
         .gross = "012.000",
         .net = "012.000",
         .button = ConfirmButton::Enable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "lider does not re-arm on a load below a limit that is not enforced",
         .format = Format::Lider,
         .setup = disarmed,
         .frames = repeated(sent(Format::Lider, 0.4, false), 3),
         .shown = true,
         .gross = "000.400",
         .net = "000.400",
         .button = ConfirmButton::Disable,
         .confirmAutomatically = false,
         .novaPesagem = false},
        {.name = "lider re-arms below an enforced limit",
         .format = Format::Lider,
         .setup =
             [](Station& s) {
                 // Both setups are needed: disarmed() makes the re-arming visible, and limitsOn()
                 // makes 0.4 kg count as below the limit of 0.5. The row before sends the same 0.4
                 // kg without enforcement and stays disarmed.
                 disarmed(s);
                 limitsOn(s);
             },
         .frames = {sent(Format::Lider, 0.4, false)},
         .shown = true,
         .gross = "000.400",
         .net = "000.400",
         .button = ConfirmButton::Disable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "lider does nothing while readings are paused",
         .format = Format::Lider,
         .setup = [](Station& s) { s.context.pesagemAtiva = false; },
         .frames = {sent(Format::Lider, 1, true)},
         .shown = false,
         .gross = "",
         .net = "",
         .button = ConfirmButton::Unchanged,
         .confirmAutomatically = false,
         .novaPesagem = true},

        // Toledo
        {.name = "toledo two equal stable readings enable",
         .format = Format::Toledo,
         .setup = noSetup,
         .frames = repeated(sent(Format::Toledo, 12.345, true), 2),
         .shown = true,
         .gross = "12.345",
         .net = "12.345",
         .button = ConfirmButton::Enable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "toledo a single stable reading is not enough",
         .format = Format::Toledo,
         .setup = noSetup,
         .frames = {sent(Format::Toledo, 12.345, true)},
         .shown = true,
         .gross = "12.345",
         .net = "12.345",
         .button = ConfirmButton::Disable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "toledo oscillating shows and disables",
         .format = Format::Toledo,
         .setup = noSetup,
         .frames = {sent(Format::Toledo, 3.2, false)},
         .shown = true,
         .gross = "3.200",
         .net = "3.200",
         .button = ConfirmButton::Disable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "toledo net of exactly one kilogram never enables with limits",
         .format = Format::Toledo,
         .setup =
             [](Station& s) {
                 // Together with the next row this separates the effect of the limits: 1.5 - 0.5
                 // gives a net of exactly 1 in both, and both numbers are exact in binary, so no
                 // rounding blurs the comparison. With limits on the button stays off even after
                 // four equal readings, twice as many as enable it without limits.
                 limitsOn(s);
                 // A limit of 0 rules out the weight being too low as the reason for the disabled
                 // button.
                 s.context.limite_peso = 0;
                 s.context.p_tara = 0.5;
             },
         .frames = repeated(sent(Format::Toledo, 1.5, true), 4),
         .shown = true,
         .gross = "1.500",
         .net = "1.000",
         .button = ConfirmButton::Disable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "toledo net of exactly one kilogram enables without limits",
         .format = Format::Toledo,
         .setup = [](Station& s) { s.context.p_tara = 0.5; },
         .frames = repeated(sent(Format::Toledo, 1.5, true), 2),
         .shown = true,
         .gross = "1.500",
         .net = "1.000",
         .button = ConfirmButton::Enable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "toledo stable zero re-arms without touching the button",
         .format = Format::Toledo,
         .setup = disarmed,
         .frames = {sent(Format::Toledo, 0, true)},
         .shown = true,
         .gross = "0.000",
         .net = "0.000",
         .button = ConfirmButton::Unchanged,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "toledo without a product forgets the readings",
         .format = Format::Toledo,
         .setup = [](Station& s) { s.context.productEntered = false; },
         .frames = {sent(Format::Toledo, 2, true)},
         .shown = false,
         .gross = "",
         .net = "",
         .button = ConfirmButton::Unchanged,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "toledo frame without its end is ignored",
         .format = Format::Toledo,
         .setup = noSetup,
         .frames = {sent(Format::Toledo, 2, true).chopped(1)},
         .shown = false,
         .gross = "",
         .net = "",
         .button = ConfirmButton::Unchanged,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "toledo does not re-arm on a load below a limit that is not enforced",
         .format = Format::Toledo,
         .setup = disarmed,
         .frames = {sent(Format::Toledo, 0.4, false)},
         .shown = true,
         .gross = "0.400",
         .net = "0.400",
         .button = ConfirmButton::Disable,
         .confirmAutomatically = false,
         .novaPesagem = false},

        // LibraTek
        {.name = "libratek two equal stable readings enable",
         .format = Format::LibraTek,
         .setup = noSetup,
         .frames = repeated(sent(Format::LibraTek, 12.345, true), 2),
         .shown = true,
         .gross = "12.345",
         .net = "12.345",
         .button = ConfirmButton::Enable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "libratek oscillating frames are not read",
         .format = Format::LibraTek,
         .setup = noSetup,
         .frames = {sent(Format::LibraTek, 12.345, false)},
         .shown = false,
         .gross = "",
         .net = "",
         .button = ConfirmButton::Unchanged,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "libratek stable zero shows, disables and re-arms",
         .format = Format::LibraTek,
         .setup = disarmed,
         .frames = {sent(Format::LibraTek, 0, true)},
         .shown = true,
         .gross = "0.000",
         .net = "0.000",
         .button = ConfirmButton::Disable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "libratek line of another length is ignored",
         .format = Format::LibraTek,
         .setup = noSetup,
         .frames = {stx + "E BRUTO(KG)  0012.345" + etx},
         .shown = false,
         .gross = "",
         .net = "",
         .button = ConfirmButton::Unchanged,
         .confirmAutomatically = false,
         .novaPesagem = true},

        // Digitron
        {.name = "digitron two equal stable readings enable",
         .format = Format::Digitron,
         .setup = noSetup,
         .frames = repeated(sent(Format::Digitron, 12.345, true), 2),
         .shown = true,
         .gross = "12.345",
         .net = "12.345",
         .button = ConfirmButton::Enable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "digitron oscillating shows and disables",
         .format = Format::Digitron,
         .setup = noSetup,
         .frames = {sent(Format::Digitron, 7.5, false)},
         .shown = true,
         .gross = "7.500",
         .net = "7.500",
         .button = ConfirmButton::Disable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "digitron keeps only the digits of the weight field",
         .format = Format::Digitron,
         .setup = noSetup,
         .frames = {stx + "I 1.5 0" + etx},
         .shown = true,
         .gross = "0.150",
         .net = "0.150",
         .button = ConfirmButton::Disable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "digitron reads the previous line again when a packet has no frame",
         .format = Format::Digitron,
         .setup = noSetup,
         .frames = {sent(Format::Digitron, 4, true), QStringLiteral("noise")},
         .shown = true,
         .gross = "4.000",
         .net = "4.000",
         .button = ConfirmButton::Enable,
         .confirmAutomatically = false,
         .novaPesagem = true},
        {.name = "digitron stable zero re-arms",
         .format = Format::Digitron,
         .setup = disarmed,
         .frames = {sent(Format::Digitron, 0, true)},
         .shown = true,
         .gross = "0.000",
         .net = "0.000",
         .button = ConfirmButton::Unchanged,
         .confirmAutomatically = false,
         .novaPesagem = true},
    };
    return cases;
}

// GoogleTest finds this through the argument's namespace, so it has to stay in the same namespace
// as FrameCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

// Holds no state: each test builds its own Station in its body.
class FrameTable : public testing::TestWithParam<FrameCase> {};

// Sends all frames of a case through one Station and compares what the last one gave. The readers
// keep their memory in station.state, so the earlier frames matter through that state alone; their
// own results are overwritten.
TEST_P(FrameTable, LastFrameDecides) {
    const FrameCase& c = GetParam();
    Station station;
    // Has to run before the first frame, since the setup decides the starting state and context
    // the reader sees.
    c.setup(station);
    const TParametrizacaoPeriferico scale = scaleOf(c.format);
    // Replaced by each frame. In the Digitron case that ends in "noise", the last packet has no
    // frame and yet must give 4.000 and an enabled button, which is possible only through the
    // state left by the packet before.
    ScaleReading last;
    for (const QString& frame : c.frames)
        last = devices::readBrand(readerOf(c.format), frame, scale, station.context, station.state);
    EXPECT_EQ(last.showWeights, c.shown);
    // A reading that shows nothing has no texts worth comparing, and the row's empty strings are
    // placeholders then.
    if (c.shown) {
        EXPECT_EQ(last.grossText, QString::fromLatin1(c.gross));
        EXPECT_EQ(last.netText, QString::fromLatin1(c.net));
        // Compares numbers, not the texts rounded to three decimals, so a net that is slightly off
        // is noticed even when it looks right on the screen. The comparison allows for the last
        // few bits of a double.
        EXPECT_DOUBLE_EQ(station.state.Peso_Gravar, last.weight - station.context.p_tara);
    }
    // Checked for ignored frames too, where it has to be Unchanged: a reader that disabled the
    // button on garbage would pass the check of showWeights but not this one.
    EXPECT_EQ(last.button, c.button);
    EXPECT_EQ(last.confirmAutomatically, c.confirmAutomatically);
    // Read from the state and not from the reading, because re-arming is something the reader does
    // to the Station it was given.
    EXPECT_EQ(station.state.Nova_Pesagem, c.novaPesagem);
}

// ValuesIn turns each row into a test of its own, so one failing row does not hide the others, and
// the function below gives each a readable name instead of an index.
INSTANTIATE_TEST_SUITE_P(Readers, FrameTable, testing::ValuesIn(frameCases()),
                         [](const testing::TestParamInfo<FrameCase>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "lider re-arms below an enforced limit" becomes
                             // "lider_re_arms_below_an_enforced_limit". The cast to unsigned char
                             // is needed because std::isalnum is undefined for negative values,
                             // which a plain char can have.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             // Names must be unique within the table; GoogleTest stops the program
                             // on a duplicate.
                             return name;
                         });

// A box left on the scale while frames keep coming yields one confirmation; the next comes only after the
// scale went back to zero.
TEST(Readers, OneBoxOneAutomaticConfirmation) {
    // Generic is left out because readerOf() has no frame reader for it.
    for (const Format format : {Format::Lider, Format::Toledo, Format::LibraTek, Format::Digitron}) {
        // All four formats fail on the same source lines, so the trace says which one was running.
        SCOPED_TRACE(tools::scale::formatName(format).toStdString());
        // A new Station for each format, so that neither remembered readings nor the armed flag
        // pass from one reader to the next.
        Station station;
        automatic(station);
        const TParametrizacaoPeriferico scale = scaleOf(format);
        int confirmations = 0;
        // Works on the captured station and counter, so consecutive calls form one uninterrupted
        // stream of frames. All frames are sent as stable, and each true confirmAutomatically adds
        // 1 to the count.
        const auto feed = [&](double kg, int times) {
            for (int i = 0; i < times; ++i)
                confirmations += devices::readBrand(readerOf(format), sent(format, kg, true), scale,
                                                    station.context, station.state)
                                     .confirmAutomatically;
        };
        // Twenty equal frames are far more than any of the four readers needs (four for Lider, two
        // for the others), so a reader that confirmed again each time its readings agree would
        // give more than one here.
        feed(12.345, 20);
        EXPECT_EQ(confirmations, 1);
        // 0.4 kg is below the limit of 0.5, but the limit is not enforced here, so it must not
        // re-arm the weighing.
        feed(0.4, 5); // lifted, but not yet at zero
        // The same weight coming back must not count as a new box, since no zero has been seen in
        // between.
        feed(12.345, 20);
        EXPECT_EQ(confirmations, 1);
        // A single stable zero has to be enough to re-arm each reader.
        feed(0, 1);
        // The total goes from 1 to 2: twenty more frames bring just one more confirmation.
        feed(8.2, 20);
        EXPECT_EQ(confirmations, 2);
    }
}

// One row for readGenericWeight, which gets the weight and the stable flag already decoded. There
// are no frames and no repetitions, because a single reading decides.
struct GenericCase {
    const char* name;
    Setup setup;
    // The gross weight. A tare comes from the setup through context.p_tara, so the net of a row is
    // this value less that tare.
    double weight;
    bool stable;
    bool shown;
    ConfirmButton button;
    bool novaPesagem;
};

// Serves the same purpose as the one for FrameCase: a failure names the row instead of dumping its
// bytes.
void PrintTo(const GenericCase& c, std::ostream* os) {
    *os << c.name;
}

class GenericTable : public testing::TestWithParam<GenericCase> {};

// Makes one call on a fresh Station, so the outcome depends on the row's setup, weight and flag
// alone.
TEST_P(GenericTable, Decides) {
    const GenericCase& c = GetParam();
    Station station;
    c.setup(station);
    // No peripheral record is passed, as there is no text to take apart. Unlike the brand readers,
    // this one can enable the button on the very first stable reading.
    const ScaleReading r = devices::readGenericWeight(c.weight, c.stable, station.context, station.state);
    EXPECT_EQ(r.showWeights, c.shown);
    EXPECT_EQ(r.button, c.button);
    // The flag is taken from the state, which the reader may have changed during the call.
    EXPECT_EQ(station.state.Nova_Pesagem, c.novaPesagem);
}

// The last two rows enclose the limit of 0.5 kg with the enforcement off: an unstable 0.4 re-arms,
// 0.6 does not. This is a deliberate difference to pin, as the Lider and Toledo rows stay disarmed
// at 0.4 unless the limit is enforced.
INSTANTIATE_TEST_SUITE_P(Readers, GenericTable,
                         testing::Values(GenericCase{.name = "stable net zero with limits does not enable",
                                                     .setup =
                                                         [](Station& s) {
                                                             // The tare equals the weight, so the net is exactly
                                                             // 0, while the gross of 0.5 is not below the limit
                                                             // of 0.5. The weight is shown and the button is
                                                             // disabled.
                                                             limitsOn(s);
                                                             s.context.p_tara = 0.5;
                                                         },
                                                     .weight = 0.5,
                                                     .stable = true,
                                                     .shown = true,
                                                     .button = ConfirmButton::Disable,
                                                     .novaPesagem = true},
                                         GenericCase{.name = "stable net of one gram with limits enables",
                                                     .setup =
                                                         [](Station& s) {
                                                             // Same setup as above with one gram more: 0.501 -
                                                             // 0.5 leaves about 0.001 kg. The button is enabled
                                                             // although that net is far below the limit of 0.5,
                                                             // so the limit is not held against the net.
                                                             limitsOn(s);
                                                             s.context.p_tara = 0.5;
                                                         },
                                                     .weight = 0.501,
                                                     .stable = true,
                                                     .shown = true,
                                                     .button = ConfirmButton::Enable,
                                                     .novaPesagem = true},
                                         GenericCase{.name = "stable zero is shown only",
                                                     .setup = noSetup,
                                                     .weight = 0,
                                                     .stable = true,
                                                     .shown = true,
                                                     .button = ConfirmButton::Unchanged,
                                                     .novaPesagem = true},
                                         GenericCase{.name = "stable while disarmed disables",
                                                     .setup = disarmed,
                                                     .weight = 3,
                                                     .stable = true,
                                                     .shown = true,
                                                     .button = ConfirmButton::Disable,
                                                     .novaPesagem = false},
                                         GenericCase{
                                             .name = "unstable below the limit re-arms with limits off",
                                             .setup = disarmed,
                                             .weight = 0.4,
                                             .stable = false,
                                             .shown = true,
                                             .button = ConfirmButton::Disable,
                                             .novaPesagem = true},
                                         GenericCase{.name = "unstable above the limit keeps disarmed",
                                                     .setup = disarmed,
                                                     .weight = 0.6,
                                                     .stable = false,
                                                     .shown = true,
                                                     .button = ConfirmButton::Disable,
                                                     .novaPesagem = false}),
                         [](const testing::TestParamInfo<GenericCase>& info) {
                             // Same replacement as for FrameTable, with the parameter type of this
                             // table. "stable zero is shown only" becomes
                             // "stable_zero_is_shown_only".
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The three spellings that follow differ in case and in spaces at either end, so the model is
// matched regardless of both.
TEST(Readers, ModelPicksTheReader) {
    EXPECT_EQ(devices::brandReaderForModel(QStringLiteral("TOLEDO ")), BrandReader::Toledo);
    EXPECT_EQ(devices::brandReaderForModel(QStringLiteral(" lider")), BrandReader::Lider);
    EXPECT_EQ(devices::brandReaderForModel(QStringLiteral("LibraTek")), BrandReader::LibraTek);
    EXPECT_EQ(devices::brandReaderForModel(QStringLiteral("DIGITRON")), BrandReader::Digitron);
    // A model without a reader of its own gives None and does not fall back to one of the four.
    EXPECT_EQ(devices::brandReaderForModel(QStringLiteral("FILIZOLA")), BrandReader::None);
    // A lone dash counts as no description, just like a null string, so a test for emptiness alone
    // would not do.
    EXPECT_FALSE(devices::hasProductDescription(QStringLiteral("-")));
    EXPECT_FALSE(devices::hasProductDescription(QString()));
    EXPECT_TRUE(devices::hasProductDescription(QStringLiteral("PERNIL")));
}

// Fixes which value RetornaValor picks when a packet holds several values, stray delimiters or an
// unfinished end.
TEST(Readers, ValueBetweenStartAndEnd) {
    // The delimiters are arguments, so printable ones can stand in for the control characters and
    // keep the rows legible.
    const QChar s(u'<'), e(u'>');
    // The last complete pair wins: "<a><b>" gives "b", but "<a><b" gives "a" because the second
    // value has no end. A stray end changes nothing, as "<a>>" still gives "a". With two starts in
    // a row the earlier one counts, so "<<a>" gives "<a".
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {.text = "<a>", .value = "a"},   {.text = "<a><b>", .value = "b"}, {.text = "<a><b", .value = "a"},
        {.text = ">x<a>", .value = "a"}, {.text = "x>>", .value = ""},     {.text = "<a>>", .value = "a"},
        {.text = "", .value = ""},       {.text = "<>", .value = ""},      {.text = "<<a>", .value = "<a"},
    };
    // An empty value as in "<>" and a text without any pair both compare equal to "", so this
    // result alone does not tell them apart.
    for (const auto& c : cases)
        EXPECT_EQ(devices::RetornaValor(s, e, QString::fromLatin1(c.text)), QString::fromLatin1(c.value))
            << c.text;
}

TEST(Readers, NumbersAndFormats) {
    // Spaces around the number, a missing digit on either side of the point and an exponent are
    // accepted. A decimal comma, an empty text and trailing letters are not.
    const struct {
        const char* text;
        bool converts;
    } numbers[] = {{.text = " 12.5 ", .converts = true}, {.text = "-3", .converts = true},
                   {.text = "12.", .converts = true},    {.text = ".5", .converts = true},
                   {.text = "1e3", .converts = true},    {.text = "1,5", .converts = false},
                   {.text = "", .converts = false},      {.text = "12a", .converts = false},
                   {.text = "1.2.3", .converts = false}};
    for (const auto& n : numbers)
        EXPECT_EQ(devices::TestaReal(QString::fromLatin1(n.text)), n.converts) << n.text;

    // Three decimals in every case, without padding the whole part.
    EXPECT_EQ(devices::formatWeight(1234.5), QStringLiteral("1234.500"));
    EXPECT_EQ(devices::formatWeight(-0.5), QStringLiteral("-0.500"));
    // The Lider format pads the whole part to at least three digits. It is a minimum width, so
    // 1234.5 keeps all four digits.
    EXPECT_EQ(devices::formatLiderWeight(1234.5), QStringLiteral("1234.500"));
    // The sign comes in front of the padding and does not use up one of the three digits.
    EXPECT_EQ(devices::formatLiderWeight(-1.5), QStringLiteral("-001.500"));
    EXPECT_EQ(devices::formatLiderWeight(0), QStringLiteral("000.000"));
}

// Writes a line with the simulator and reads it back by model, so the two sides have to agree on
// the position and the decimals of the weight.
TEST(WeightFile, FirstLineByModel) {
    using tools::scale::FrameEncoder;
    using tools::scale::FrameLayout;
    // Always writes a stable line; only the format, the weight and the tenths flag vary.
    const auto line = [](Format format, double kg, bool tenths) {
        return QString::fromLatin1(
            FrameEncoder(format, FrameLayout::defaults(format)).weightFileLine(kg, true, tenths));
    };
    // With the flag off the line is read with two decimals, which is why the weight here is 12.34
    // and not 12.345.
    EXPECT_DOUBLE_EQ(
        *devices::weightFileValue(QStringLiteral("TOLEDO"), line(Format::Toledo, 12.34, false), false, 0),
        12.34);
    // The flag is given to both the writer and the reader. Setting it on one side only would shift
    // the decimal point.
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
    // The text holds no number, so the 3.5 can only come from the last argument: for this model
    // the line is not used.
    EXPECT_DOUBLE_EQ(
        *devices::weightFileValue(QStringLiteral("LIBRATEK"), QStringLiteral("whatever"), false, 3.5), 3.5);
    // A decimal comma gives no value at all instead of 0, so an unreadable line cannot be taken
    // for an empty scale.
    EXPECT_FALSE(devices::weightFileValue(QStringLiteral("LIDER"), QStringLiteral("12,5"), false, 0));
}

// Follows one station from switching on to a stable box: 10, 0.2, 10, 10 and then 0 kg. Each step
// depends on the readings before it, so the calls cannot be reordered.
TEST(WeightFile, ThreeReadingsAfterSwitchOn) {
    Station station;
    // A reference to the station's own state, so what the functions change is visible here.
    ScaleReadingState& state = station.state;
    EXPECT_EQ(devices::switchOnWeightFile(state).button, ConfirmButton::Disable);
    EXPECT_EQ(state.ligou, 1);

    // The weight is passed through state.nPeso and has to be set before the call. The tare of 0.25
    // is an argument of its own; context.p_tara is not touched.
    const auto reading = [&](double kg) {
        state.nPeso = kg;
        return devices::readWeightFile(station.context, 0.25, state);
    };
    EXPECT_EQ(reading(10).button, ConfirmButton::Disable);
    EXPECT_EQ(state.ligou, 1) << "10 kg is above the limit of 0.5 kg";
    // 0.2 kg is below the limit of 0.5 and ends the switch-on phase. Only the effect on the state
    // matters, so the result is dropped.
    reading(0.2);
    EXPECT_EQ(state.ligou, 0);
    EXPECT_EQ(reading(10).button, ConfirmButton::Disable) << "the first and third of the ring differ";
    // This fourth reading takes the place of the first, so the first and third of the ring are now
    // both 10 while the 0.2 still sits between them. The result is kept because another call would
    // move the ring on.
    const ScaleReading stable = reading(10);
    EXPECT_EQ(stable.button, ConfirmButton::Enable);
    // True although automatic weighing was never turned on in the context: readings from the
    // weight file confirm whenever they enable the button.
    EXPECT_TRUE(stable.confirmAutomatically);
    EXPECT_EQ(stable.grossText, QStringLiteral("10.000"));
    // 10 less the tare of 0.25 passed to the call.
    EXPECT_EQ(stable.netText, QStringLiteral("9.750"));
    EXPECT_DOUBLE_EQ(state.Peso_Gravar, 9.75);
    EXPECT_EQ(state.habilita_botao, 1);

    // The net is not held at zero: an empty scale shows the tare as a negative weight.
    EXPECT_EQ(reading(0).netText, QStringLiteral("-0.250"));
}

// The weight file's readings after the switch was turned on, each case with its own sequence; the
// outcome of the last reading decides. A tare of 0 makes an empty scale a box of 0 kg if it counted.
struct WeightFileCase {
    const char* name;
    Setup setup;
    // Given to readWeightFile one by one through state.nPeso. To get past the switch-on phase a
    // sequence needs a reading that is not above the limit, hence the 0.2 in front of some of
    // them.
    std::vector<double> readings;
    double tare;
    // The only outcome a row states; the test derives the confirmation and habilita_botao from it.
    ConfirmButton button;
};

void PrintTo(const WeightFileCase& c, std::ostream* os) {
    *os << c.name;
}

// Like the other fixtures it is empty, and each row gets its own Station.
class WeightFileTable : public testing::TestWithParam<WeightFileCase> {};

TEST_P(WeightFileTable, LastReadingDecides) {
    const WeightFileCase& c = GetParam();
    Station station;
    c.setup(station);
    // Comes before the first reading, so every row starts with ligou at 1 and a load above the
    // limit counts as empty until a lower one has been read.
    devices::switchOnWeightFile(station.state);
    ScaleReading last;
    for (const double kg : c.readings) {
        station.state.nPeso = kg;
        last = devices::readWeightFile(station.context, c.tare, station.state);
    }
    EXPECT_EQ(last.button, c.button);
    // Confirmation and button go together here, unlike with the brand readers, where it also takes
    // automatic weighing.
    EXPECT_EQ(last.confirmAutomatically, c.button == ConfirmButton::Enable);
    // The state has to mirror the button: 1 when the last reading enabled it and 0 otherwise, also
    // when an earlier reading of the row had enabled it.
    EXPECT_EQ(station.state.habilita_botao, c.button == ConfirmButton::Enable ? 1 : 0);
}

// In {0.2, 10, 10, 10} the fourth reading replaces the 0.2, so first and third agree and the
// button is enabled. A further 0 goes to the second place and leaves those two at 10, so only the
// check of the current reading can disable the button. The rows of 0 and of -1 agree all along and
// must still be unstable, and seven zeros go round the ring of three more than twice. With limits
// on, 0.4 is steady but below 0.5.
INSTANTIATE_TEST_SUITE_P(
    WeightFile, WeightFileTable,
    testing::Values(WeightFileCase{.name = "the first and third of three readings above 0 agree",
                                   .setup = noSetup,
                                   .readings = {0.2, 10, 10, 10},
                                   .tare = 0.25,
                                   .button = ConfirmButton::Enable},
                    WeightFileCase{.name = "an empty scale is never stable",
                                   .setup = noSetup,
                                   .readings = {0, 0, 0},
                                   .tare = 0,
                                   .button = ConfirmButton::Disable},
                    WeightFileCase{.name = "an empty scale stays unstable reading after reading",
                                   .setup = noSetup,
                                   .readings = {0, 0, 0, 0, 0, 0, 0},
                                   .tare = 0.25,
                                   .button = ConfirmButton::Disable},
                    WeightFileCase{.name = "a load above the limit right after switching on counts as empty",
                                   .setup = noSetup,
                                   .readings = {10, 10, 10},
                                   .tare = 0,
                                   .button = ConfirmButton::Disable},
                    WeightFileCase{.name = "a reading of 0 is not stable while the first and third agree",
                                   .setup = noSetup,
                                   .readings = {0.2, 10, 10, 10, 0},
                                   .tare = 0.25,
                                   .button = ConfirmButton::Disable},
                    WeightFileCase{.name = "a negative reading is never stable",
                                   .setup = noSetup,
                                   .readings = {-1, -1, -1},
                                   .tare = 0,
                                   .button = ConfirmButton::Disable},
                    WeightFileCase{.name = "below the limit with limits on disables",
                                   .setup = limitsOn,
                                   .readings = {0.4, 0.4, 0.4},
                                   .tare = 0,
                                   .button = ConfirmButton::Disable}),
    [](const testing::TestParamInfo<WeightFileCase>& info) {
        // Built the same way as for the other two tables; digits are kept, so "a reading of 0"
        // becomes "a_reading_of_0".
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

} // namespace

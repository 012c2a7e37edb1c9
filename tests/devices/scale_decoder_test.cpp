// The generic scale decoder: frames cut by configured positions, the three ways of judging stability, the
// damaged frames that keep the last good reading, and TCP framing of a byte stream. Serial frames are also
// passed through the packet framer, split at every byte, to show that how the line splits the stream does
// not change a single reading.

#include "devices/scale_decoder.h"
#include "platform/serial/packet_framer.h"

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

// Checks how the scale decoder turns text into a weight and a stable flag, and how frames are cut
// from a byte stream. Tables of settings and steps feed frames in order to one decoder per case,
// because the last weight and the repeat count carry over from frame to frame. The stream tests
// hand text to geraStringLeitura in pieces and collect the frames it gives back. The serial tests
// put the packet framer in front of the decoder and compare its readings with those from whole
// frames.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& value, std::ostream* os) {
    *os << '"' << value.toStdString() << '"';
}
// With this printer a failed comparison of texts shows them in quotes instead of as a list of
// characters.
QT_END_NAMESPACE

namespace {

using devices::TBalanca;

// The scale format most cases use: STX, a status character ("E" when stable), six weight digits, CR.
QString frame(const char* status, const char* weight) {
    // Counted from one, STX is character 1, the status 2, the weight 3 to 8 and CR 9. The defaults
    // in Settings point at exactly these places.
    return QStringLiteral("\x02") + QLatin1String(status) + QLatin1String(weight) + QStringLiteral("\r");
}

// The defaults fit frame(): with three decimals the digits "012345" read as 12.345. utilizaEstab
// selects how stability is judged: 1 by the status character, 0 by counting equal weights, and 2
// stands for a setting that is neither.
struct Settings {
    qint16 posicaoEstab = 2;
    const char* caracterEstavel = "E";
    qint16 posicaoPeso = 3;
    qint16 tamanhoPeso = 6;
    qint16 casas = 3;
    qint16 utilizaEstab = 1;
    qint16 verificacoes = 0;
    bool prt1 = false;
    // Zero leaves the length unchecked; the nine-character frames of most cases are accepted with
    // it.
    qint16 tamanhoBuffer = 0;

    // Writes the decoder's fields directly, so the cases do not depend on configureScaleDecoder,
    // which has a test of its own.
    void applyTo(TBalanca& balanca) const {
        balanca.PosicaoCaracterEstabilizacao = posicaoEstab;
        balanca.CaracterPesoEstavel = QLatin1String(caracterEstavel);
        balanca.PosicaoInicioPeso = posicaoPeso;
        balanca.TamanhoPeso = tamanhoPeso;
        balanca.CasasDecimaisPeso = casas;
        balanca.UtilizaEstabilizacaoBalanca = utilizaEstab;
        balanca.QuantidadeVerificacoesPeso = verificacoes;
        balanca.UtilizaProtocoloPrt1 = prt1;
        balanca.TamanhoBuffer = tamanhoBuffer;
    }
};

// What the decoder shows after a frame.
struct Reading {
    double peso;
    bool estavel;
    // False is expected when a frame is refused for its length; a frame with a damaged weight
    // still counts as processed.
    bool processada = true;
};

struct Step {
    QString frame;
    Reading expected;
};

struct FrameCase {
    const char* name;
    Settings settings;
    std::vector<Step> steps; // fed in order to one fresh decoder
};

// The number is the count of repeats after the first frame: with 3, the fourth equal frame is the
// first stable one. The status character is ignored in this mode, so an "E" does not make a new
// weight stable.
Settings counting(qint16 verificacoes, bool prt1 = false) {
    Settings s;
    s.utilizaEstab = 0;
    s.verificacoes = verificacoes;
    s.prt1 = prt1;
    return s;
}

// The decimals apply to the digits left after the first separator is dropped: "012,34" becomes
// 01234, and with 2 decimals that is 12.34.
Settings withDecimals(qint16 casas) {
    Settings s;
    s.casas = casas;
    return s;
}

Settings withStability(qint16 utilizaEstab, bool prt1) {
    Settings s;
    s.utilizaEstab = utilizaEstab;
    s.prt1 = prt1;
    return s;
}

Settings lineFeedFirst() {
    // Stability at the third character as received, weight from the third character without CR and LF.
    Settings s;
    // In the frame with a line feed in front, that character is 1, STX 2 and the status 3. The
    // second frame of the case has no line feed, so position 3 holds the "0" of "054321" and the
    // reading is not stable although an "E" was sent.
    s.posicaoEstab = 3;
    return s;
}

// The length covers the whole frame, STX and line end included. In the case with 18, the frame
// with one space before "001" has 17 characters and is refused; the one with two spaces has 18 and
// is read.
Settings withLength(qint16 tamanhoBuffer) {
    Settings s;
    s.tamanhoBuffer = tamanhoBuffer;
    return s;
}

// The order of the steps matters: a frame that is refused or damaged is expected to show values
// left by the frames before it. A second separator stays in the text: "1.2.34" loses its first
// point and reads as 12.34 with no decimals, whereas "12,3,4" is not a number and keeps the old
// weight.
const std::vector<FrameCase>& frameCases() {
    static const std::vector<FrameCase> cases{
        {.name = "stability character",
         .settings = {},
         .steps = {{.frame = frame("E", "012345"), .expected = {.peso = 12.345, .estavel = true}},
                   {.frame = frame("M", "012345"), .expected = {.peso = 12.345, .estavel = false}},
                   {.frame = frame("E", "000500"), .expected = {.peso = 0.5, .estavel = true}}}},
        {.name = "counting: the fourth equal frame is the first stable one, a new weight starts again",
         .settings = counting(3),
         .steps = {{.frame = frame("M", "001000"), .expected = {.peso = 1.0, .estavel = false}},
                   {.frame = frame("M", "001000"), .expected = {.peso = 1.0, .estavel = false}},
                   {.frame = frame("M", "001000"), .expected = {.peso = 1.0, .estavel = false}},
                   {.frame = frame("M", "001000"), .expected = {.peso = 1.0, .estavel = true}},
                   {.frame = frame("E", "001000"), .expected = {.peso = 1.0, .estavel = true}},
                   {.frame = frame("E", "001001"), .expected = {.peso = 1.001, .estavel = false}},
                   {.frame = frame("E", "001001"), .expected = {.peso = 1.001, .estavel = false}}}},
        {.name = "counting with no repeats configured never stabilises",
         .settings = counting(0),
         .steps = {{.frame = frame("E", "002000"), .expected = {.peso = 2.0, .estavel = false}},
                   {.frame = frame("E", "002000"), .expected = {.peso = 2.0, .estavel = false}}}},
        {.name = "a request-driven scale is stable even counting with no repeats",
         .settings = counting(0, true),
         .steps = {{.frame = frame("M", "002000"), .expected = {.peso = 2.0, .estavel = true}},
                   {.frame = frame("M", "002500"), .expected = {.peso = 2.5, .estavel = true}}}},
        {.name = "another stability setting never stabilises",
         .settings = withStability(2, false),
         .steps = {{.frame = frame("E", "003000"), .expected = {.peso = 3.0, .estavel = false}},
                   {.frame = frame("E", "003000"), .expected = {.peso = 3.0, .estavel = false}}}},
        {.name = "another stability setting on a request-driven scale is stable",
         .settings = withStability(2, true),
         .steps = {{.frame = frame("M", "003000"), .expected = {.peso = 3.0, .estavel = true}}}},
        {.name = "a decimal comma is dropped",
         .settings = withDecimals(2),
         .steps = {{.frame = frame("E", "012,34"), .expected = {.peso = 12.34, .estavel = true}}}},
        {.name = "a decimal point is dropped",
         .settings = withDecimals(3),
         .steps = {{.frame = frame("E", "01.234"), .expected = {.peso = 1.234, .estavel = true}}}},
        {.name = "a second point is read as the decimal point",
         .settings = withDecimals(0),
         .steps = {{.frame = frame("E", "1.2.34"), .expected = {.peso = 12.34, .estavel = true}}}},
        {.name = "spaces around the weight are ignored",
         .settings = {},
         .steps = {{.frame = frame("E", "  1234"), .expected = {.peso = 1.234, .estavel = true}}}},
        {.name = "a weight field with foreign characters keeps the last weight",
         .settings = {},
         .steps = {{.frame = frame("E", "012345"), .expected = {.peso = 12.345, .estavel = true}},
                   {.frame = frame("E", "0A1234"), .expected = {.peso = 12.345, .estavel = true}},
                   {.frame = frame("M", "-01234"), .expected = {.peso = 12.345, .estavel = false}},
                   {.frame = frame("E", "12,3,4"), .expected = {.peso = 12.345, .estavel = true}},
                   {.frame = frame("E", "12 345"), .expected = {.peso = 12.345, .estavel = true}},
                   {.frame = frame("E", "      "), .expected = {.peso = 12.345, .estavel = true}},
                   {.frame = frame("E", "."), .expected = {.peso = 12.345, .estavel = true}},
                   {.frame = frame("E", "000010"), .expected = {.peso = 0.01, .estavel = true}}}},
        {.name = "a damaged weight counts as a repeat",
         .settings = counting(1),
         .steps = {{.frame = frame("M", "012345"), .expected = {.peso = 12.345, .estavel = false}},
                   {.frame = frame("M", "0A1234"), .expected = {.peso = 12.345, .estavel = true}}}},
        {.name = "a leading line feed shifts the weight but not the stability character",
         .settings = lineFeedFirst(),
         .steps = {{.frame = QStringLiteral("\n") + frame("E", "012345"),
                    .expected = {.peso = 12.345, .estavel = true}},
                   {.frame = frame("E", "054321"), .expected = {.peso = 54.321, .estavel = false}}}},
        {.name = "a frame of the wrong length keeps weight and stability",
         .settings = withLength(18),
         .steps = {{.frame = QStringLiteral("\x02M054321 kg 001\r\n"),
                    .expected = {.peso = 0, .estavel = false, .processada = false}},
                   {.frame = QStringLiteral("\x02"
                                            "E012345 kg  001\r\n"),
                    .expected = {.peso = 12.345, .estavel = true}},
                   {.frame = QStringLiteral("\x02M054321 kg 001\r\n"),
                    .expected = {.peso = 12.345, .estavel = true, .processada = false}},
                   {.frame = QStringLiteral("\x02M054321 kg  001\r\n"),
                    .expected = {.peso = 54.321, .estavel = false}}}},
    };
    return cases;
}

TEST(ScaleDecoder, FrameCases) {
    for (const FrameCase& c : frameCases()) {
        SCOPED_TRACE(c.name);
        // One decoder for all steps of a case, and a new one for the next case, so no weight or
        // count crosses over.
        TBalanca balanca;
        c.settings.applyTo(balanca);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE(testing::Message() << "frame " << i + 1 << ": " << step.frame.toStdString());
            balanca.processarString(step.frame);
            // The weight is digits scaled by a power of ten, so it is compared with a few units of
            // rounding allowed.
            EXPECT_DOUBLE_EQ(balanca.Peso(), step.expected.peso);
            // Checked separately from the weight because a damaged frame can still change it:
            // after 12.345 stable, the frame "M" with "-01234" keeps the weight and clears the
            // flag.
            EXPECT_EQ(balanca.PesoEstavel(), step.expected.estavel);
            EXPECT_EQ(balanca.StringProcessada, step.expected.processada);
        }
    }
}

TEST(ScaleDecoder, ReconfiguringKeepsTheRunningState) {
    TBalanca balanca;
    // With two repeats required, the two frames below leave the count one short of stable.
    counting(2).applyTo(balanca);
    balanca.processarString(frame("M", "004000"));
    balanca.processarString(frame("M", "004000"));
    // A scale change between two equal readings does not restart the count.
    devices::TParametrizacaoPeriferico parametros;
    parametros.PosicoesInicioEstab = 2;
    parametros.CaracterEstab = QStringLiteral("E");
    parametros.PosicoesInicioPeso = 3;
    parametros.TamanhoString = 6;
    parametros.NumeroDecimais = 3;
    parametros.UtilizaEstabilizacaoBalanca = 0;
    parametros.QuantidadeVerificacaoPeso = 2;
    // Matches the nine characters that frame() builds, so the length check now switched on lets
    // the next frame through.
    parametros.TamanhoBuffer = 9;
    parametros.CaracterInicio = 2;
    devices::configureScaleDecoder(balanca, parametros);
    EXPECT_EQ(balanca.TamanhoBuffer, 9);
    EXPECT_EQ(balanca.CaracterInicioString, 2);
    EXPECT_FALSE(balanca.UtilizaProtocoloPrt1);
    // The third equal frame. Had the new settings cleared the weight or the count, it would be a
    // first reading and not stable.
    balanca.processarString(frame("M", "004000"));
    EXPECT_DOUBLE_EQ(balanca.Peso(), 4.0);
    EXPECT_TRUE(balanca.PesoEstavel());

    // This field of the record switches on UtilizaProtocoloPrt1; it was off after the first
    // configuration.
    parametros.protocoloBalancaPrix = 1;
    devices::configureScaleDecoder(balanca, parametros);
    EXPECT_TRUE(balanca.UtilizaProtocoloPrt1);
}

// Feeds the chunks in order and gathers every frame handed out, taking the frames a chunk completed
// beyond the first with empty chunks.
QStringList streamFrames(TBalanca& balanca, const QStringList& chunks) {
    QStringList frames;
    for (const QString& chunk : chunks) {
        // The chunk is passed once; the empty calls add no text and only fetch what is already
        // complete. Passing the chunk again would feed it twice. An empty answer ends the loop.
        for (QString f = balanca.geraStringLeitura(chunk); !f.isEmpty(); f = balanca.geraStringLeitura({}))
            frames.append(f);
    }
    return frames;
}

TEST(ScaleDecoder, StreamFrameCompleteOnlyAfterItsLastCharacter) {
    TBalanca balanca;
    // Here the length counts the characters after the start character: "E012345 kg" has 10, and CR
    // and LF make 12. The start character itself is not part of the frame handed out.
    balanca.TamanhoBuffer = 12;
    balanca.CaracterInicioString = 2;
    EXPECT_EQ(balanca.geraStringLeitura(QStringLiteral("xx")), QString());
    EXPECT_EQ(balanca.geraStringLeitura(QStringLiteral("\x02")), QString());
    EXPECT_EQ(balanca.geraStringLeitura(QStringLiteral("E012345 kg")), QString());
    // Eleven of twelve characters are in, so the frame is still held back.
    EXPECT_EQ(balanca.geraStringLeitura(QStringLiteral("\r")), QString());
    EXPECT_EQ(balanca.geraStringLeitura(QStringLiteral("\n")), QStringLiteral("E012345 kg\r\n"));
    // Nothing of the first frame, nor the characters before it, is left behind.
    EXPECT_EQ(balanca.geraStringLeitura(QStringLiteral("\x02M054321 kg\r\n")),
              QStringLiteral("M054321 kg\r\n"));
    EXPECT_EQ(balanca.geraStringLeitura({}), QString());
}

TEST(ScaleDecoder, StreamFramesAreTwentyFiveCharactersWithoutALength) {
    TBalanca balanca;
    // TamanhoBuffer is left at its default, which is the case under test.
    balanca.CaracterInicioString = '@';
    // The text has 24 characters with its line end; one "-" fills it up to 25. The second "@" in
    // the stream opens another frame, which has no characters yet and must not be handed out.
    const QString corpo = QStringLiteral("E0012345 kg 0000000000\r\n").leftJustified(25, QLatin1Char('-'));
    EXPECT_EQ(streamFrames(balanca, {QStringLiteral("@") + corpo + QStringLiteral("@")}), QStringList{corpo});
}

TEST(ScaleDecoder, StreamFramesDoNotDependOnHowTheStreamIsSplit) {
    const QStringList expected{QStringLiteral("E012345 kg\r\n"), QStringLiteral("M054321 kg\r\n"),
                               QStringLiteral("E000000 kg\r\n")};
    // Between the frames lie noise, the letters "zz" and nothing at all, so the search for the
    // start character is tried in each of these situations.
    const QString stream = QStringLiteral("noise before the first frame\x02") + expected[0] +
                           QStringLiteral("zz\x02") + expected[1] + QStringLiteral("\x02") + expected[2];
    // Each way of splitting needs a decoder with an empty buffer, or characters left from one run
    // would shift the next.
    auto fresh = [] {
        TBalanca balanca;
        balanca.TamanhoBuffer = 12;
        balanca.CaracterInicioString = 2;
        return balanca;
    };

    TBalanca whole = fresh();
    // One chunk completes three frames at once; the second and third come out through the empty
    // calls in streamFrames.
    EXPECT_EQ(streamFrames(whole, {stream}), expected);

    TBalanca byteByByte = fresh();
    QStringList bytes;
    for (const QChar c : stream)
        bytes.append(QString(c));
    EXPECT_EQ(streamFrames(byteByByte, bytes), expected);

    // Both parts hold at least one character, so the cut falls once at each place inside the
    // stream, also right before and after a start character.
    for (qsizetype at = 1; at < stream.size(); ++at) {
        SCOPED_TRACE(testing::Message() << "split at " << at);
        TBalanca balanca = fresh();
        EXPECT_EQ(streamFrames(balanca, {stream.left(at), stream.mid(at)}), expected);
    }
}

TEST(ScaleDecoder, LongNoiseWithoutStartCharacterDoesNotHideTheNextFrame) {
    TBalanca balanca;
    balanca.TamanhoBuffer = 12;
    balanca.CaracterInicioString = 2;
    // A thousand characters without a start character must yield no frame, and must not be taken
    // as the beginning of the one that follows.
    EXPECT_TRUE(streamFrames(balanca, {QString(1000, QLatin1Char('#'))}).isEmpty());
    EXPECT_EQ(streamFrames(balanca, {QStringLiteral("\x02") + QStringLiteral("E012345 kg\r\n")}),
              QStringList{QStringLiteral("E012345 kg\r\n")});
}

// The serial path: the packet framer cuts the line into frames that keep their start and stop
// characters, and the decoder reads each of them.
struct SerialRun {
    // Both lists grow together, one entry per packet, so the same index refers to the same frame.
    QStringList frames;
    std::vector<Reading> readings;
};

SerialRun decodeThroughFramer(const std::vector<QByteArray>& chunks) {
    platform::serial::PacketFramer framer;
    framer.setStartString(QByteArrayLiteral("\x02"));
    framer.setStopString(QByteArrayLiteral("\r"));
    // The configured positions count STX as the first character; without the delimiters the status
    // and the weight would be looked for one place too far.
    framer.setIncludeDelimiters(true);
    TBalanca balanca;
    // One repeat is enough for stable, so a frame that is lost, doubled or cut differently changes
    // the flags as well as the list.
    counting(1).applyTo(balanca);
    SerialRun run;
    // The connection is direct, so the lambda runs inside feed() and the run is complete when the
    // last chunk has been passed.
    QObject::connect(&framer, &platform::serial::PacketFramer::packetReceived, [&](const QByteArray& packet) {
        // Latin-1 maps one byte to one character, which keeps the positions within the frame.
        const QString f = QString::fromLatin1(packet);
        run.frames.append(f);
        balanca.processarString(f);
        run.readings.push_back({balanca.Peso(), balanca.PesoEstavel(), balanca.StringProcessada});
    });
    for (const QByteArray& chunk : chunks)
        framer.feed(chunk);
    return run;
}

TEST(ScaleDecoder, SerialFramesSplitAtEveryByteReadTheSame) {
    // Two equal weights, one damaged, then "012,34" twice, which is 1.234 with three decimals.
    // This takes in a repeat, a kept weight and a restarted count, so the readings depend on the
    // order of the frames.
    const QStringList frames{frame("M", "012345"), frame("M", "012345"), frame("M", "0A1234"),
                             frame("M", "012,34"), frame("M", "012,34")};
    // The noise contains a CR before the first STX; a stop character without a start must not
    // produce a frame.
    QByteArray line = QByteArrayLiteral("garbage 99\r\n noise");
    for (const QString& f : frames)
        line += f.toLatin1();

    // The reference: the same frames given whole to a decoder with the same settings, without the
    // framer.
    TBalanca direct;
    counting(1).applyTo(direct);
    std::vector<Reading> expected;
    for (const QString& f : frames) {
        direct.processarString(f);
        expected.push_back({direct.Peso(), direct.PesoEstavel(), direct.StringProcessada});
    }

    auto check = [&](const SerialRun& run) {
        EXPECT_EQ(run.frames, frames);
        // Protects the indexing below. It leaves only this lambda, so the remaining splits are
        // still tried.
        ASSERT_EQ(run.readings.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i + 1);
            EXPECT_DOUBLE_EQ(run.readings[i].peso, expected[i].peso);
            EXPECT_EQ(run.readings[i].estavel, expected[i].estavel);
            EXPECT_EQ(run.readings[i].processada, expected[i].processada);
        }
    };

    check(decodeThroughFramer({line}));
    std::vector<QByteArray> bytes;
    for (const char c : line)
        bytes.push_back(QByteArray(1, c));
    {
        SCOPED_TRACE("byte by byte");
        check(decodeThroughFramer(bytes));
    }
    // Compares frames and readings for each cut within the line, including those inside the noise
    // and next to STX and CR.
    for (qsizetype at = 1; at < line.size(); ++at) {
        SCOPED_TRACE(testing::Message() << "split at " << at);
        check(decodeThroughFramer({line.left(at), line.mid(at)}));
    }
}

} // namespace

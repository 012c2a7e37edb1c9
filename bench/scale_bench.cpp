// Scale frames: how many frames a second each reader turns into the weights to show, and the generic
// decoder into a weight and a stability verdict. Frames come from the scale simulator's encoder, the
// weight changing every frame so that no reader takes a shortcut on a repeated line.

#include "bench.h"
#include "devices/scale_decoder.h"
#include "devices/scale_readers.h"
#include "scale_frames.h"

#include <QStringList>

namespace {

using tools::scale::Format;
using tools::scale::FrameLayout;

// Encodes all the frames in advance with the format's default layout, the same one scaleOf hands
// to the reader; the two must agree, or the reader would look for the weight at the wrong
// positions.
QStringList framesOf(Format format, int count) {
    const tools::scale::FrameEncoder encoder(format, FrameLayout::defaults(format));
    QStringList frames;
    // Weights climb in 5 g steps from 1.000 to 3.495 kg and start over every 500 frames: frame 499
    // carries 3.495 and frame 500 carries 1.000. Frames 0, 3, 6 and so on are encoded as unstable,
    // so both verdicts occur in the stream.
    for (int i = 0; i < count; ++i)
        frames << QString::fromLatin1(encoder.frame(1.0 + (i % 500) * 0.005, i % 3 != 0));
    return frames;
}

devices::TParametrizacaoPeriferico scaleOf(Format format) {
    const FrameLayout layout = FrameLayout::defaults(format);
    devices::TParametrizacaoPeriferico p;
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

} // namespace

int main() {
    // The rate divides this count by each run's time, so every timed loop must go through exactly
    // this many frames.
    constexpr int kFrames = 100000;
    // Each row pairs an encoder format with the reader that has to understand it.
    const struct {
        const char* figure;
        Format format;
        devices::BrandReader reader;
    } brands[] = {
        {"reader Lider: frames", Format::Lider, devices::BrandReader::Lider},
        {"reader Toledo: frames", Format::Toledo, devices::BrandReader::Toledo},
        {"reader LibraTek: frames", Format::LibraTek, devices::BrandReader::LibraTek},
        {"reader Digitron: frames", Format::Digitron, devices::BrandReader::Digitron},
    };
    for (const auto& brand : brands) {
        // Built outside the timed work, so that encoding does not count in the reader's figure.
        const QStringList frames = framesOf(brand.format, kFrames);
        const devices::TParametrizacaoPeriferico scale = scaleOf(brand.format);
        devices::ScaleReadingContext context{
            .pesagemAtiva = true, .productEntered = true, .productDetailsOpen = true, .limite_peso = 0.5};
        bench::rate(brand.figure, kFrames, [&] {
            // A new state for each run, carried from frame to frame within it, so no run starts
            // from what the previous one left.
            devices::ScaleReadingState state;
            for (const QString& frame : frames)
                devices::readBrand(brand.reader, frame, scale, context, state);
        });
    }

    const FrameLayout layout = FrameLayout::defaults(Format::Generic);
    const QStringList frames = framesOf(Format::Generic, kFrames);
    // The decoder is set up inside the timed work, once per 100000 frames, from the layout its
    // frames were encoded with.
    bench::rate("generic decoder: frames", kFrames, [&] {
        devices::TBalanca decoder;
        decoder.PosicaoCaracterEstabilizacao = static_cast<qint16>(layout.stablePos);
        decoder.CaracterPesoEstavel = QString(QLatin1Char(layout.stableChar));
        decoder.PosicaoInicioPeso = static_cast<qint16>(layout.weightPos);
        decoder.TamanhoPeso = static_cast<qint16>(layout.weightLen);
        decoder.CasasDecimaisPeso = static_cast<qint16>(layout.decimals);
        decoder.UtilizaEstabilizacaoBalanca = 1;
        for (const QString& frame : frames)
            decoder.processarString(frame);
    });
    return 0;
}

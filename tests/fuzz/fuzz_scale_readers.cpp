// The scale readers: the brand readers (Lider, Toledo, LibraTek, Digitron) with a scale record and what
// the screen knows from the first bytes, each piece one frame; the generic reader and the weight file on
// the numbers the pieces hold; and the readers' text helpers.

#include "devices/scale_readers.h"
#include "fuzz_input.h"

#include <cmath>

namespace {

using devices::ConfirmButton;
using devices::ScaleReading;

QString oneCharacter(std::uint8_t code) {
    return code ? QString(QChar(code)) : QString();
}

// A confirmation asked by a reader is one the operator could give: the button is enabled, and a brand or
// generic reader only asks with automatic weighing on, after clearing the new-weighing mark.
void checkReading(const ScaleReading& reading, const devices::ScaleReadingContext& context,
                  const devices::ScaleReadingState& state, bool weightFile) {
    if (reading.confirmAutomatically) {
        fuzz::require(reading.button == ConfirmButton::Enable, "automatic confirmation with the button on");
        if (!weightFile) {
            fuzz::require(context.automaticWeighing, "automatic confirmation only with automatic weighing");
            fuzz::require(!state.Nova_Pesagem, "one confirmation per load");
        }
    }
    if (reading.showWeights && std::isfinite(reading.weight)) {
        fuzz::require(!reading.grossText.isEmpty() && !reading.netText.isEmpty(), "weights shown as text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const auto reader = devices::BrandReader(in.between(0, 4));
    devices::TParametrizacaoPeriferico scale;
    scale.CaracterInicio = in.byte();
    scale.CaracterFim = in.byte();
    scale.CaracterEstab = oneCharacter(in.byte());
    scale.CaracterOsc = oneCharacter(in.byte());
    scale.PosicoesInicioEstab = in.between(-2, 40);
    scale.PosicoesInicioPeso = in.between(-2, 40);
    scale.TamanhoString = in.between(-2, 40);
    scale.NumeroDecimais = in.between(-4, 8);

    // The screen's values are weights of a plant: up to a few tonnes, in grams.
    devices::ScaleReadingContext context;
    context.pesagemAtiva = in.between(0, 7) != 0;
    context.productEntered = in.between(0, 7) != 0;
    context.productDetailsOpen = in.between(0, 7) != 0;
    context.limite_peso = in.between(0, 255) / 10.0;
    context.validaPesoMinimoMaximo = in.flag();
    context.p_tara = in.between(0, 255) / 100.0;
    context.taraAgregada = in.between(0, 255) / 100.0;
    context.vUtilizaEmbalagemPlastica = in.between(0, 1);
    context.automaticWeighing = in.flag();
    const bool originT = in.flag();

    // The weight texts for any double: never a hang or a crash, whatever the value.
    const double anyWeight = in.anyDouble();
    const QString shown = devices::formatWeight(anyWeight);
    const QString lider = devices::formatLiderWeight(anyWeight);
    if (std::isfinite(anyWeight) && std::abs(anyWeight) < 1e12) {
        const auto back = devices::realValue(shown);
        fuzz::require(back && std::abs(*back - anyWeight) <= 0.0005 + std::abs(anyWeight) * 1e-12,
                      "a weight text reads back as the weight");
        fuzz::require(devices::realValue(lider).has_value(), "a Lider weight text is a number");
    }

    devices::ScaleReadingState state;
    state.Nova_Pesagem = in.flag();
    if (in.flag())
        checkReading(devices::switchOnWeightFile(state), context, state, true);

    static const char* const models[] = {"LIDER", "toledo ", "LibraTek", "DIGITRON", "OUTRA"};
    double lastFileWeight = 0;
    while (!in.atEnd()) {
        const QString frame = in.latin1Piece();
        checkReading(devices::readBrand(reader, frame, scale, context, state), context, state, false);

        fuzz::require(devices::TestaReal(frame) == devices::realValue(frame).has_value(), "TestaReal agrees");
        if (const auto value = devices::realValue(frame)) {
            fuzz::require(std::isfinite(*value), "a real value is finite");
            checkReading(devices::readGenericWeight(*value, frame.size() % 2 == 0, context, state), context,
                         state, false);
        }

        if (frame.size() >= 2) {
            const QString value = devices::RetornaValor(frame.at(0), frame.at(1), frame.mid(2));
            fuzz::require(frame.mid(2).contains(value), "the value between delimiters is part of the text");
        }

        const QString model = QString::fromLatin1(models[frame.size() % 5]);
        fuzz::require(devices::brandReaderForModel(model) == devices::BrandReader((frame.size() % 5 + 1) % 5),
                      "the model names their readers");
        if (const auto weight = devices::weightFileValue(model, frame, originT, lastFileWeight)) {
            lastFileWeight = *weight;
            state.nPeso = *weight;
            checkReading(devices::readWeightFile(context, context.p_tara, state), context, state, true);
        }
    }
    return 0;
}

#pragma once

// The decisions of the station's scale readers without the screen: one frame of a brand scale (Lider,
// Toledo, LibraTek, Digitron), the generic decoder's weight, or the first line of the weight file goes in;
// the weights to show, the net weight to record and what becomes of the confirm button come out. The
// screen keeps a ScaleReadingState for as long as it lives, hands each reader what it knows of the product
// and tares at that moment, and applies the outcome (labels, lamp, button, automatic confirmation).
//
// One box on the scale yields one confirmation: a stable weight may be confirmed only while Nova_Pesagem
// is set, and the readers set it again only once the scale was unloaded (a reading at 0, or below the
// product's weight limit with limits enforced).

#include "devices/peripheral_parameters.h"

#include <QString>
#include <optional>

namespace devices {

// The screen's fields that outlive a frame, named as the screen names them.
struct ScaleReadingState {
    bool Nova_Pesagem = false;
    // 1 right after the weight-file switch was turned on, until the scale was seen at or below the
    // product's weight limit; meanwhile a heavier load counts as 0.
    double ligou = 0;
    double nPeso = 0; // weight-file mode
    double nPeso1 = 0;
    double nPeso2 = 0;
    double nPeso3 = 0;
    double npeso4 = 0;
    int contador = 0;  // ring position of the weight file
    int contador1 = 0; // ring position of the Lider reader
    int contador2 = 0; // ring position of the Toledo, LibraTek and Digitron readers
    int habilita_botao = 0;
    double Peso_Gravar = 0; // net weight the weigh-and-print command records
    // The part of the frame a reader works on. The Digitron reader keeps it when a frame has no
    // complete start and end, and so decodes the previous line again.
    QString Linha;
};

// What the screen knows when a frame arrives.
struct ScaleReadingContext {
    bool pesagemAtiva = true;
    bool productEntered = false;     // the product description (Label5) is neither empty nor "-"
    bool productDetailsOpen = false; // Q_DetalhesProduto is open
    double limite_peso = 0;
    bool validaPesoMinimoMaximo = false;
    double p_tara = 0;
    double taraAgregada = 0;
    double vUtilizaEmbalagemPlastica = 0;
    bool automaticWeighing = false; // "&Pesagem Automática" is ticked
};

enum class ConfirmButton { Unchanged, Enable, Disable };

// The outcome of one frame. Enable means: light LedConfirma and enable BitBtn3; Disable: put both out.
struct ScaleReading {
    bool showWeights = false; // show grossText and netText, then process pending window messages
    double weight = 0;        // the decoded weight, kilograms
    QString grossText;
    QString netText;
    ConfirmButton button = ConfirmButton::Unchanged;
    // Run ConfirmaPesagemAutomatica after applying the outcome. The brand and generic readers ask for it
    // only with automatic weighing on, and have already cleared Nova_Pesagem; the weight file asks on
    // every stable reading, since the confirmation checks automatic weighing itself.
    bool confirmAutomatically = false;
};

enum class BrandReader { None, Lider, Toledo, LibraTek, Digitron };

// The reader of a scale model (NOME_MODELO_BALANCA): trimmed and upper-cased, so "TOLEDO " is Toledo.
BrandReader brandReaderForModel(const QString& model);

// Whether the product description label names a product.
bool hasProductDescription(const QString& label);

// "###0.000" (every reader but Lider and the weight file's gross) and "#000.000" (Lider), with "." as the
// decimal separator the station forces.
QString formatWeight(double kg);
QString formatLiderWeight(double kg);

// The text's value as the station converts numbers ("." decimal separator, optional sign and exponent,
// surrounding blanks ignored); nullopt when it does not convert.
std::optional<double> realValue(const QString& text);
bool TestaReal(const QString& text);

// The last complete value between a start and an end character; empty when there is none. An end
// character before every start character is skipped with what precedes it.
QString RetornaValor(QChar start, QChar end, QString text);

ScaleReading readLider(const QString& frame, const TParametrizacaoPeriferico& scale,
                       const ScaleReadingContext& context, ScaleReadingState& state);
ScaleReading readToledo(const QString& frame, const TParametrizacaoPeriferico& scale,
                        const ScaleReadingContext& context, ScaleReadingState& state);
ScaleReading readLibraTek(const QString& frame, const TParametrizacaoPeriferico& scale,
                          const ScaleReadingContext& context, ScaleReadingState& state);
ScaleReading readDigitron(const QString& frame, const TParametrizacaoPeriferico& scale,
                          const ScaleReadingContext& context, ScaleReadingState& state);
ScaleReading readBrand(BrandReader reader, const QString& frame, const TParametrizacaoPeriferico& scale,
                       const ScaleReadingContext& context, ScaleReadingState& state);

// The generic reader's decision once the generic decoder gave its weight and stability.
ScaleReading readGenericWeight(double weight, bool stable, const ScaleReadingContext& context,
                               ScaleReadingState& state);

// The weight on the first line of the weight file: Toledo, characters 4 to 9 in hundredths of a kilogram
// (tenths on lines of origin "T"); Lider and Digitron, the first 8 characters; any other model keeps the
// last weight. nullopt when the text is no number (the screen then deletes the file, as on any error).
std::optional<double> weightFileValue(const QString& model, const QString& firstLine, bool originT,
                                      double lastWeight);

// One reading of the weight file (state.nPeso already holds it). `tareShown` is the tare of lblTara.
// Readings count as stable when the first and the third of the last three are equal and above 0, and so is
// the reading of now: an empty scale is never a stable weight.
ScaleReading readWeightFile(const ScaleReadingContext& context, double tareShown, ScaleReadingState& state);

// The weight-file switch turned on (Liga): the ring restarts and the button is disabled.
ScaleReading switchOnWeightFile(ScaleReadingState& state);

} // namespace devices

/*
 * Turns one scale frame, an already decoded weight or a weight-file reading into a ScaleReading,
 * and carries what must survive between frames in ScaleReadingState. A brand reader cuts its line
 * out of the frame, converts the weight field with realValue, lets show() fill in the texts and
 * the net weight, re-arms Nova_Pesagem when the scale is unloaded, and then compares recent
 * readings to choose between enable() and disable(). The nPeso slots are shared by the brand
 * readers and the weight file, while the three rings that fill them keep separate counters.
 */
#include "devices/scale_readers.h"

#include <QRegularExpression>
#include <cmath>

namespace devices {

namespace {

// The frame characters are counted from 1 as the peripheral record gives them; these two keep that
// counting so that each reader reads as its rule.
QString copyAt(const QString& text, qsizetype position, qsizetype count) {
    // A position before the text moves to 1 without shortening the count: copyAt("ABCDE", 0, 3) is
    // "ABC", as is copyAt("ABCDE", 1, 3).
    if (position < 1)
        position = 1;
    // The count must be checked here, because mid() takes a length of -1 as "up to the end";
    // readToledo computes exactly that when the end character directly follows the start.
    if (count <= 0 || position > text.size())
        return {};
    return text.mid(position - 1, count);
}

// 0 when absent, and for an empty needle (a frame character the record leaves blank).
qsizetype positionOf(const QString& needle, const QString& text) {
    // indexOf finds an empty needle at index 0, which would otherwise be reported as a match at
    // position 1.
    if (needle.isEmpty())
        return 0;
    return text.indexOf(needle) + 1;
}

// A code of 0 or less means the record names no character; the empty string then makes positionOf
// report it as absent.
QString characterOf(qint32 code) {
    return code > 0 ? QString(QChar(char16_t(code))) : QString();
}

// Places the decimal point a scale leaves out: 1250 with 2 decimals is 12.5.
double scaled(double value, int decimals) {
    return value / std::pow(10.0, decimals);
}

// Shows the weight and sets the net weight to record.
void show(ScaleReading& reading, double w, const ScaleReadingContext& context, ScaleReadingState& state,
          bool liderFormat = false) {
    // With w = 10, p_tara = 0.5 and taraAgregada = 0.3 the net is 9.5, and the gross is 9.8 with
    // plastic packaging or 10 without. Peso_Gravar follows each weight shown, stable or not, so it
    // belongs to the last one displayed.
    const double net = w - context.p_tara;
    const double gross =
        context.vUtilizaEmbalagemPlastica == 1 ? w - context.p_tara + context.taraAgregada : w;
    state.Peso_Gravar = net;
    reading.showWeights = true;
    reading.weight = w;
    reading.grossText = liderFormat ? formatLiderWeight(gross) : formatWeight(gross);
    reading.netText = liderFormat ? formatLiderWeight(net) : formatWeight(net);
}

void enable(ScaleReading& reading, const ScaleReadingContext& context, ScaleReadingState& state) {
    reading.button = ConfirmButton::Enable;
    // The flag is cleared together with the request, so the next equal frame of the same load
    // finds Nova_Pesagem false and asks for no second confirmation. Without automatic weighing the
    // flag stays set here.
    if (context.automaticWeighing) {
        state.Nova_Pesagem = false;
        reading.confirmAutomatically = true;
    }
}

void disable(ScaleReading& reading) {
    reading.button = ConfirmButton::Disable;
    reading.confirmAutomatically = false;
}

// With a limit of 0.5 enforced, 0.4 counts as unloaded and 0.5 does not. With limits off only
// exactly 0 does, so a small residue or a negative reading will not re-arm.
bool unloaded(double w, const ScaleReadingContext& context) {
    return w == 0 || (w < context.limite_peso && context.validaPesoMinimoMaximo);
}

void rearmWhenUnloaded(double w, const ScaleReadingContext& context, ScaleReadingState& state) {
    if (!state.Nova_Pesagem && unloaded(w, context))
        state.Nova_Pesagem = true;
}

// The unloaded scale of the Toledo, LibraTek and Digitron readers: armed again, their ring of two
// restarted with readings that cannot agree.
void restartRingOfTwo(double w, const ScaleReadingContext& context, ScaleReadingState& state) {
    if (!unloaded(w, context))
        return;
    state.Nova_Pesagem = true;
    state.contador2 = 0;
    state.nPeso1 = 1;
    state.nPeso2 = 2;
    state.nPeso3 = 3;
}

// Two equal readings in a row are stable; a net weight of 1 kg or less never is while limits are enforced.
void ringOfTwo(ScaleReading& reading, double w, const ScaleReadingContext& context,
               ScaleReadingState& state) {
    // The counter alternates between the two slots, so they hold the last two readings. After a
    // restart (slots 1 and 2) a first 12.5 gives 12.5 and 2, which disables; a second gives 12.5
    // twice, which enables.
    state.contador2 += 1;
    if (state.contador2 == 1) {
        state.nPeso1 = w;
    } else {
        state.nPeso2 = w;
        state.contador2 = 0;
    }
    const double net = w - context.p_tara;
    if (state.Nova_Pesagem && !(net <= 1 && context.validaPesoMinimoMaximo) && state.nPeso1 > 0 &&
        state.nPeso1 == state.nPeso2)
        enable(reading, context, state);
    else
        disable(reading);
}

// Zeros are equal to each other but fail the nPeso1 > 0 test, so two new readings are needed
// again. contador2 is left alone; the pair fills up from either slot.
void forgetProduct(ScaleReadingState& state) {
    state.nPeso1 = 0;
    state.nPeso2 = 0;
    state.nPeso3 = 0;
}

// Whether a Toledo, LibraTek or Digitron frame is read at all: only while weighing is on, and only with
// a product entered; without one the ring of readings is forgotten.
bool readsWithProduct(const ScaleReadingContext& context, ScaleReadingState& state) {
    if (!context.pesagemAtiva)
        return false;
    if (!context.productEntered) {
        forgetProduct(state);
        return false;
    }
    return true;
}

// Where the first start and the first end character sit in a frame (from 1; 0 when absent). Each reader
// cuts its line from these in its own way.
struct Delimiters {
    qsizetype start = 0;
    qsizetype end = 0;
};
// Both searches start at the head of the frame, so an end character left over from an earlier
// frame gives end < start. The readers therefore cut a line only if end > start, which an absent
// end (0) never satisfies.
Delimiters delimitersOf(const QString& frame, const TParametrizacaoPeriferico& scale) {
    return {positionOf(characterOf(scale.CaracterInicio), frame),
            positionOf(characterOf(scale.CaracterFim), frame)};
}

} // namespace

// The whole name must match: a model with anything after the brand, such as "TOLEDO X", gets None.
BrandReader brandReaderForModel(const QString& model) {
    const QString key = model.trimmed().toUpper();
    if (key == QLatin1String("LIDER"))
        return BrandReader::Lider;
    if (key == QLatin1String("TOLEDO"))
        return BrandReader::Toledo;
    if (key == QLatin1String("LIBRATEK"))
        return BrandReader::LibraTek;
    if (key == QLatin1String("DIGITRON"))
        return BrandReader::Digitron;
    return BrandReader::None;
}

bool hasProductDescription(const QString& label) {
    return !label.isEmpty() && label != QLatin1String("-");
}

QString formatWeight(double kg) {
    return QString::number(kg, 'f', 3);
}

QString formatLiderWeight(double kg) {
    // A weight that is no finite number has no point to pad up to.
    if (!std::isfinite(kg))
        return formatWeight(kg);
    // The sign is added after padding so that it does not count as a digit: -1.5 becomes
    // "001.500", then "-001.500". A value that rounds to zero, such as -0.0001, stays "000.000"
    // without a sign.
    QString text = QString::number(std::abs(kg), 'f', 3);
    // At least three integer digits: "012.345".
    while (text.indexOf(u'.') < 3)
        text.prepend(u'0');
    if (kg < 0 && text != QLatin1String("000.000"))
        text.prepend(u'-');
    return text;
}

std::optional<double> realValue(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool TestaReal(const QString& text) {
    return realValue(text).has_value();
}

QString RetornaValor(QChar start, QChar end, QString text) {
    QString value;
    // Each pass removes at least one character or returns, so the loop ends. With < and > as
    // delimiters, "<12><34>" yields "12", then "34", and returns "34"; an unfinished tail as in
    // "<12><3" leaves "12" standing. If start and end are the same character, b equals a and no
    // value is ever taken.
    for (;;) {
        const qsizetype a = text.indexOf(start) + 1;
        const qsizetype b = text.indexOf(end) + 1;
        if (a > 0 && b > a) {
            value = text.mid(a, b - a - 1);
            text.remove(0, b);
        } else if (b > 0 && b <= a) {
            text.remove(0, b);
        } else {
            return value;
        }
    }
}

// Needs four equal readings in the ring before it enables the button. The weight is shown and
// Nova_Pesagem re-armed before the stability decision, so an oscillating frame still updates the
// display and Peso_Gravar.
ScaleReading readLider(const QString& frame, const TParametrizacaoPeriferico& scale,
                       const ScaleReadingContext& context, ScaleReadingState& state) {
    ScaleReading reading;
    if (!context.pesagemAtiva)
        return reading;
    state.Linha = frame;
    const QString value =
        RetornaValor(QChar(char16_t(scale.CaracterInicio)), QChar(char16_t(scale.CaracterFim)), state.Linha);
    // The last character of the value is the status and the rest is the weight: "012.345X" splits
    // into "X" and 12.345.
    const QString status = value.right(1);
    const QString weightText = value.left(value.size() - 1);
    state.Linha.clear();
    if (weightText.isEmpty())
        return reading;
    const auto converted = realValue(weightText);
    if (!converted)
        return reading;
    double w = *converted;
    show(reading, w, context, state, true);
    rearmWhenUnloaded(w, context, state);

    // Returns before the ring is touched, so the slots and contador1 keep their values across such
    // frames.
    if (!context.productDetailsOpen || status == scale.CaracterOsc) {
        disable(reading);
        return reading;
    }
    // Only the ring sees the 0: the weight was already shown. With a limit of 2, a load of 10
    // counts as 0 until a reading of 2 or less clears ligou.
    if (state.ligou == 1) {
        if (context.limite_peso >= w)
            state.ligou = 0;
        else
            w = 0;
    }
    if (context.limite_peso > w && context.validaPesoMinimoMaximo) {
        // Four different values restart the ring, so readings of the previous load cannot complete
        // the next one. Three readings of 12.345 then leave 4 in the last slot, and the fourth
        // makes all of them equal.
        disable(reading);
        state.habilita_botao = 0;
        state.contador1 = 0;
        state.nPeso1 = 1;
        state.nPeso2 = 2;
        state.nPeso3 = 3;
        state.npeso4 = 4;
        return reading;
    }
    state.contador1 += 1;
    switch (state.contador1) {
    case 1:
        state.nPeso1 = w;
        break;
    case 2:
        state.nPeso2 = w;
        break;
    case 3:
        state.nPeso3 = w;
        break;
    default:
        state.npeso4 = w;
        state.contador1 = 0;
        break;
    }
    // Exact comparison of doubles works because equal weight texts convert to identical values.
    if (state.Nova_Pesagem && state.nPeso1 > 0 && state.nPeso1 == state.nPeso2 &&
        state.nPeso2 == state.nPeso3 && state.nPeso3 == state.npeso4)
        enable(reading, context, state);
    else
        disable(reading);
    return reading;
}

ScaleReading readToledo(const QString& frame, const TParametrizacaoPeriferico& scale,
                        const ScaleReadingContext& context, ScaleReadingState& state) {
    ScaleReading reading;
    if (!readsWithProduct(context, state))
        return reading;
    // The start character and the one after it are not part of the line.
    const Delimiters at = delimitersOf(frame, scale);
    // With the start at 1 and the end at 12 the line is characters 3 to 11 of the frame.
    state.Linha = at.end > at.start ? copyAt(frame, at.start + 2, at.end - at.start - 2) : QString();

    // The weight begins two places after the status character, leaving one character between them:
    // a marker at 1 puts the field at 3 to 8, and "001250" with 2 decimals is 12.5.
    if (const qsizetype q = positionOf(scale.CaracterOsc, state.Linha); q > 0) {
        disable(reading);
        if (const auto v = realValue(copyAt(state.Linha, q + 2, 6))) {
            const double w = scaled(*v, scale.NumeroDecimais);
            show(reading, w, context, state);
            rearmWhenUnloaded(w, context, state);
        }
    }

    // Runs after the oscillation step, so in a line holding both characters a positive stable
    // weight decides the button. A weight of 0 is shown but leaves the button as it was.
    if (const qsizetype s = positionOf(scale.CaracterEstab, state.Linha); !state.Linha.isEmpty() && s > 0) {
        const QString sv = copyAt(state.Linha, s + 2, 6);
        // A field that does not convert is a frame that does not parse: ignored.
        if (const auto v = realValue(sv)) {
            const double w = scaled(*v, scale.NumeroDecimais);
            restartRingOfTwo(w, context, state);
            // A field cut off by the end of the line may still convert to a number, but only a
            // full six characters are shown or put in the ring.
            if (sv.size() == 6) {
                show(reading, w, context, state);
                if (w > 0)
                    ringOfTwo(reading, w, context, state);
            }
        }
    }
    state.Linha.clear();
    return reading;
}

ScaleReading readLibraTek(const QString& frame, const TParametrizacaoPeriferico& scale,
                          const ScaleReadingContext& context, ScaleReadingState& state) {
    ScaleReading reading;
    if (!readsWithProduct(context, state))
        return reading;
    // With the start character first in the packet, this is exactly the text between start and end.
    const Delimiters at = delimitersOf(frame, scale);
    // With the start at 1 and the end at 27 this copies characters 2 to 26, the 25 that the length
    // check below requires.
    state.Linha = at.end > at.start ? copyAt(frame, at.start + 1, at.end - 2) : QString();

    if (state.Linha.size() == 25 && positionOf(scale.CaracterEstab, state.Linha) > 0) {
        // The weight is the last seven characters of the line. It is not passed through scaled(),
        // so any decimals must be in the text itself.
        const QString v = copyAt(state.Linha, 19, 7);
        if (const auto value = realValue(v)) {
            const double w = *value;
            restartRingOfTwo(w, context, state);
            if (v.size() == 7) {
                show(reading, w, context, state);
                if (w <= 0)
                    disable(reading);
                else
                    ringOfTwo(reading, w, context, state);
            }
        }
    }
    state.Linha.clear();
    return reading;
}

ScaleReading readDigitron(const QString& frame, const TParametrizacaoPeriferico& scale,
                          const ScaleReadingContext& context, ScaleReadingState& state) {
    ScaleReading reading;
    if (!readsWithProduct(context, state))
        return reading;
    // The start character stays in the line, so the record's positions count from it.
    const Delimiters at = delimitersOf(frame, scale);
    // With the start at 1 and the end at 12 the line is characters 1 to 11. There is no else
    // branch: Linha is meant to survive, and for the same reason it is not cleared at the end.
    if (at.end > at.start)
        state.Linha = copyAt(frame, at.start, at.end - 1);

    const QString status = copyAt(state.Linha, scale.PosicoesInicioEstab, 1);
    if (status != scale.CaracterEstab) {
        disable(reading);
        const QString v = SomenteDigitos(copyAt(state.Linha, scale.PosicoesInicioPeso, scale.TamanhoString));
        if (const auto value = realValue(v)) {
            const double w = scaled(*value, scale.NumeroDecimais);
            show(reading, w, context, state);
            rearmWhenUnloaded(w, context, state);
        }
    }

    // This looks for the character anywhere in the line, whereas the step above tests one
    // position. Both steps can run for one frame, and what this one sets then replaces the earlier
    // result.
    if (!state.Linha.isEmpty() && positionOf(scale.CaracterEstab, state.Linha) > 0) {
        const QString sv = copyAt(state.Linha, scale.PosicoesInicioPeso, scale.TamanhoString);
        const QString d = SomenteDigitos(sv);
        if (const auto value = realValue(d)) {
            const double w = scaled(*value, scale.NumeroDecimais);
            restartRingOfTwo(w, context, state);
            // The length is tested on the field as cut from the line, not on what SomenteDigitos
            // returned.
            if (sv.size() == scale.TamanhoString) {
                show(reading, w, context, state);
                if (w > 0)
                    ringOfTwo(reading, w, context, state);
            }
        }
    }
    return reading;
}

ScaleReading readBrand(BrandReader reader, const QString& frame, const TParametrizacaoPeriferico& scale,
                       const ScaleReadingContext& context, ScaleReadingState& state) {
    switch (reader) {
    case BrandReader::Lider:
        return readLider(frame, scale, context, state);
    case BrandReader::Toledo:
        return readToledo(frame, scale, context, state);
    case BrandReader::LibraTek:
        return readLibraTek(frame, scale, context, state);
    case BrandReader::Digitron:
        return readDigitron(frame, scale, context, state);
    case BrandReader::None:
        // A model without a brand reader gets a default reading: nothing shown, button unchanged,
        // state untouched.
        break;
    }
    return {};
}

ScaleReading readGenericWeight(double weight, bool stable, const ScaleReadingContext& context,
                               ScaleReadingState& state) {
    ScaleReading reading;
    if (!context.pesagemAtiva)
        return reading;
    show(reading, weight, context, state);
    // The decoder has already judged stability, so no ring is used and one stable frame can enable
    // the button. A stable weight of 0 or less is shown but leaves the button alone; re-arming
    // belongs to the unstable path below.
    if (stable) {
        if (weight <= 0)
            return reading;
        const double net = weight - context.p_tara;
        if (state.Nova_Pesagem && !(net <= 0 && context.validaPesoMinimoMaximo))
            enable(reading, context, state);
        else
            disable(reading);
        return reading;
    }
    disable(reading);
    // Unlike the brand readers, any unstable reading at or below the limit re-arms, limits enforced or not.
    if (!state.Nova_Pesagem && (weight == 0 || !context.productDetailsOpen || context.limite_peso >= weight))
        state.Nova_Pesagem = true;
    return reading;
}

std::optional<double> weightFileValue(const QString& model, const QString& firstLine, bool originT,
                                      double lastWeight) {
    switch (brandReaderForModel(model)) {
    case BrandReader::Toledo:
        // "001250" in characters 4 to 9 gives 12.5, or 125 for a line of origin "T".
        if (const auto v = realValue(copyAt(firstLine, 4, 6)))
            return *v / (originT ? 10 : 100);
        return std::nullopt;
    case BrandReader::Lider:
    case BrandReader::Digitron:
        return realValue(copyAt(firstLine, 1, 8));
    case BrandReader::LibraTek:
    case BrandReader::None:
        break;
    }
    return lastWeight;
}

// Unlike readLider, the ligou step overwrites state.nPeso itself, so a load present at switch-on
// is also displayed and recorded as 0 until the scale reads at or below the limit.
ScaleReading readWeightFile(const ScaleReadingContext& context, double tareShown, ScaleReadingState& state) {
    ScaleReading reading;
    if (context.productDetailsOpen) {
        if (state.ligou == 1) {
            if (context.limite_peso >= state.nPeso)
                state.ligou = 0;
            else
                state.nPeso = 0;
        }
        if (context.limite_peso > state.nPeso && context.validaPesoMinimoMaximo) {
            state.contador = 0;
            state.nPeso1 = 1;
            state.nPeso2 = 2;
            state.nPeso3 = 3;
        } else {
            // After a restart (slots 1, 2, 3), readings of 12 give 12-2-3, 12-12-3 and 12-12-12;
            // the third is the first to enable the button.
            state.contador += 1;
            if (state.contador == 1) {
                state.nPeso1 = state.nPeso;
            } else if (state.contador == 2) {
                state.nPeso2 = state.nPeso;
            } else {
                state.nPeso3 = state.nPeso;
                state.contador = 0;
            }
        }
    }
    // At 0 or below, the net is just the negative tare: with a tare of 0.5 it reads -0.500.
    const double net = state.nPeso > 0 ? state.nPeso - tareShown : 0 - tareShown;
    state.Peso_Gravar = net;
    reading.showWeights = true;
    reading.weight = state.nPeso;
    reading.grossText = formatWeight(state.nPeso);
    reading.netText = formatWeight(net);
    // An empty scale reads 0 again and again: like the brand readers, a reading of 0 (or less) is never
    // stable, neither the one of now nor the ones compared.
    if (state.nPeso > 0 && state.nPeso1 > 0 && state.nPeso1 == state.nPeso3) {
        // Nova_Pesagem is neither tested nor cleared here, so this path does not limit
        // confirmations to one per load by itself.
        reading.button = ConfirmButton::Enable;
        reading.confirmAutomatically = true;
        state.habilita_botao = 1;
    } else {
        reading.button = ConfirmButton::Disable;
        state.habilita_botao = 0;
    }
    return reading;
}

ScaleReading switchOnWeightFile(ScaleReadingState& state) {
    // Makes a load already on the scale count as 0 until it is taken off. The brand readers'
    // counters contador1 and contador2 are not reset, although they share the slots restarted
    // here.
    state.ligou = 1;
    state.contador = 0;
    state.nPeso1 = 1;
    state.nPeso2 = 2;
    state.nPeso3 = 3;
    state.habilita_botao = 0;
    ScaleReading reading;
    reading.button = ConfirmButton::Disable;
    return reading;
}

} // namespace devices

#pragma once

// The station's tare and standard weight arithmetic, without the screen: the total tare of a box from its
// packaging, the carcass trolley and hook rack and the industrial container with its rods; the weights the
// standard weight shows; and the tolerance of the variable standard weight.
//
// Rounding. Every weight here is a whole number of thousandths of a kilogram (grams). A weight read from
// the database or a field becomes thousandths once, on the way in (toThousandths: half away from zero,
// after the value is first taken to the nearest billionth, so that 2.675 held by a double as
// 2.67499999... still rounds as the decimal it stands for; beyond a billion kilograms it is clamped). From
// there every sum and difference is exact, so a net weight shown is always exactly the gross shown (or the
// standard weight) minus the tare shown, and the texts are written from the integers, never from a rounded
// double.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace station::tares {

using Thousandths = qint64;

Thousandths toThousandths(double kg);
// The nearest double, as the screen's fields and the readers keep weights.
double toKg(Thousandths weight);

// "###0.000" (and "0.000", the same for these values): "-0.650", "1234.500".
QString formatWeight(Thousandths weight);
// "###,###,###,##0.000" with the station's separators: "1,234.500".
QString formatGroupedWeight(Thousandths weight);

// One row of Q_Tara.
struct PackagingTare {
    bool utilizaEmbalagemPlastica = false;
    Thousandths pesoEmbalagemPlastica = 0;
    Thousandths pesoEmbalagem = 0;    // the outer packaging (the order item's tare when set)
    Thousandths taraEmbalagemPrg = 0; // the order item's packaging tare plus its order tare
    Thousandths taraEmbalagem = 0;
    Thousandths taraTotal = 0; // packaging tare of a box with the pieces given
};

// The trolley and hook rack of a carcass product: the station parameter's, replaced by the product's
// when that is above 0; the hook rack only for products that use one.
struct CarcassTare {
    bool carcaca = false; // tipo_classificacao "CCO"
    Thousandths parametroCarretilha = 0;
    Thousandths produtoCarretilha = 0;
    bool utilizaGancheira = false;
    Thousandths parametroGancheira = 0;
    Thousandths produtoGancheira = 0;
};

// The industrial container and its rods weighed with the box.
struct ContainerTare {
    Thousandths recipiente = 0; // the container's weight
    Thousandths varas = 0;      // rods times the tare of one rod
    Thousandths total() const { return recipiente + varas; }
};

// More rods than this are no count anyone typed on purpose; the rods field refuses them.
inline constexpr qint64 kMaxRods = 9999;

// Rods outside 0..kMaxRods count as none.
ContainerTare containerTare(Thousandths containerWeight, qint64 rods, Thousandths rodTare);

// The parts of the total tare, as the screen's fields keep them.
struct TotalTare {
    Thousandths pesoEmbalagemExterna = 0;
    Thousandths taraEmbalagem = 0;
    Thousandths pesoEmbalagemAgregado = 0; // the plastic packaging weight, with plastic packaging
    Thousandths taraAgregada = 0;          // the outer packaging added back to the gross shown
    Thousandths pesoCarretilha = 0;
    Thousandths pesoGancheira = 0;
    Thousandths total = 0; // p_tara
    bool negative() const { return total < 0; }
};

// The total tare. Without packaging (no product details) only the trolley, hook rack and container count.
// With plastic packaging the tare holds the plastic packaging in place of the outer one. The packaging
// base is tara_embalagem_prg when it is above 0, else TARA_TOTAL.
TotalTare totalTare(const std::optional<PackagingTare>& packaging, const CarcassTare& carcass,
                    const ContainerTare& container);

// Gross and net as the screen shows them; net is what the label records.
struct ShownWeights {
    Thousandths gross = 0;
    Thousandths net = 0;
};

// A scale reading: net = reading - tare; gross = the reading, or with plastic packaging
// reading - tare + taraAgregada.
ShownWeights weightsOfReading(Thousandths reading, const TotalTare& tare, bool plastic);

// The standard weight proposed for a registered net weight: the standard weight field and the gross shown
// are net + tare, the net shown is the registered net weight (with or without plastic packaging).
ShownWeights proposedStandardWeight(Thousandths registeredNet, Thousandths tare);

// A standard weight typed or confirmed: net = value - tare; gross = the value, or with plastic packaging
// value - pesoEmbalagemAgregado + taraAgregada.
ShownWeights enteredStandardWeight(Thousandths value, const TotalTare& tare, bool plastic);

// The net weights a variable standard weight accepts: the registered net weight less the lower
// variation up to it plus the upper variation, both ends included.
struct ToleranceRange {
    Thousandths min = 0;
    Thousandths max = 0;
    bool contains(Thousandths net) const { return net >= min && net <= max; }
};
ToleranceRange toleranceRange(Thousandths pesoLiquido, Thousandths variacaoMinimo,
                              Thousandths variacaoMaximo);

// "Peso Líquido Inválido\rDeve estar entre 19.500 Kg e 21.000 Kg !"
QString toleranceRefusal(const ToleranceRange& range);

} // namespace station::tares

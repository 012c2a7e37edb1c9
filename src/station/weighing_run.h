#pragma once

// One run of the weigh-and-print command (station/weigh_and_print.h) with its checks, in their fixed
// order, each refusal with its message and the product field focused: the product and its order item as
// they are now, the internal labels and slaughter lots the product asks for, the order item and the
// order, the print date, the net weight, the pre-label and the variable standard weight; then the box's
// label job, or the copies of a multiple-label run. The finish that re-arms the weighing is the
// command's.

#include <QString>
#include <QVariant>

namespace station {

class PrintPreparation;
class EnteredProduct;
class ScaleConnection;
class TF_ImpressaoEtiquetas;
class WeighAndPrint;

class WeighingRun {
public:
    // How a run ended.
    enum class Outcome {
        completed, // the checks ran to their end (the box may still have been refused by one of them)
        refused,   // a refusal or the silent abort ended it early
    };

    WeighingRun(WeighAndPrint& command, TF_ImpressaoEtiquetas& station);

    Outcome run();

private:
    // The station's scale connection (its readings, switch and buffers).
    ScaleConnection& scale() const;
    // The confirm button while the slaughter lots wait for their confirmation is disabled; false when
    // there is nothing to weigh (the button disabled or no product entered).
    bool ready();
    // The order item and the product details as they are now.
    void reopenOrderAndProduct();
    // The internal labels and slaughter lots the product asks for, the order item still open and a
    // valid order; false when one refused.
    bool checkProductAndOrder();
    // The weighing passed the checks so far: the confirm button disabled, the shelf and the print date
    // checked.
    void acceptWeighing();
    // The print date against the company's day limit; a limit that is not set ends the run (silent
    // abort).
    void checkPrintDate();
    // The print date, pieces, net weight and tare taken from the screen, then the pre-label and the
    // variable standard weight; false when the net weight or the pre-label refused.
    bool takeWeighing();
    // The weighing confirmed: the pieces' exit, the serial readings cleared so the same load is not
    // printed twice, the confirm button kept on a Tendal line.
    void confirmWeighing();
    // The multiple-label quantity dialog prints the copies of this weighing.
    void printCopies();
    // The box's label job, with a full pallet closed first; then the scale made ready for the next box.
    void print();
    // Whether the box was printed or not: the lot for the next box, and after a portioned-product
    // barcode the product entry starts over.
    void afterLabel();

    // A refusal: the message with the error sound, the product field focused when it can be.
    void refuse(const QString& texto, int tamanho, bool invalida = true);
    bool itemCompleted() const;

    WeighAndPrint& command_;
    TF_ImpressaoEtiquetas& s_;
    EnteredProduct& product_;
    PrintPreparation& preparation_;
};

} // namespace station

#pragma once

// One confirmation of the product in the product field (the product entry's Edit2Exit): the checks in
// their fixed order, each refusal with its message, then the product details, pieces, lot and weights of
// the product on the screen. The product entry creates one per confirmation that gets past its guard and
// runs it; an order search that confirms the product itself (a GTIN's product, found inside this run)
// ends this run.

#include "product_codes.h"

#include <QString>
#include <optional>

namespace platform::db {
class Field;
}

namespace station {

class OrderSelection;
class ProductEntry;
class EnteredProduct;
class TF_ImpressaoEtiquetas;

class ProductConfirmation {
public:
    // `confirmation`: the entry's count of confirmations when this one started.
    ProductConfirmation(ProductEntry& entry, TF_ImpressaoEtiquetas& station, int confirmation);

    void run();

private:
    // A label, a QR payload or a portioned barcode put into the field whole is the product it names;
    // false when the portioned barcode does not read (refused).
    bool readWholeCode();
    // The product code of the field, and what the order search remembered before it.
    void takeFieldProduct();
    bool noProduct() const;
    // An empty field (or "0"): no description, no pieces, no balance, no standard weight.
    void clearProduct();
    // The checks and details of a product in the field; false when a refusal or an inner confirmation
    // ended the run.
    bool confirmProduct();
    // The labels read belong to the product they were read for: another product drops them when the
    // operator agrees; false when the operator keeps them (the field gets its product back).
    bool keepLabelsOfProduct();
    // The running order of the product; false without one.
    bool findRunningOrder();
    // The products of the process refreshed and the GTIN read last kept.
    void refreshAfterOrder();
    // Another product, order item, GTIN or label than the one confirmed last.
    bool isNewProduct() const;
    // The product confirmed anew: containers, registration, details on its order item, description,
    // pieces, lot and weight limits; false when a refusal or an inner confirmation ended the run.
    bool loadNewProduct();
    void prepareContainersAndScale();
    void takePortionedLabel();
    // The product has a GTIN and is not blocked; false with the refusal told.
    bool checkRegistration();
    // The details of the product on the order item chosen; false when an inner confirmation ended the
    // run.
    bool openDetailsOnOrderItem();
    // A workstation without serial devices needs a product with a standard weight.
    void checkWorkstationWithoutSerial();
    // The details on the screen: packaging, description, pieces, lot, weight limits, internal labels.
    void showProductDetails();
    // The product is not on the order: another order is offered; false when an inner confirmation ended
    // the run.
    bool offerAnotherOrder();
    // Tare, standard weight, the destination's piece control and slaughter date, the print date's
    // rights; a portioned barcode confirms the weighing at once when automatic.
    void afterProductLookedAt();
    // Whatever was entered: the slaughter lots focused, the Prix scale's wait, the order selector kept
    // on the order found, the pallet of the item.
    void finish();

    // The order search confirmed the product it found itself.
    bool confirmedInside() const;
    void resetArea(bool clearOrder);
    void refuse(const QString& texto);
    platform::db::Field column(const char* name) const;
    OrderSelection& orders() const;

    ProductEntry& e_;
    TF_ImpressaoEtiquetas& s_;
    EnteredProduct& product_;
    const int confirmation_;
    std::optional<PortionedLabel> porcionado_;
    QString produtoAnterior_;
    QString itemAnterior_;
    bool etiquetaLida_ = false;
    QString origemLinha_;
    bool detalhes_ = false;
};

} // namespace station

/*
 * Makes the record a child of its station, so Qt deletes it together with the screen.
 */
#include "entered_product.h"

#include "station_form.h"
#include "station_part.h"

namespace station {

EnteredProduct::EnteredProduct(TF_ImpressaoEtiquetas& station)
    : QObject(&station) {
    namePart(*this);
}

EnteredProduct& EnteredProduct::of(const TF_ImpressaoEtiquetas& station) {
    return partOf<EnteredProduct>(station);
}

} // namespace station

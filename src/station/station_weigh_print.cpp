#include "station_form.h"

namespace station {

void TF_ImpressaoEtiquetas::pesaEImprime(QObject*) {}

} // namespace station

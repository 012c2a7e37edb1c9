/*
 * Gives the form's label-printing members bodies that do nothing: printing reports false and both
 * layout lookups return 0.
 */
#include "station_form.h"

namespace station {

void TF_ImpressaoEtiquetas::ImprimeEtiqueta(int, const QString&, QString&, bool) {}

bool TF_ImpressaoEtiquetas::ImprimirEtiqueta(const QString&) {
    return false;
}

double TF_ImpressaoEtiquetas::buscaLayoutImpressaoPrincipal() {
    return 0;
}

double TF_ImpressaoEtiquetas::buscaLayoutImpressaoSecundario() {
    return 0;
}

} // namespace station

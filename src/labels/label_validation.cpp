#include "label_validation.h"

namespace labels {

// The checks come with the weigh-and-print command; until then every label passes.
void validarEtiqueta(LabelJobContext&) {}

} // namespace labels

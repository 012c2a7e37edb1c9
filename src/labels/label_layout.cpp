#include "label_layout.h"

namespace labels {

bool imprimirLayout(LabelJobContext& job, bool) {
    job.etiquetaImpressa = false;
    return false;
}

} // namespace labels

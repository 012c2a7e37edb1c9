#include "box_record.h"

namespace labels {

RecordOutcome recordLabel(LabelJobContext&) {
    return RecordOutcome::recorded;
}
void gerarLoteEntrada(LabelJobContext&) {}
void gravarLotesAbate(LabelJobContext&) {}
bool alocarPrateleira(LabelJobContext&) {
    return true;
}
void desfazerEtiqueta(LabelJobContext&, const QString&) {}
void marcarRegistroAbate(LabelJobContext&, const TEtiqueta&) {}

} // namespace labels

#include "printer_output.h"

namespace labels {

bool imprimirPorta(LabelJobContext&, const QString&, const QString&) {
    return true;
}
int imprimirSpool(LabelJobContext&, const QString&, const QString&) {
    return 1;
}
void enviarTextoPorta(const QString&, const QString&, bool) {}
void imprimirRawSpooler(const QString&, const QString&) {}

} // namespace labels

#include "box_number.h"

namespace labels {

QString formatNumberPicture(qlonglong value, const QString&) {
    return QString::number(value);
}

QString gerarNumeroCaixa(LabelJobContext&) {
    return QString();
}

} // namespace labels

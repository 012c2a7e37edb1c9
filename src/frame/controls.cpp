/*
 * Switches a panel between editable and locked by walking its widget tree. HabilitaControles
 * switches each control it recognises as a whole, and calls itself for the remaining child widgets
 * to reach the controls inside them.
 */
#include "controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace frame {

namespace {

// A control that is switched as a whole; its inner widgets are its own business.
bool isEditControl(const QWidget* w) {
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// Only direct children count: radio buttons one panel deeper are still switched themselves, but
// leave the box's own state alone.
bool isRadioGroup(const QGroupBox* box) {
    return !box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly).isEmpty();
}

} // namespace

void HabilitaControles(QWidget* container, bool habilitado) {
    if (!container)
        return;
    const auto filhos = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* filho : filhos) {
        if (filho->isWindow())
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(filho)) {
            edit->setReadOnly(!habilitado);
        } else if (isEditControl(filho) || qobject_cast<QAbstractButton*>(filho) ||
                   qobject_cast<QAbstractItemView*>(filho)) {
            filho->setEnabled(habilitado);
        } else {
            HabilitaControles(filho, habilitado);
            // The radio buttons already carry their own state here. The box follows them, since a
            // disabled parent keeps its children disabled whatever their own state.
            if (auto* box = qobject_cast<QGroupBox*>(filho); box && isRadioGroup(box))
                box->setEnabled(habilitado);
        }
    }
}

} // namespace frame

// Locking a panel's controls for editing.

#include "frame/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using frame::HabilitaControles;

namespace {

// Builds one control of each kind, some nested in containers, then locks and unlocks the panel.
// The children belong to the panel on the stack and are deleted with it.
TEST(HabilitaControles, LocksEditsReadOnlyAndDisablesTheOtherControls) {
    QWidget painel;
    auto* edit = new QLineEdit(&painel);
    auto* spin = new QSpinBox(&painel);
    auto* data = new QDateEdit(&painel);
    auto* combo = new QComboBox(&painel);
    auto* texto = new QTextEdit(&painel);
    auto* botao = new QPushButton(&painel);
    auto* rapido = new QToolButton(&painel);
    auto* marca = new QCheckBox(&painel);
    auto* grade = new QTableView(&painel);
    auto* rotulo = new QLabel(&painel);
    auto* moldura = new QFrame(&painel);
    auto* editInterno = new QLineEdit(moldura);
    auto* botaoInterno = new QPushButton(moldura);
    auto* radios = new QGroupBox(&painel);
    auto* radio = new QRadioButton(radios);
    auto* grupo = new QGroupBox(&painel);
    auto* editNoGrupo = new QLineEdit(grupo);
    auto* janela = new QDialog(&painel);
    auto* botaoDaJanela = new QPushButton(janela);
    // Qt's spin box holds a line edit of its own, which a plain search through all descendants
    // would also find and lock.
    QLineEdit* editDoSpin = spin->findChild<QLineEdit*>();
    ASSERT_NE(editDoSpin, nullptr);

    HabilitaControles(&painel, false);
    // Read-only but still enabled, so the text can be selected and copied while locked.
    for (QLineEdit* e : {edit, editInterno, editNoGrupo}) {
        EXPECT_TRUE(e->isReadOnly());
        EXPECT_TRUE(e->isEnabled());
    }
    // The list type is spelled out because the pointers are of different classes.
    for (QWidget* w : std::initializer_list<QWidget*>{spin, data, combo, texto, botao, rapido, marca, grade,
                                                      botaoInterno, radios, radio})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    // In Qt a disabled parent disables its children, so the frame and the group holding an edit
    // must stay enabled for that edit to be so. The dialog is a window of its own and is left
    // alone.
    for (QWidget* w : std::initializer_list<QWidget*>{rotulo, moldura, grupo, janela, botaoDaJanela})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_FALSE(editDoSpin->isReadOnly()); // the spin box is switched as a whole
    EXPECT_FALSE(texto->isReadOnly());

    HabilitaControles(&painel, true);
    for (QLineEdit* e : {edit, editInterno, editNoGrupo})
        EXPECT_FALSE(e->isReadOnly());
    // findChildren goes through all levels, so this covers the controls' internal widgets too.
    for (QWidget* w : painel.findChildren<QWidget*>())
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
}

} // namespace

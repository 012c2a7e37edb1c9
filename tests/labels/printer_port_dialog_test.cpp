// The port chooser on the offscreen platform: the ports it offers, the port it opens on, and the printer
// port choice file that OK writes and Cancel leaves alone.

#include "labels/printer_port_choice.h"
#include "labels/printer_port_dialog.h"
#include "test_files.h"
#include "widget_test.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <stdexcept>

using labels::TF_PortaImpressao;
using namespace station::test;

using test_files::contentsOf;
using test_files::writeFile;

namespace {

QStringList itemsOf(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

class PortChooserTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("printer/PORT.INI"));
};

// The operator opens the chooser, picks a port with the keyboard and confirms with the mouse.
TEST_F(PortChooserTest, TheChosenPortIsStoredForTheGraphicPackages) {
    TF_PortaImpressao dialog(nullptr, file);
    EXPECT_EQ(itemsOf(dialog.cmbPorta), (QStringList{"PRN", "TSPRN", "GENERIC", "LPT1", "LPT2", "LPT3",
                                                     "LPT4", "COM1", "COM2", "COM3", "COM4"}));
    EXPECT_FALSE(dialog.cmbPorta->isEditable());

    QString shownOn;
    const WhenShown act = whenShown([] { return visibleTopLevel(QStringLiteral("F_PortaImpressao")); },
                                    [&](QWidget*) {
                                        shownOn = dialog.cmbPorta->currentText();
                                        EXPECT_TRUE(giveFocus(dialog.cmbPorta));
                                        for (int i = 0; i < 4; ++i)
                                            pressKey(dialog.cmbPorta, Qt::Key_Down);
                                        mouseClick(dialog.SpeedButton2);
                                    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(act.acted());
    EXPECT_EQ(shownOn, "PRN") << "no file yet: the first port";
    // One line, no line end, as the packages read it.
    EXPECT_EQ(contentsOf(file), QByteArray("[PORTA] LPT2"));
    EXPECT_EQ(labels::readPrinterPortChoice(file), "LPT2");
}

TEST_F(PortChooserTest, OpensOnTheStoredPortAndCancelKeepsIt) {
    ASSERT_TRUE(labels::writePrinterPortChoice(QStringLiteral("COM3"), file));
    const struct {
        QByteArray stored;
        const char* shown;
    } cases[] = {
        {.stored = "[PORTA] COM3", .shown = "COM3"},
        {.stored = "[PORTA]  GENERIC \r\n", .shown = "GENERIC"},
        // A port the chooser does not offer (a technician's edit): the first one.
        {.stored = "[PORTA] 127.0.0.1:9100", .shown = "PRN"},
        {.stored = "", .shown = "PRN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        writeFile(file, c.stored);
        TF_PortaImpressao dialog(nullptr, file);
        dialog.show();
        EXPECT_EQ(dialog.cmbPorta->currentText(), c.shown);
        dialog.cmbPorta->setCurrentText(QStringLiteral("LPT4"));
        dialog.SpeedButton1Click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(contentsOf(file), c.stored) << "Cancel writes nothing";
    }
}

TEST_F(PortChooserTest, AFileThatCannotBeWrittenKeepsTheDialogOpen) {
    // The file's folder cannot be made: a file stands where it would be.
    writeFile(dir.filePath(QStringLiteral("printer")), "not a folder");
    TF_PortaImpressao dialog(nullptr, file);
    dialog.show();
    dialog.cmbPorta->setCurrentText(QStringLiteral("COM1"));
    try {
        dialog.SpeedButton2Click();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Não foi possível gravar a porta de impressão em %1.").arg(file));
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace

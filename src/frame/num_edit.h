#pragma once

#include <QLineEdit>
#include <functional>

namespace frame {

// An edit that holds a number (weights with 3 decimals, counts with 0). While it is edited it shows the
// plain number and filters every typed character (NumEditRules); otherwise it draws the number formatted,
// with thousands separators, where Alignment says. Entering it (Tab, a click, a program's setFocus)
// selects all; its window getting the focus back (a message box closing) leaves the caret where it was.
// Leaving it with a value outside MinValue..MaxValue keeps the focus in it. Bad text never raises: it
// reads as 0. An exception from OnOutOfRange goes to the application's handler (core/guard.h).
class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int Decimals READ Decimals WRITE SetDecimals)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE SetShowSeparator)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)

public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)

    explicit TNumEdit(QWidget* parent = nullptr);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    int Decimals() const { return decimals_; }
    // Rewrites the text with the new number of decimals.
    void SetDecimals(int decimals);
    bool ShowSeparator() const { return showSeparator_; }
    void SetShowSeparator(bool show);
    // The number the text holds, read with the decimal separator in force (NumberFormatInForce).
    double Value() const;
    // Writes the number in fixed notation without thousands separators; selects all when focused.
    void SetValue(double value);
    // Both 0 (the default) means any value.
    double MinValue() const { return minValue_; }
    void SetMinValue(double value) { minValue_ = value; }
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value) { maxValue_ = value; }

    // Called when the operator leaves the control with a value outside the range; the control beeps
    // when it is not set. Either way the control keeps the focus, all selected.
    std::function<void(TNumEdit*)> OnOutOfRange;

protected:
    // The refusal sound of the key filter and of the range check.
    virtual void Beep();

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void typeCharacter(QChar key);

    TAlignment alignment_ = taRightJustify;
    int decimals_ = 2;
    bool showSeparator_ = true;
    double minValue_ = 0;
    double maxValue_ = 0;
    // Set when a mouse click gave the focus, so that the click selects all instead of placing the caret.
    bool focusedByClick_ = false;
};

} // namespace frame

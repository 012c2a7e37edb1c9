#pragma once

// Small widgets of the station screen: the lamps seen from the line, and the grid of the process's
// products with their progress.

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QString>

class QProgressBar;
class QScrollBar;
class QVBoxLayout;

namespace station {

// The background an edit shows: button face while it takes no input, window or white while it does.
enum class EditColour { buttonFace, window, white };
void paintEdit(QWidget* edit, EditColour colour);

// Whether the widget could take the focus now: enabled, and shown together with every panel above it.
inline bool canFocus(const QWidget* widget, const QWidget* form) {
    return widget->isEnabled() && widget->isVisibleTo(form);
}

// A round on/off lamp, large enough to be seen at two metres. Green when on, dark grey when off.
class Lamp : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool on READ isOn WRITE setOn)
public:
    explicit Lamp(QWidget* parent = nullptr, int diameter = 22);
    bool isOn() const { return on_; }
    void setOn(bool on);

private:
    void paint();
    bool on_ = true; // so that the first setOn(false) paints
    int diameter_;
};

// A weight in large digits on a dark background. The text is drawn as large as the base font allows
// and shrunk only as far as it must to fit, so that neither a heavy load nor "Aguardando pesagem..." is
// ever cut off.
class WeightDisplay : public QLabel {
    Q_OBJECT
public:
    explicit WeightDisplay(int points, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One product of the process as the progress grid shows it.
struct ProductProgress {
    QString codigo;
    QString descricao;
    int caixas = 0;
    double percentual = 0;
    QString descricaoPercentual;
};

// The progress grid of the process's products (ctrlProdutos): a column of rows, each with the
// description (txtProduto), the code after "Cód." (txtCodProduto), the boxes before "CX"
// (txtQuantidade) and a progress bar with its text over it (txtPercentual). It shows as many rows as
// its height allows, (height div 50) - 1, and scrolls through the rest. A click on a row selects it and
// reports its product.
class ProductProgressGrid : public QFrame {
    Q_OBJECT
public:
    explicit ProductProgressGrid(QWidget* parent = nullptr);

    void setProducts(const QList<ProductProgress>& products);
    const QList<ProductProgress>& products() const { return products_; }
    int RowCount() const { return rowCount_; }
    // The selected product's position in products(); -1 when there is none.
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    QString currentCode() const;

signals:
    void productClicked(const QString& codigo);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QFrame* panel;
        QLabel* txtProduto;
        QLabel* txtCodProduto;
        QLabel* txtQuantidade;
        QProgressBar* bar;
        QLabel* txtPercentual;
    };
    void setRowCount(int rows);
    void refresh();
    Row makeRow();

    QList<ProductProgress> products_;
    QList<Row> rows_;
    QVBoxLayout* rowsLayout_;
    QScrollBar* scroll_;
    int rowCount_ = 0;
    int current_ = -1;
};

} // namespace station

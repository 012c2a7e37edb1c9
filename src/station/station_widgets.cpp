/*
 * Provides small Qt widgets and an edit colouring helper. The lamp and the weight display draw
 * themselves from their own state. The product grid keeps a small pool of row widgets sized to its
 * height and treats the scroll bar's value as the index of the first product shown. Resizing,
 * scrolling, new products and selection all end in refresh(), which writes the visible slice of
 * the list into the pool. Clicks come back through an event filter that turns a row position into
 * a product index.
 */
#include "station_widgets.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace station {

void paintEdit(QWidget* edit, EditColour colour) {
    QPalette palette = edit->palette();
    // The colour is taken from the style's standard palette, not the edit's current one, so an
    // earlier call that changed Base cannot affect this one. The other roles of the edit's palette
    // are kept.
    const QPalette standard = edit->style()->standardPalette();
    const QColor base = colour == EditColour::buttonFace ? standard.color(QPalette::Button)
                        : colour == EditColour::white    ? QColor(Qt::white)
                                                         : standard.color(QPalette::Base);
    palette.setColor(QPalette::Base, base);
    edit->setPalette(palette);
}

Lamp::Lamp(QWidget* parent, int diameter)
    : QLabel(parent)
    , diameter_(diameter) {
    setFixedSize(diameter, diameter);
    setOn(false);
}

void Lamp::setOn(bool on) {
    // Setting the state it already has does nothing, which spares rebuilding the style sheet.
    if (on == on_)
        return;
    on_ = on;
    paint();
}

void Lamp::paint() {
    const QString colour = on_ ? QStringLiteral("#20d040") : QStringLiteral("#404040");
    // Half the diameter as corner radius makes the square label round: 22 pixels give a radius of
    // 11.
    setStyleSheet(QStringLiteral("border-radius: %1px; border: 2px solid #202020; background: %2;")
                      .arg(diameter_ / 2)
                      .arg(colour));
    setToolTip(on_ ? QStringLiteral("Ligado") : QStringLiteral("Desligado"));
}

WeightDisplay::WeightDisplay(int points, QWidget* parent)
    : QLabel(QStringLiteral("0.000"), parent) {
    QFont digits(QStringLiteral("DejaVu Sans Mono"));
    digits.setStyleHint(QFont::Monospace);
    digits.setPointSize(points);
    digits.setBold(true);
    setFont(digits);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // With the horizontal policy ignored, the length of the text does not influence the layout;
    // paintEvent fits the text to whatever width it gets.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize WeightDisplay::minimumSizeHint() const {
    // The width is a fixed floor independent of the text, while the height follows the full base
    // font, not the shrunken one.
    return {80, QFontMetrics(font()).height() + 8};
}

void WeightDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRect area = rect().adjusted(8, 2, -8, -2);
    // Starts from the base font at every paint, so the digits grow back once a shorter text or a
    // wider widget allows it. Shrinking goes one point at a time and stops at 6 points even if the
    // text is still wider than the area.
    QFont fitted = font();
    while (fitted.pointSize() > 6 && QFontMetrics(fitted).horizontalAdvance(text()) > area.width())
        fitted.setPointSize(fitted.pointSize() - 1);
    painter.setFont(fitted);
    painter.setPen(QColor(0x40, 0xff, 0x40));
    painter.drawText(area, int(alignment()), text());
}

ProductProgressGrid::ProductProgressGrid(QWidget* parent)
    : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* rowsHolder = new QWidget(this);
    rowsLayout_ = new QVBoxLayout(rowsHolder);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(2);
    // The stretch stays the last item and takes the spare height, keeping the rows packed at the
    // top.
    rowsLayout_->addStretch(1);
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName(QStringLiteral("ctrlProdutosScroll"));
    layout->addWidget(rowsHolder, 1);
    layout->addWidget(scroll_);
    connect(scroll_, &QScrollBar::valueChanged, this, [this] { refresh(); });
    setMinimumHeight(100);
}

ProductProgressGrid::Row ProductProgressGrid::makeRow() {
    Row row;
    row.panel = new QFrame(this);
    row.panel->setObjectName(QStringLiteral("Panel11"));
    row.panel->setFrameShape(QFrame::StyledPanel);
    row.panel->setFixedHeight(46);
    row.panel->installEventFilter(this);
    auto* grid = new QVBoxLayout(row.panel);
    grid->setContentsMargins(4, 1, 4, 1);
    grid->setSpacing(0);
    auto* top = new QHBoxLayout;
    row.txtProduto = new QLabel(row.panel);
    row.txtProduto->setObjectName(QStringLiteral("txtProduto"));
    QFont bold = row.txtProduto->font();
    bold.setBold(true);
    row.txtProduto->setFont(bold);
    row.txtCodProduto = new QLabel(row.panel);
    row.txtCodProduto->setObjectName(QStringLiteral("txtCodProduto"));
    row.txtQuantidade = new QLabel(row.panel);
    row.txtQuantidade->setObjectName(QStringLiteral("txtQuantidade"));
    top->addWidget(row.txtProduto, 1);
    top->addWidget(row.txtCodProduto);
    top->addWidget(row.txtQuantidade);
    grid->addLayout(top);
    auto* barHolder = new QFrame(row.panel);
    barHolder->setObjectName(QStringLiteral("Panel1"));
    barHolder->setFixedHeight(18);
    row.bar = new QProgressBar(barHolder);
    row.bar->setTextVisible(false);
    row.bar->setRange(0, 100);
    // The percentage text lies over the bar, centred, filling it.
    row.txtPercentual = new QLabel(barHolder);
    row.txtPercentual->setObjectName(QStringLiteral("txtPercentual"));
    row.txtPercentual->setAlignment(Qt::AlignCenter);
    row.txtPercentual->setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QGridLayout(barHolder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(row.bar, 0, 0);
    stack->addWidget(row.txtPercentual, 0, 0);
    grid->addWidget(barHolder);
    // A mouse release goes first to the innermost widget under the pointer, so the parts of the
    // row are watched as well as its panel.
    for (QWidget* part : {static_cast<QWidget*>(row.txtProduto), static_cast<QWidget*>(row.txtCodProduto),
                          static_cast<QWidget*>(row.txtQuantidade), static_cast<QWidget*>(barHolder),
                          static_cast<QWidget*>(row.txtPercentual), static_cast<QWidget*>(row.bar)})
        part->installEventFilter(this);
    return row;
}

void ProductProgressGrid::setRowCount(int rows) {
    // A height below 50 gives -1 in resizeEvent, which becomes no rows here.
    rows = qMax(rows, 0);
    if (rows == rowCount_)
        return;
    rowCount_ = rows;
    while (rows_.size() < rows) {
        rows_.append(makeRow());
        // The new row is already in rows_, so size - 1 is its own position and puts it just before
        // the stretch.
        rowsLayout_->insertWidget(rows_.size() - 1, rows_.last().panel);
    }
    while (rows_.size() > rows)
        delete rows_.takeLast().panel;
    refresh();
}

void ProductProgressGrid::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // A row takes 46 pixels plus 2 of spacing, so the computed count fits: a height of 250 gives 4
    // rows, which need less than 200.
    setRowCount(event->size().height() / 50 - 1);
}

void ProductProgressGrid::setProducts(const QList<ProductProgress>& products) {
    products_ = products;
    // The selection is kept by position, not by product code. If the position no longer exists,
    // the first product is selected, or none when the list is empty.
    if (current_ >= products_.size())
        current_ = products_.isEmpty() ? -1 : 0;
    refresh();
}

void ProductProgressGrid::setCurrentIndex(int index) {
    // An index outside the list clears the selection.
    current_ = index >= 0 && index < products_.size() ? index : -1;
    // Scrolls only when the selected product is out of view. The scroll bar limits the value to
    // its range: with 10 products and 4 rows, selecting index 8 scrolls to 6 and shows 6 to 9.
    if (current_ >= 0 && (current_ < scroll_->value() || current_ >= scroll_->value() + rowCount_))
        scroll_->setValue(current_);
    refresh();
}

QString ProductProgressGrid::currentCode() const {
    return current_ >= 0 ? products_.at(current_).codigo : QString();
}

void ProductProgressGrid::refresh() {
    // The maximum is the last first-row position that still fills the rows. If a smaller range
    // forces the value down, valueChanged runs refresh() again from inside this call; that ends
    // there because the range is already set. The value must therefore be read after this line.
    scroll_->setRange(0, qMax(0, int(products_.size()) - rowCount_));
    scroll_->setPageStep(qMax(1, rowCount_));
    const int first = scroll_->value();
    for (int i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_.at(i);
        const int index = first + i;
        const bool used = index < products_.size();
        row.panel->setVisible(used);
        if (!used)
            continue;
        const ProductProgress& product = products_.at(index);
        row.txtProduto->setText(product.descricao);
        row.txtCodProduto->setText(QStringLiteral("Cód. ") + product.codigo);
        row.txtQuantidade->setText(QString::number(product.caixas) + QStringLiteral(" CX"));
        // The fraction is dropped, so 99.9 fills the bar to 99, and values above 100 are held at
        // 100. The text comes separately from descricaoPercentual.
        row.bar->setValue(qBound(0, int(product.percentual), 100));
        row.txtPercentual->setText(product.descricaoPercentual);
        // The selector names the panel because labels are QFrames too and would otherwise take the
        // highlight.
        row.panel->setStyleSheet(index == current_ ? QStringLiteral("QFrame#Panel11 { background: #cfe3ff; }")
                                                   : QString());
    }
}

bool ProductProgressGrid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < rows_.size(); ++i) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && (widget == rows_.at(i).panel || rows_.at(i).panel->isAncestorOf(widget))) {
                const int index = scroll_->value() + i;
                // Rows past the end of the list have no product to select or report.
                if (index < products_.size()) {
                    setCurrentIndex(index);
                    emit productClicked(products_.at(index).codigo);
                }
                // Consuming the release keeps it from travelling on to the parent panel, which is
                // watched too and would report the same click twice.
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace station

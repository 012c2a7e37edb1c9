/*
 * Runs a caller's select in a modal dialog and returns one column of the row the user picks. Open
 * wraps the select in an outer one followed by two marker lines: a search replaces what lies
 * between the markers, a click on a column title what follows the second, and the inner select
 * stays untouched. Predicado builds the condition, with the typed word as a parameter; reopen runs
 * the edited text on a copy of Query and showResult hands the rows to the grid's model. Open has
 * to come first, as it fills the searchColumns_ and columnKinds_ that a search reads.
 */
#include "lookup_dialog.h"

#include "core/guard.h"
#include "core/texts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace frame {

namespace {

// Both markers are SQL comments, which the server skips, and each is added as a line of its own so
// that the handlers can find it by exact match.
const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");
const QString kWordParam = QStringLiteral("PALAVRA_PESQUISA");
// The order matters: DefaultOperator in Open is a position in this list counted from 1, so 4
// selects "=". The first three become LIKE patterns in Predicado; the others go into the SQL as
// they stand and have to be valid operators there.
const QStringList kOperators = {
    QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
    QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
    QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};

// A column name as a quoted identifier: whatever it holds stays a name.
QString quoteIdentifier(const QString& name) {
    // A quote inside the name is doubled so that it cannot end the identifier: a"b becomes "a""b".
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Such a column is hidden in the grid and left out of the search columns, but still counts as a
// column for Open's ResultField.
bool isRowId(const QString& column) {
    return column.compare(QStringLiteral("ROWID"), Qt::CaseInsensitive) == 0;
}

// The pattern's own wildcards and escape character match themselves (ESCAPE '\').
QString escapeLike(QString word) {
    // The backslash goes first; done later, it would double the ones just put before % and _. The
    // word 5%_a becomes 5\%\_a.
    word.replace(u'\\', QStringLiteral("\\\\"));
    word.replace(u'%', QStringLiteral("\\%"));
    word.replace(u'_', QStringLiteral("\\_"));
    return word;
}

// A number as the operator types it ("12", "-3,5", "0.250"), in the server's notation; empty when the
// word is not one.
QString numberText(const QString& word) {
    // One separator at most, comma or point, and it is read as the decimal one: "3,5" gives "3.5"
    // and ",5" gives ".5", while "1.234,5" has two and is refused.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    if (!number.match(word).hasMatch())
        return {};
    return QString(word).replace(u',', u'.');
}

QDateTime dateTimeOf(const QString& word) {
    const QString date = core::shortDateFormat();
    // The first format that fits the whole word wins; a date without a time gives midnight of that
    // day.
    for (const QString& format : {date + QStringLiteral(" HH:mm:ss"), date + QStringLiteral(" HH:mm"), date,
                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm"),
                                  QStringLiteral("yyyy-MM-dd")}) {
        const QDateTime when = QDateTime::fromString(word, format);
        if (when.isValid())
            return when;
    }
    return {};
}

// Qt stacks override cursors, so each set needs its own restore. The destructor does it on every
// way out of a handler, early returns and exceptions included; a copy would restore twice, hence
// the deleted copy operations.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

QToolButton* addToolButton(QToolBar* bar, const char* name, const QString& text) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    bar->addWidget(button);
    return button;
}

} // namespace

// ---------------------------------------------------------------------------------------------------

void LookupResultModel::setResult(const platform::db::Result& result) {
    // The reset makes the view drop its current cell and selection, so showResult selects a row
    // again afterwards.
    beginResetModel();
    result_ = result;
    endResetModel();
}

int LookupResultModel::rowCount(const QModelIndex& parent) const {
    // A flat table: cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : result_.rowCount();
}

int LookupResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : result_.columnCount();
}

QVariant LookupResultModel::data(const QModelIndex& index, int role) const {
    // A null cell answers every role with nothing and shows as blank.
    if (!index.isValid() || result_.isNull(index.row(), index.column()))
        return {};
    const QVariant value = result_.value(index.row(), index.column());
    const int type = value.typeId();
    // The value's type decides the alignment: numbers to the right, the rest to the left.
    const bool number = type == QMetaType::LongLong || type == QMetaType::Double;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    if (role != Qt::DisplayRole)
        return {};
    if (type == QMetaType::QDateTime)
        return core::dateTimeText(value.toDateTime());
    return result_.text(index.row(), index.column());
}

QVariant LookupResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return result_.columnName(section);
}

// ---------------------------------------------------------------------------------------------------

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(640, 420);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    B_OK = addToolButton(ToolBar1, "B_OK", QStringLiteral("&OK"));
    B_Cancela = addToolButton(ToolBar1, "B_Cancela", QStringLiteral("&Cancela"));
    B_Localiza = addToolButton(ToolBar1, "B_Localiza", QStringLiteral("&Localizar"));
    B_Localiza->setEnabled(false);
    // The action the bar has just made for B_Localiza, through which Open shows or hides the
    // button. It has to be taken before anything else is added to the bar.
    localizaAction_ = ToolBar1->actions().constLast();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(kOperators);
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // The three radio buttons share Panel1 as parent, which makes them exclusive: checking one
    // clears the others.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    auto* bar = new QHBoxLayout(Panel1);
    bar->addWidget(Word_Search, 1);
    bar->addWidget(ComboBox1);
    bar->addWidget(ComboBox2);
    bar->addWidget(RadioMaiuscula);
    bar->addWidget(RadioMinuscula);
    bar->addWidget(RadioIdentico);

    DataSource1 = new LookupResultModel(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(DataSource1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Localizar1 = PopupMenu1->addAction(QStringLiteral("&Localizar"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcut(QKeySequence(Qt::Key_F3));
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    // Return on the main keyboard and Enter on the keypad are different keys in Qt.
    OK1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    addActions({Localizar1, OK1, Cancela1}); // short-cuts anywhere in the dialog
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar2 = PopupMenu2->addAction(QStringLiteral("Localizar"));
    Localizar2->setObjectName(QStringLiteral("Localizar2"));
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    core::guardedConnect(Word_Search, &QWidget::customContextMenuRequested, this,
                         [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
    core::guardedConnect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at));
    });

    core::guardedConnect(B_OK, &QToolButton::clicked, this, &TF_PesquisaGlobal5::B_OKClick);
    core::guardedConnect(B_Cancela, &QToolButton::clicked, this, &TF_PesquisaGlobal5::B_CancelaClick);
    core::guardedConnect(B_Localiza, &QToolButton::clicked, this, &TF_PesquisaGlobal5::B_LocalizaClick);
    core::guardedConnect(Localizar1, &QAction::triggered, this, &TF_PesquisaGlobal5::B_LocalizaClick);
    core::guardedConnect(Localizar2, &QAction::triggered, this, &TF_PesquisaGlobal5::B_LocalizaClick);
    // Enter in the search text searches; anywhere else it chooses the row.
    core::guardedConnect(OK1, &QAction::triggered, this, [this] {
        if (focusWidget() == Word_Search)
            B_LocalizaClick();
        else
            B_OKClick();
    });
    core::guardedConnect(Cancela1, &QAction::triggered, this, &TF_PesquisaGlobal5::B_CancelaClick);
    core::guardedConnect(Word_Search, &QLineEdit::textChanged, this,
                         [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
    core::guardedConnect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_PesquisaGlobal5::B_OKClick);
    core::guardedConnect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
                         &TF_PesquisaGlobal5::DBGrid1TitleClick);
}

// Positions count from 1. ResultField counts all columns of the select, DefaultField only the
// searchable ones: with ROWID, CODE and NAME, ResultField 2 and DefaultField 1 both mean CODE. The
// returned QVariant is invalid when the dialog is cancelled, there are no rows or ResultField is
// out of range.
QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField) {
    Query.clear();
    // Wrapping lets a condition or an order be added whatever clauses the select has, using the
    // column names it puts out. More text follows the select, so it must not end in a semicolon.
    Query.add(QStringLiteral("SELECT * FROM ("));
    Query.add(SQL);
    Query.add(QStringLiteral(") PESQUISA")); // the server wants a name for a select in FROM
    Query.add(kWhereMarker);
    Query.add(kOrderByMarker);
    // Quoted as one name, so OrderField has to be a single column, without a direction or an
    // expression.
    if (!OrderField.trimmed().isEmpty())
        Query.add(QStringLiteral("ORDER BY ") + quoteIdentifier(OrderField.trimmed()));
    Query.open();

    // How each column compares in a search: decided once, by the types of the select's own columns.
    const platform::db::Result& result = Query.result();
    searchColumns_.clear();
    columnKinds_.clear();
    for (int c = 0; c < result.columnCount(); ++c) {
        const QString name = result.columnName(c);
        // The type of a column shows in its values, null ones included; with no rows it does not matter.
        const int type = result.rowCount() > 0 ? result.value(0, c).typeId() : QMetaType::QString;
        ColumnKind kind = ColumnKind::Text;
        if (type == QMetaType::LongLong || type == QMetaType::Double)
            kind = ColumnKind::Number;
        else if (type == QMetaType::QDateTime)
            kind = ColumnKind::DateTime;
        columnKinds_.insert(name, kind);
        if (!isRowId(name))
            searchColumns_.append(name);
    }
    showResult();

    const bool wordSearch = Style == pgWordSearch;
    localizaAction_->setVisible(wordSearch); // a tool bar shows its buttons through their actions
    Panel1->setVisible(wordSearch);
    Localizar1->setEnabled(wordSearch);
    // B_LocalizaClick and showEvent read Tag, so it has to be set before exec shows the dialog.
    Tag = wordSearch ? 1 : 0;
    if (wordSearch) {
        // Refilling puts the first column back as current, which stays when DefaultField is out of
        // range. ComboBox2 is not refilled and then keeps the operator used last.
        ComboBox1->clear();
        ComboBox1->addItems(searchColumns_);
        if (DefaultField >= 1 && DefaultField <= ComboBox1->count())
            ComboBox1->setCurrentIndex(DefaultField - 1);
        if (DefaultOperator >= 1 && DefaultOperator <= ComboBox2->count())
            ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }

    QVariant chosen;
    if (exec() == QDialog::Accepted) {
        // Fetched again because a search or a new order may have replaced Query while the dialog
        // was open.
        const platform::db::Result& rows = Query.result();
        const QModelIndex current = DBGrid1->currentIndex();
        // Without a current cell the first row is taken; with no rows the test below fails and
        // chosen stays invalid.
        const int row = current.isValid() ? current.row() : 0;
        if (row < rows.rowCount() && ResultField >= 1 && ResultField <= rows.columnCount())
            chosen = rows.value(row, ResultField - 1);
    }
    Query.close();
    DataSource1->setResult(platform::db::Result());
    return chosen;
}

// Fills condicao and palavra and returns true, or returns false when there is nothing to run,
// after a warning if the word does not suit the column's type.
bool TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor, QString& condicao,
                                   QVariant& palavra) {
    const QString column = ComboBox1->currentText();
    // Column and operator become part of the SQL text, so they have to come from the known lists;
    // the word travels as a parameter.
    if (!searchColumns_.contains(column) || !kOperators.contains(operador))
        return false;
    const QString word = valor.trimmed();
    const QString caseFunction = RadioMaiuscula->isChecked()   ? QStringLiteral("Upper")
                                 : RadioMinuscula->isChecked() ? QStringLiteral("Lower")
                                                               : QString();
    // The same case function on both sides, so the server's idea of letter case decides.
    const auto cased = [&](const QString& expression) {
        return caseFunction.isEmpty() ? expression : caseFunction + u'(' + expression + u')';
    };
    const QString quoted = quoteIdentifier(column);
    const QString param = u':' + kWordParam;

    const bool like = operador == u"Iniciado" || operador == u"Finalizado" || operador == u"Contendo";
    // Handled before the column's type is looked at, since the cast to text lets a pattern match
    // numbers and dates too. "Contendo" with ana on NAME, in upper case, gives Upper(CAST("NAME"
    // AS text)) LIKE Upper(:PALAVRA_PESQUISA) ESCAPE '\' with %ana% as the word. An empty word
    // leaves only wildcards, which match any value but null.
    if (like) {
        const QString escaped = escapeLike(word);
        palavra = operador == u"Iniciado"     ? escaped + u'%'
                  : operador == u"Finalizado" ? u'%' + escaped
                                              : u'%' + escaped + u'%';
        condicao = cased(QStringLiteral("CAST(%1 AS text)").arg(quoted)) + QStringLiteral(" LIKE ") +
                   cased(param) + QStringLiteral(" ESCAPE '\\'");
        return true;
    }

    switch (kindOf(column)) {
    case ColumnKind::Number: {
        const QString number = numberText(word);
        if (number.isEmpty()) {
            QMessageBox::warning(
                this, windowTitle(),
                QStringLiteral("O valor \"%1\" não é um número válido para a coluna %2.").arg(word, column));
            return false;
        }
        // Stays text and is cast in the SQL, so the digits do not pass through a binary double
        // here.
        palavra = number;
        condicao = quoted + u' ' + operador + QStringLiteral(" CAST(%1 AS numeric)").arg(param);
        return true;
    }
    case ColumnKind::DateTime: {
        const QDateTime when = dateTimeOf(word);
        if (!when.isValid()) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("O valor \"%1\" não é uma data válida para a coluna %2 (use "
                                                "dd/mm/aaaa ou dd/mm/aaaa hh:mm:ss).")
                                     .arg(word, column));
            return false;
        }
        palavra = when; // sent as a timestamp
        condicao = quoted + u' ' + operador + u' ' + param;
        return true;
    }
    case ColumnKind::Text:
        break;
    }
    // Text compares with the chosen case function on both sides, so "<" and ">" follow the
    // server's text order.
    palavra = word;
    condicao = cased(QStringLiteral("CAST(%1 AS text)").arg(quoted)) + u' ' + operador + u' ' +
               cased(QStringLiteral("CAST(%1 AS text)").arg(param));
    return true;
}

// Ends the exec in Open, which then reads the current row.
void TF_PesquisaGlobal5::B_OKClick() {
    accept();
}

void TF_PesquisaGlobal5::B_CancelaClick() {
    reject();
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    // Open disables Localizar1 outside a word search but not Localizar2, so the mode is tested
    // here as well.
    if (Tag != 1)
        return;
    BusyCursor busy;
    QString condition;
    QVariant word;
    if (!Predicado(ComboBox2->currentText(), Word_Search->text(), condition, word))
        return;

    QStringList lines = Query.sql();
    // The last match is taken because Open adds its markers after the caller's select.
    const qsizetype where = lines.lastIndexOf(kWhereMarker);
    const qsizetype orderBy = lines.lastIndexOf(kOrderByMarker);
    if (where < 0 || orderBy < where)
        return;
    lines.remove(where, orderBy - where);
    lines.insert(where, kWhereMarker);
    lines.insert(where + 1, QStringLiteral("WHERE ") + condition);
    reopen(lines, {{kWordParam, word}});

    // A single hit is chosen at once; showResult has already made it the current row.
    if (DataSource1->rowCount() == 1)
        B_OKClick();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) {
    if (column < 0 || column >= DataSource1->columnCount())
        return;
    BusyCursor busy;
    QStringList lines = Query.sql();
    const qsizetype orderBy = lines.lastIndexOf(kOrderByMarker);
    if (orderBy < 0)
        return;
    // Cuts the old order and its marker but keeps an earlier WHERE. That condition still names the
    // search word, which no one passes here: it has to come with the copy of Query that reopen
    // takes.
    lines.resize(orderBy);
    lines.append(kOrderByMarker);
    lines.append(QStringLiteral("ORDER BY ") + quoteIdentifier(DataSource1->result().columnName(column)));
    reopen(lines, {});
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* event) {
    core::guarded(this, [&] {
        QDialog::showEvent(event);
        if (Tag == 1) {
            Word_Search->setFocus();
            // Selected so that typing replaces a word left from an earlier opening.
            Word_Search->selectAll();
        } else {
            DBGrid1->setFocus();
        }
    });
}

void TF_PesquisaGlobal5::reopen(const QStringList& lines, const QVariantHash& params) {
    // Query is replaced only once open has returned; if it throws, the assignment and showResult
    // are skipped and the grid keeps its rows.
    platform::db::Query attempt = Query;
    attempt.sql() = lines;
    for (auto it = params.begin(); it != params.end(); ++it)
        attempt.setParam(it.key(), it.value());
    attempt.open();
    Query = attempt;
    showResult();
}

void TF_PesquisaGlobal5::showResult() {
    DataSource1->setResult(Query.result());
    const platform::db::Result& result = Query.result();
    int firstShown = -1;
    for (int c = 0; c < result.columnCount(); ++c) {
        const bool hidden = isRowId(result.columnName(c));
        // Set for shown columns as well, since a column hidden for one select may hold ordinary
        // data in the next.
        DBGrid1->setColumnHidden(c, hidden);
        if (!hidden && firstShown < 0)
            firstShown = c;
    }
    // The current cell goes to a visible column: with ROWID first and NAME second, that is column
    // 1 of row 0.
    if (result.rowCount() > 0 && firstShown >= 0)
        DBGrid1->setCurrentIndex(DataSource1->index(0, firstShown));
}

TF_PesquisaGlobal5::ColumnKind TF_PesquisaGlobal5::kindOf(const QString& column) const {
    // A name not recorded by Open compares as text.
    return columnKinds_.value(column, ColumnKind::Text);
}

} // namespace frame

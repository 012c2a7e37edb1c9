#pragma once

// The lookup dialog: shows the result of any select in a grid, lets the operator search it by one of
// its columns (word-search style) and sort it by clicking a column title, and returns one column of the
// row chosen.

#include "platform/db/query.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>
#include <QStringList>
#include <QVariant>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolBar;
class QToolButton;

namespace frame {

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The rows of the lookup's query as the grid shows them.
class LookupResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setResult(const platform::db::Result& result);
    const platform::db::Result& result() const { return result_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    platform::db::Result result_;
};

class TF_PesquisaGlobal5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // Shows the rows of `SQL` modally and returns column `ResultField` (1-based) of the row chosen, or a
    // null QVariant when the operator cancels. `DefaultField` and `DefaultOperator` (1-based) preselect the
    // search column and operator of the word-search style; `OrderField` names the column that orders the
    // rows at first (none when empty). Database errors propagate.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField = {});

    // The condition of a search by `operador` on the column chosen in ComboBox1, in the letter case of
    // the radio buttons: the column expression, the operator and the parameter :PALAVRA_PESQUISA, whose
    // value (`valor` trimmed; a "LIKE" pattern with its wildcards escaped; a number or date-time for such
    // a column compared with a comparison operator) goes to `palavra`. The word never becomes part of the
    // statement's text. False, after telling the operator, when the word is not a number or a date-time
    // the column can be compared with; false without a message for an operator it does not know.
    bool Predicado(const QString& operador, const QString& valor, QString& condicao, QVariant& palavra);

    platform::db::Query Query;
    LookupResultModel* DataSource1;
    QTableView* DBGrid1;
    QWidget* Panel1;
    QLineEdit* Word_Search;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QToolBar* ToolBar1;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QToolButton* B_Localiza;
    QMenu* PopupMenu1;
    QAction* Localizar1; // F3
    QAction* OK1;        // Enter
    QAction* Cancela1;   // Esc
    QMenu* PopupMenu2;
    QAction* Localizar2;
    // The style of the current Open: 1 word search, 0 grid only.
    int Tag = 0;

    void B_OKClick();
    void B_CancelaClick();
    // Searches by the chosen column, operator and letter case; exactly one row found is chosen at once.
    void B_LocalizaClick();
    // Orders the rows by the column whose title was clicked.
    void DBGrid1TitleClick(int column);

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class ColumnKind { Text, Number, DateTime };

    // Opens `lines` with the current parameters in a query of its own and, when that works, makes it the
    // dialog's query; a failing statement leaves the rows on screen as they were.
    void reopen(const QStringList& lines, const QVariantHash& params);
    void showResult();
    ColumnKind kindOf(const QString& column) const;

    // The tool bar's action that shows B_Localiza.
    QAction* localizaAction_ = nullptr;
    // The result's columns without ROWID, as ComboBox1 lists them, and how each compares.
    QStringList searchColumns_;
    QHash<QString, ColumnKind> columnKinds_;
};

} // namespace frame

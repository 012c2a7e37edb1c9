#pragma once

// The widget-free pieces of an old-style layout: the select-list expression of each field, the final
// query wrapped around the label query, and the text lines a result row makes.
//
// A layout is a list of registers (output lines) of fields. Each field becomes one expression of the
// final query, aliased "X" + the register's order, so that every column of a row tells which line it
// belongs to; the server formats numbers and dates with the field's picture.

#include "platform/db/result.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace labels {

// One field row of the layout, with its register's order and width rule.
struct CampoLayout {
    int ordemRegistro = 0;
    QString tipo;     // "V" column value, "U" column of hex-coded Unicode text, else constant text
    QString formato;  // the database picture of numbers and dates
    QString tamanho;  // the width, as stored (empty when none)
    QString conteudo; // the constant text, or the column name
    bool eliminaEspacoVazio = false;
    bool fixo = false; // the register pads every field to its width

    bool columnValue() const { return tipo == u"V" || tipo == u"U"; }
    bool unicode() const { return tipo == u"U"; }
};

QString quotedIdentifier(const QString& name);
QString quotedLiteral(const QString& text);

// The field's expression with its alias, or empty when a column field's column is of a kind that prints
// nothing. `kind` and `coluna` (the column's name as the label query reports it) are read for column
// fields only.
QString fieldExpression(const CampoLayout& campo, platform::db::ColumnKind kind, const QString& coluna);

// The select list being built, field by field, and what each of its columns is.
class ListaSelecao {
public:
    // Appends the field's expression (nothing for a column of another kind). A Unicode field also marks
    // the layout as built in memory.
    void montarCampoLayout(const CampoLayout& campo, platform::db::ColumnKind kind, const QString& coluna);

    bool vazia() const { return expressoes_.isEmpty(); }
    bool unicode() const { return unicode_; }
    // "SELECT " + the expressions, separated by ", " and a line break.
    QString sql() const;
    // Whether column i of the final query holds a value of the label query (not constant layout text).
    bool columnValue(int coluna) const { return valores_.at(static_cast<size_t>(coluna)); }

private:
    QStringList expressoes_;
    std::vector<bool> valores_;
    bool unicode_ = false;
};

// The final statement: the select list around the label query, or one null column when the layout has
// no field. PostgreSQL needs a name for the wrapped query; the line break keeps a comment that ends the
// label query from swallowing the closing parenthesis.
QString consultaFinal(const ListaSelecao& lista, const QString& consultaEtiqueta);

// The lines of one result row: an empty line, then one line per run of consecutive columns of the same
// register, the values joined and the line trimmed at both ends. A column's register is its name up to
// the first "_" (the data layer may number repeated names, as X2_1), compared without regard to case.
QStringList recordLines(const QStringList& colunas, const QStringList& valores);

// Blanks (and control characters) removed from both ends, as the print lines are trimmed.
QString trimmedText(const QString& texto);

} // namespace labels

/*
 * Turns a layout's fields into one SQL statement, and a result row of that statement back into
 * print lines. Fields become select expressions, ListaSelecao collects them in the order they are
 * added, and consultaFinal wraps them around the label query. The alias given to an expression
 * links both halves: recordLines reads the register out of the column name to know where a line
 * ends, so alias and grouping must change together.
 */
#include "old_style_layout.h"

namespace labels {

using platform::db::ColumnKind;

QString quotedIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString quotedLiteral(const QString& text) {
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

QString fieldExpression(const CampoLayout& campo, ColumnKind kind, const QString& coluna) {
    const QString f = quotedLiteral(campo.formato);
    QString valor; // the field's text before padding or trimming
    bool numero = false;
    if (!campo.columnValue()) {
        valor = quotedLiteral(campo.conteudo);
    } else {
        // Name and picture go in through one arg call below, so a "%2" inside a column name is not
        // taken for a place marker.
        const QString c = quotedIdentifier(coluna);
        switch (kind) {
        case ColumnKind::Integer:
        case ColumnKind::Float:
            // The decimal comma and the thousands point of the plant's labels, whatever the session's.
            valor = QStringLiteral("TO_CHAR(%1, %2, 'NLS_NUMERIC_CHARACTERS='',.''')").arg(c, f);
            numero = true;
            break;
        case ColumnKind::DateTime:
            valor = QStringLiteral("TO_CHAR(%1, %2)").arg(c, f);
            break;
        case ColumnKind::String:
            valor = c;
            break;
        case ColumnKind::Other:
            return QString();
        }
    }
    // Trimming wins over the fixed width when both are set. Numbers are trimmed before padding
    // because TO_CHAR keeps a place for the sign: 57 with the picture 000 comes back as " 057" and
    // is padded as "057".
    QString expressao;
    if (campo.eliminaEspacoVazio)
        expressao = QStringLiteral("TRIM(%1)").arg(valor);
    else if (!campo.fixo)
        expressao = valor;
    else if (numero)
        expressao = QStringLiteral("RPAD(TRIM(%1), %2)").arg(valor, campo.tamanho);
    else
        expressao = QStringLiteral("RPAD(%1, %2)").arg(valor, campo.tamanho);
    return expressao + QStringLiteral(" AS X") + QString::number(campo.ordemRegistro) +
           (campo.unicode() ? QStringLiteral("UNICODE") : QString());
}

void ListaSelecao::montarCampoLayout(const CampoLayout& campo, ColumnKind kind, const QString& coluna) {
    // Marked even when the column's kind prints nothing and no expression follows.
    if (campo.unicode())
        unicode_ = true;
    const QString expressao = fieldExpression(campo, kind, coluna);
    if (expressao.isEmpty())
        return;
    // Both lists grow together, which keeps columnValue(i) in step with column i of the statement.
    expressoes_.append(expressao);
    valores_.push_back(campo.columnValue());
}

QString ListaSelecao::sql() const {
    return QStringLiteral("SELECT ") + expressoes_.join(QStringLiteral(", \r"));
}

QString consultaFinal(const ListaSelecao& lista, const QString& consultaEtiqueta) {
    const QString fim = QStringLiteral("\n) CONSULTA_ETIQUETA");
    if (lista.vazia())
        return QStringLiteral("SELECT NULL LINHA FROM (") + consultaEtiqueta + fim;
    return lista.sql() + QStringLiteral("   FROM (") + consultaEtiqueta + fim;
}

QString trimmedText(const QString& texto) {
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto[inicio].unicode() <= u' ')
        ++inicio;
    while (fim > inicio && texto[fim - 1].unicode() <= u' ')
        --fim;
    return texto.mid(inicio, fim - inicio);
}

QStringList recordLines(const QStringList& colunas, const QStringList& valores) {
    QStringList linhas;
    QString registro;
    QString linha;
    bool primeira = true;
    // Columns X1, X1_1, X2 with the values A, B, C give the lines "", "AB", "C"; a row without
    // columns gives one empty line.
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        const QString deste = colunas[i].section(u'_', 0, 0);
        if (primeira || deste.compare(registro, Qt::CaseInsensitive) != 0) {
            // The row's first column also closes the (empty) line the row starts with.
            linhas.append(trimmedText(linha));
            linha.clear();
            registro = deste;
            primeira = false;
        }
        linha += valores.value(i);
    }
    linhas.append(trimmedText(linha));
    return linhas;
}

} // namespace labels

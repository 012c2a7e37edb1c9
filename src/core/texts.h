#pragma once

// Texts of the error presenter and its accounting-inconsistency report, and the library's date texts,
// kept apart from the dialogs so they are checked without a screen or a printer.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace core {

// The server marks an on-line accounting inconsistency with this word somewhere in its message; such an
// error is answered by listing the inconsistencies, never by showing the message.
inline bool isAccountingInconsistency(const QString& message) {
    return message.contains(QStringLiteral("CTB_ONLINE"));
}

// What the operator reads when the session to the database is gone: the server that words the other
// errors cannot be asked, so this text is the library's own.
inline QString connectionLostText() {
    return QStringLiteral("A conexão com o banco de dados foi perdida. Feche a tela e entre novamente.");
}

// What "Copiar informações técnicas" puts on the clipboard: the operator text and the raw text under
// their headers, one line each, every line ended.
inline QString technicalInformationText(const QString& shownText, const QString& technicalText) {
    const QStringList lines{QStringLiteral("****** Mensagem Exibida ******"), shownText, QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), technicalText};
    return lines.join(u'\n') + u'\n';
}

// The short date format of the whole library ("dd/mm/yyyy"), as a Qt date format: every date the
// library writes or reads without a format of its own uses it, through the functions below. It is not
// made a process-wide default: Qt's only one is the default locale, which also carries the number
// separators that the numeric edit and the host rely on.
inline QString shortDateFormat() {
    return QStringLiteral("dd/MM/yyyy");
}

inline QString shortTimeFormat() {
    return QStringLiteral("hh:mm:ss");
}

// A date-time as the library writes it: "dd/MM/yyyy", followed by the time only when there is one.
inline QString dateTimeText(const QDateTime& value) {
    if (!value.isValid())
        return QString();
    if (value.time() == QTime(0, 0))
        return value.toString(shortDateFormat());
    return value.toString(shortDateFormat() + u' ' + shortTimeFormat());
}

// A date-time read as the library writes it: "dd/MM/yyyy", optionally followed by "hh:mm:ss" or "hh:mm";
// blanks around it are ignored. Anything else is an invalid QDateTime.
inline QDateTime dateTimeFromText(const QString& text) {
    const QString trimmed = text.trimmed();
    for (const QString& format : {shortDateFormat(), shortDateFormat() + u' ' + shortTimeFormat(),
                                  shortDateFormat() + QStringLiteral(" hh:mm")}) {
        const QDateTime value = QDateTime::fromString(trimmed, format);
        if (value.isValid())
            return value;
    }
    return QDateTime();
}

// A value as text the library's way: dates and date-times as dateTimeText, null as empty text, anything
// else as Qt writes it. A query field's own asString() writes dates in ISO form; text shown to an
// operator or put on a label comes from here.
inline QString valueText(const QVariant& value) {
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(shortDateFormat());
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime());
    default:
        return value.toString();
    }
}

// One listed inconsistency, as the grid and the report show it.
struct InconsistencyLine {
    QString empresa;
    QString data;
    QString chave;
    QString especie;
    QString documento;
    QString descricao;
};

inline QStringList inconsistencyColumnTitles() {
    return {QStringLiteral("Empresa"), QStringLiteral("Data"),      QStringLiteral("Chave"),
            QStringLiteral("Espécie"), QStringLiteral("Documento"), QStringLiteral("Descrição")};
}

// The printed list "Relação Inconsistências Contabilização" as rich text: title, the header fields
// "Empresa:" and "Período:", and one table row per inconsistency. Every value is escaped.
inline QString inconsistencyReportHtml(const QString& empresa, const QString& periodo,
                                       const QList<InconsistencyLine>& lines) {
    QString html;
    html += QStringLiteral("<html><body style=\"font-family: Arial; font-size: 9pt;\">");
    html += QStringLiteral("<h2 align=\"center\">Relação Inconsistências Contabilização</h2>");
    html += QStringLiteral("<p><b>Empresa:</b> %1<br/><b>Período:</b> %2</p>")
                .arg(empresa.toHtmlEscaped(), periodo.toHtmlEscaped());
    html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
    for (const QString& title : inconsistencyColumnTitles())
        html += QStringLiteral("<th align=\"left\">%1</th>").arg(title.toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (const InconsistencyLine& line : lines) {
        html += QStringLiteral("<tr>");
        for (const QString* value :
             {&line.empresa, &line.data, &line.chave, &line.especie, &line.documento, &line.descricao})
            html += QStringLiteral("<td>%1</td>").arg(value->toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

} // namespace core

#pragma once

// A new-style label: the layout's printer-language text with "<<COLUMN>>" and "<<UNICODE COLUMN>>"
// markers, filled with the values of one row of the label query.
//
// The template's own text is sent as stored. A value is text from the database that nobody checked, so it
// is kept apart from the template: it never forms a marker that a later column fills, and the characters
// that start a ZPL command ('^' and '~') become blanks in it, so that a value can print but never change
// the label's commands.

#include <QString>
#include <vector>

namespace labels {

// The value with '^' and '~' replaced by blanks.
QString valueWithoutCommands(const QString& valor);

class ZplTemplate {
public:
    explicit ZplTemplate(const QString& modelo);

    // Fills the column's markers: when the template holds "<<" + coluna + ">>" in that exact case, every
    // occurrence of it in any case gets `valor`; when it holds "<<UNICODE " + coluna + ">>", every
    // occurrence of that gets `valor` decoded with core::HexParaTexto.
    void substituir(const QString& coluna, const QString& valor);

    QString text() const;

private:
    struct Trecho {
        QString texto;
        bool valor; // put in by substituir; never searched for markers
    };

    bool contem(const QString& marcador, Qt::CaseSensitivity cs) const;
    void trocar(const QString& marcador, Qt::CaseSensitivity cs, const QString& valor);

    std::vector<Trecho> trechos_;
};

} // namespace labels

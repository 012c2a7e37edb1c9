/*
 * Fills a template held as a list of pieces, each marked as template text or as an inserted value.
 * Every replacement splits the template pieces around the marker and puts the value between them,
 * so later searches pass over what was inserted. Joining the pieces in order gives the finished
 * label.
 */
#include "zpl_template.h"

#include "core/shared_routines.h"

namespace labels {

QString valueWithoutCommands(const QString& valor) {
    QString seguro = valor;
    seguro.replace(u'^', u' ');
    seguro.replace(u'~', u' ');
    return seguro;
}

ZplTemplate::ZplTemplate(const QString& modelo) {
    trechos_.push_back({modelo, false});
}

bool ZplTemplate::contem(const QString& marcador, Qt::CaseSensitivity cs) const {
    for (const Trecho& t : trechos_)
        if (!t.valor && t.texto.contains(marcador, cs))
            return true;
    return false;
}

void ZplTemplate::trocar(const QString& marcador, Qt::CaseSensitivity cs, const QString& valor) {
    const QString seguro = valueWithoutCommands(valor);
    std::vector<Trecho> novos;
    novos.reserve(trechos_.size());
    for (Trecho& t : trechos_) {
        if (t.valor) {
            novos.push_back(std::move(t));
            continue;
        }
        // With the value 7 for "<<X>>", matched in any case, "a<<X>>b<<x>>" becomes the pieces
        // "a", 7, "b", 7. Empty stretches before, between or after markers add no piece.
        qsizetype desde = 0;
        for (qsizetype at = t.texto.indexOf(marcador, 0, cs); at >= 0;
             at = t.texto.indexOf(marcador, desde, cs)) {
            if (at > desde)
                novos.push_back({t.texto.mid(desde, at - desde), false});
            novos.push_back({seguro, true});
            desde = at + marcador.size();
        }
        if (desde < t.texto.size())
            novos.push_back({t.texto.mid(desde), false});
    }
    trechos_ = std::move(novos);
}

void ZplTemplate::substituir(const QString& coluna, const QString& valor) {
    const QString marcador = QStringLiteral("<<") + coluna + QStringLiteral(">>");
    if (contem(marcador, Qt::CaseSensitive))
        trocar(marcador, Qt::CaseInsensitive, valor);
    const QString unicode = QStringLiteral("<<UNICODE ") + coluna + QStringLiteral(">>");
    // The value is decoded before trocar blanks the command characters, so a '^' or '~' that
    // appears only after decoding is blanked as well.
    if (contem(unicode, Qt::CaseSensitive))
        trocar(unicode, Qt::CaseSensitive, core::HexParaTexto(valor));
}

QString ZplTemplate::text() const {
    QString texto;
    for (const Trecho& t : trechos_)
        texto += t.texto;
    return texto;
}

} // namespace labels

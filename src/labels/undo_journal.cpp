/*
 * Keeps a list of boxes in a tab-separated text file and narrows it to those the database still
 * shows as standing. Each change reads the whole file, edits the list in memory and writes it all
 * back, with one process-wide mutex held from the read to the write so that no entry is lost
 * between two threads. The file helpers take no lock themselves: the public methods do. The server
 * is queried with the mutex free, so its answer is applied to a fresh read of the file.
 */
#include "undo_journal.h"

#include "core/settings.h"
#include "platform/db/connection.h"
#include "platform/db/result.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <mutex>
#include <stdexcept>

namespace labels {

namespace {

// One writer at a time within the process: jobs of several screens may journal at once.
std::mutex journalMutex;

// Fields are separated by tabs; a motive may hold tabs, line breaks and backslashes, written escaped.
QString escaped(const QString& field) {
    QString out;
    out.reserve(field.size());
    for (const QChar c : field) {
        // The backslash has to be escaped too: otherwise a motive holding a typed backslash and
        // "t" would come back as a tab.
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString unescaped(const QString& field) {
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        // A backslash that ends the field has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == field.size()) {
            out += c;
            continue;
        }
        // Taking the escapes in pairs from left to right keeps them unambiguous: two backslashes
        // and a "t" give one backslash and a "t", not a backslash and a tab. An unknown escape
        // yields its second character.
        const QChar next = field[++i];
        out += next == u't' ? QChar(u'\t') : next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
    }
    return out;
}

// Writes the five fields in the order readFile takes them back. The id and the ISO time cannot
// hold a tab or a line break, so they go unescaped; the time is kept to the second.
QString lineOf(const PendingBox& box) {
    return QString::number(box.idLoteEntrada) + u'\t' + escaped(box.numeroCaixa) + u'\t' +
           escaped(box.motivo) + u'\t' + box.hora.toString(Qt::ISODate) + u'\t' + escaped(box.usuario) +
           u'\n';
}

// The caller holds journalMutex. A file that cannot be opened reads as an empty journal.
std::vector<PendingBox> readFile(const QString& fileName) {
    std::vector<PendingBox> boxes;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return boxes;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(u'\t');
        bool ok = false;
        const qlonglong id = fields.value(0).toLongLong(&ok);
        // A line cut short, one with extra tabs or one whose id is not a positive number is passed
        // over without stopping the rest. The time is not checked: a box with an unreadable one is
        // kept, with an invalid hora.
        if (fields.size() != 5 || !ok || id <= 0)
            continue;
        boxes.push_back({id, unescaped(fields[1]), unescaped(fields[2]),
                         QDateTime::fromString(fields[3], Qt::ISODate), unescaped(fields[4])});
    }
    return boxes;
}

// The ids as a PostgreSQL array literal, bound as one value.
QString idArray(const std::vector<PendingBox>& boxes) {
    // Boxes 7 and 12 give "{7,12}", which the query casts to bigint[]. The ids are numbers, so
    // nothing in the literal needs quoting.
    QStringList ids;
    for (const PendingBox& box : boxes)
        ids << QString::number(box.idLoteEntrada);
    return u'{' + ids.join(u',') + u'}';
}

} // namespace

UndoJournal::UndoJournal()
    : UndoJournal(defaultFileName()) {}

UndoJournal::UndoJournal(QString fileName)
    : fileName_(std::move(fileName)) {}

QString UndoJournal::defaultFileName() {
    return core::configFolder() + QStringLiteral("/caixas_sem_etiqueta.txt");
}

// The caller holds journalMutex; std::mutex is not recursive, so locking it again here would hang.
void UndoJournal::write(const std::vector<PendingBox>& boxes) const {
    // An empty journal is stored as no file at all, which readFile reads back as an empty list.
    if (boxes.empty()) {
        QFile::remove(fileName_);
        return;
    }
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error("cannot write " + fileName_.toStdString() + ": " +
                                 file.errorString().toStdString());
    // The results of the single writes need no check: QSaveFile remembers a write error, and
    // commit then fails and leaves the old file in place.
    for (const PendingBox& box : boxes)
        file.write(lineOf(box).toUtf8());
    if (!file.commit())
        throw std::runtime_error("cannot write " + fileName_.toStdString() + ": " +
                                 file.errorString().toStdString());
}

void UndoJournal::add(const PendingBox& box) {
    const std::lock_guard lock(journalMutex);
    std::vector<PendingBox> boxes = readFile(fileName_);
    // A replaced box moves to the end: with 5 and 8 in the journal, adding 5 again leaves 8, 5.
    std::erase_if(boxes, [&](const PendingBox& b) { return b.idLoteEntrada == box.idLoteEntrada; });
    boxes.push_back(box);
    write(boxes);
}

std::vector<PendingBox> UndoJournal::boxes() const {
    const std::lock_guard lock(journalMutex);
    return readFile(fileName_);
}

std::vector<PendingBox> UndoJournal::pendingBoxes(const core::Session& session) {
    // boxes() locks and unlocks the mutex itself, so it has to be called before the lock further
    // down is taken.
    std::vector<PendingBox> boxes = this->boxes();
    if (boxes.empty())
        return boxes;
    // Returns only the ids that still need attention; a box missing from the answer is settled,
    // whether its row is gone or a condition excluded it. A null estorno or segunda_via counts as
    // 0.
    const platform::db::Result standing =
        session->execute("SELECT /*PRG #8214*/ l.id_lote_entrada"
                         "  FROM orvex_pcp.lote_entrada l"
                         " WHERE l.id_lote_entrada = ANY (CAST($1 AS bigint[]))"
                         "   AND coalesce(l.estorno, 0) = 0"
                         "   AND coalesce(l.segunda_via, 0) = 0"
                         "   AND NOT EXISTS (SELECT 1 FROM orvex_pcp.cancelamento_impressao c"
                         "                    WHERE c.id_lote_entrada = l.id_lote_entrada)",
                         {idArray(boxes)});
    QSet<qlonglong> ids;
    for (int row = 0; row < standing.rowCount(); ++row)
        ids.insert(standing.text(row, 0).toLongLong());

    const std::lock_guard lock(journalMutex);
    // Re-read: a job may have added a box since.
    std::vector<PendingBox> now = readFile(fileName_);
    QSet<qlonglong> asked;
    for (const PendingBox& box : boxes)
        asked.insert(box.idLoteEntrada);
    // Only a box the server was asked about may be dropped. If 5 and 8 were asked, only 8 came
    // back and 9 was added meanwhile, then 5 goes while 8 and 9 stay in the file.
    std::erase_if(now, [&](const PendingBox& b) {
        return asked.contains(b.idLoteEntrada) && !ids.contains(b.idLoteEntrada);
    });
    write(now);
    // The caller gets the boxes of the first read that still stand; one added during the query
    // waits in the file for a later call.
    std::erase_if(boxes, [&](const PendingBox& b) { return !ids.contains(b.idLoteEntrada); });
    return boxes;
}

QString UndoJournal::operatorText(const std::vector<PendingBox>& boxes) {
    if (boxes.empty())
        return {};
    if (boxes.size() == 1)
        return QStringLiteral("A etiqueta da caixa %1 não foi impressa e a caixa não pôde ser desfeita.\r"
                              "Imprima-a pela 2ª via ou faça o estorno da caixa.")
            .arg(boxes.front().numeroCaixa);
    QStringList numeros;
    for (const PendingBox& box : boxes)
        numeros << box.numeroCaixa;
    return QStringLiteral("As etiquetas das caixas abaixo não foram impressas e as caixas não puderam ser "
                          "desfeitas:\r%1\rImprima-as pela 2ª via ou faça o estorno das caixas.")
        .arg(numeros.join(QStringLiteral(", ")));
}

} // namespace labels

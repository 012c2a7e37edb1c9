#pragma once

// The boxes whose label did not print and that could not be undone at once because the server was out
// of reach: a small file in the settings folder, one line per box (its id, number, the motive of the
// undo, when and by which login). The station's next start shows the boxes still standing to the
// operator, who reprints them with a second copy or reverses them with the corrections' own commands, so
// that the rights of those commands apply; nothing here undoes a box later.

#include "core/session.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace labels {

struct PendingBox {
    qlonglong idLoteEntrada = 0;
    QString numeroCaixa;
    QString motivo;
    QDateTime hora;
    QString usuario;
};

class UndoJournal {
public:
    // The journal of the settings folder (core::configFolder()).
    UndoJournal();
    explicit UndoJournal(QString fileName);

    static QString defaultFileName();
    const QString& fileName() const { return fileName_; }

    // Adds a box; an entry of the same id is replaced. The file is written whole under another name and
    // then put in place, so a crash leaves the old journal or the new one, never half of one. Safe from
    // any thread of the process. Throws std::runtime_error when the file cannot be written.
    void add(const PendingBox& box);
    // The journal's boxes in the order they were added; unreadable lines are skipped. None without a
    // file.
    std::vector<PendingBox> boxes() const;

    // The journal's boxes that still need the operator, as the server shows them now on `session`. A box
    // that is gone, whose print cancellation is recorded, that was reversed, or whose second copy was
    // printed needs nothing more and leaves the journal without a word. Asks the server nothing when
    // the journal is empty. Throws platform::db::DbError (the journal then stays as it was).
    std::vector<PendingBox> pendingBoxes(const core::Session& session);

    // What the operator reads about `boxes` (empty for none).
    static QString operatorText(const std::vector<PendingBox>& boxes);

private:
    void write(const std::vector<PendingBox>& boxes) const;

    QString fileName_;
};

} // namespace labels

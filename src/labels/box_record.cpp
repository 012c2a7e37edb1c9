#include "box_record.h"

#include "box_number.h"
#include "box_pallet.h"
#include "box_record_queries.h"
#include "core/shared_routines.h"
#include "core/silent_abort.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "undo_journal.h"

#include <QDateTime>
#include <cmath>
#include <exception>

namespace labels {

namespace {

using platform::db::DbError;

// The piece count of a converted pre-label, its reading and the box's net weight in grams, as the
// conveyor's controller writes them: "A1%12%20500g".
QString automaticProductionText(const TEtiqueta& e) {
    const qlonglong pecas = std::llround(e.PreEtiquetaQtdePecas);
    return e.PreEtiquetasLeitura + u'%' + formatNumberPicture(pecas, QStringLiteral("00")) + u'%' +
           QString::number(e.pesoLiquido * 1000, 'g', 15) + u'g';
}

QString errorText(const std::exception& error) {
    if (const auto* db = dynamic_cast<const DbError*>(&error))
        return db->message();
    return QString::fromUtf8(error.what());
}

// Ends the label's transaction without keeping anything. A session the server has dropped has no
// transaction left to end: the server rolled it back when the session went.
void rollback(const core::Session& session) {
    if (!session || !session->isOk())
        return;
    try {
        session->execute("ROLLBACK");
    } catch (const DbError&) {
        // The session broke just now: the server rolls the transaction back by itself.
    }
}

// Keeps a box that could not be undone (the server out of reach, or refusing) for the station's next
// start, which shows it to the operator.
void journalBox(const LabelJobContext& job, const QString& motivo) {
    const TEtiqueta& e = job.etiqueta;
    PendingBox box;
    box.idLoteEntrada = e.idLoteEntradaGerado.toLongLong();
    box.numeroCaixa = e.numeroCaixa;
    box.motivo = motivo;
    box.hora = QDateTime::currentDateTime();
    // The login is known from the session also once the server dropped it.
    if (job.session && job.session->handle())
        box.usuario = QString::fromUtf8(PQuser(job.session->handle()));
    try {
        UndoJournal().add(box);
    } catch (const std::exception& error) {
        qWarning("label job: box %s not undone and not journaled: %s", qUtf8Printable(e.numeroCaixa),
                 error.what());
    }
}

void forgetBox(LabelJobContext& job) {
    job.etiqueta.idLoteEntradaGerado = QVariant();
    // A pallet closed in the rolled-back transaction is open again.
    job.etiqueta.palletsEncerrados.clear();
}

// A box rolled back with its label's transaction leaves no delete behind to say why it was not kept:
// the drawn id and number are recorded with the motive, in a transaction of their own. A session that
// can no longer reach the server records nothing; the operator is told about the box all the same.
void recordRolledBackBox(LabelJobContext& job, const QString& motivo) {
    if (job.etiqueta.idLoteEntradaGerado.isNull() || !job.session || !job.session->isOk())
        return;
    try {
        box_queries::recordPrintCancellation(job.session, job.etiqueta, motivo);
    } catch (const std::exception&) {
        // Nothing more can be done for the record; the refusal itself still reaches the operator.
    }
}

// What the operator reads when a label's box could not be kept.
QString refusalText(const QString& erro) {
    return QStringLiteral("Problemas ao gerar Etiqueta Testeira! ") + u'\r' + erro;
}

// Rolls the label back, records why (`motivo`, a step code and a text) and tells the operator
// refusalText(erro), font 12 with the error sound.
void refuseLabel(LabelJobContext& job, const QString& motivo, const QString& erro) {
    rollback(job.session);
    recordRolledBackBox(job, motivo);
    forgetBox(job);
    job.displayMessage(refusalText(erro), 12, true);
}

// What the operator reads when the box was kept without a shelf position because none was free.
QString shelvesFullText(const QString& numeroCaixa) {
    return QStringLiteral("Prateleiras cheias!\rA caixa %1 foi gravada sem posição na prateleira.")
        .arg(numeroCaixa);
}

bool isShelfKind(const QString& tipoPrateleira) {
    return tipoPrateleira == u"P" || tipoPrateleira == u"A";
}

} // namespace

void gerarLoteEntrada(LabelJobContext& job) {
    TEtiqueta& e = job.etiqueta;
    // A failure before the draw must not name the box of an earlier label of the job.
    e.idLoteEntradaGerado = QVariant();
    e.idLoteEntradaGerado =
        core::ProximoValorSequencia(job.session, QStringLiteral("orvex_pcp.sq_lote_entrada"));
    // The pallet the station named when it prepared the job may have closed or filled since (another
    // station's box, or an earlier label of this job): the box goes on the item's pallet open now and
    // with room, held until the box commits, and closes it when it fills it.
    const qlonglong pallet = choosePalletOfBox(job);
    box_queries::insertBox(job.session, e);
    closeFullPallet(job, pallet);

    if (e.reprocessamento == 1) {
        if (const auto anterior = box_queries::reprocessedBox(job.session, e.idLoteAnteriorRep)) {
            box_queries::markBoxReprocessed(job.session, anterior->idLoteEntrada);
            box_queries::bookReprocessedExit(job.session, *anterior);
        }
    }

    // The station's list of the internal labels read for this box. Only its rows are read here; the
    // station empties its list itself once the job has it (reopening a query of the screen's session
    // from this thread would use that session on two threads).
    if (platform::db::Query* internas = e.Q_EtiquetaInterna; internas && internas->isOpen()) {
        for (int row = 0; row < internas->rowCount(); ++row) {
            internas->seek(row);
            box_queries::linkInternalLabel(job.session, internas->value(QStringLiteral("ID")),
                                           e.idLoteEntradaGerado);
        }
        internas->first();
    }

    if (e.geraProducaoAutomatica) {
        const qlonglong id =
            core::ProximoValorSequencia(job.session, QStringLiteral("orvex_pcp.sq_producao_automatica"));
        box_queries::insertAutomaticProduction(job.session, id, e, automaticProductionText(e));
    }
}

void gravarLotesAbate(LabelJobContext& job) {
    TEtiqueta& e = job.etiqueta;
    if (e.atualizaLoteAbate != 1 || !job.validouEtq)
        return;
    // The list is consumed whatever happens: a later label of the job finds it empty.
    std::vector<TLoteAbate> lista;
    lista.swap(e.listaLoteAbate);
    for (const TLoteAbate& entrada : lista) {
        const qlonglong idLink =
            core::ProximoValorSequencia(job.session, QStringLiteral("ORVEX_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE"));
        box_queries::addSlaughterLotPieces(job.session, idLink, e.idLoteEntradaGerado, entrada);
    }
}

bool alocarPrateleira(LabelJobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    if (!isShelfKind(e.tipoPrateleira))
        return false;
    return box_queries::placeBoxOnShelf(job.session, e.tipoPrateleira, e.sequencialProduto, e.numeroCaixa,
                                        e.idLoteEntradaGerado);
}

RecordOutcome recordLabel(LabelJobContext& job) {
    TEtiqueta& e = job.etiqueta;
    // Only the label whose box closed a pallet reports it.
    e.palletsEncerrados.clear();
    const bool gravaCaixa = job.validouEtq && e.geraLoteEntrada;
    const bool gravaLotes = job.validouEtq && e.atualizaLoteAbate == 1;
    const bool alocaPrateleira = job.validouEtq && e.atualizaPrateleira;
    job.caixaSemEtiqueta = false;
    if (!gravaCaixa && !gravaLotes && !alocaPrateleira)
        return RecordOutcome::recorded;

    // The step code of the motive a failure is recorded with: "05-" box record, "06-" slaughter lots.
    QString etapa = QStringLiteral("05-");
    try {
        job.session->execute("BEGIN");
        if (gravaCaixa) {
            e.producao = 1;
            gerarLoteEntrada(job);
        }
        if (gravaLotes) {
            etapa = QStringLiteral("06-");
            gravarLotesAbate(job);
        }
    } catch (const std::exception& error) {
        e.listaLoteAbate.clear();
        refuseLabel(job, etapa + refusalText(errorText(error)), errorText(error));
        core::abortSilently();
    }

    // The box is kept without a position when every position is taken; the operator is told once the
    // box is committed, so that no transaction stays open while the message is read.
    bool semPosicaoLivre = false;
    if (alocaPrateleira) {
        try {
            semPosicaoLivre = !alocarPrateleira(job) && isShelfKind(e.tipoPrateleira);
        } catch (const std::exception& error) {
            // Nothing of the label is kept, so no label is printed for a box that is not recorded; the
            // job goes on with its next label.
            refuseLabel(job, QStringLiteral("01-") + errorText(error), errorText(error));
            return RecordOutcome::shelfFailed;
        }
    }

    try {
        job.session->execute("COMMIT");
    } catch (const std::exception& error) {
        refuseLabel(job, QStringLiteral("05-") + refusalText(errorText(error)), errorText(error));
        core::abortSilently();
    }
    // From here until its label is confirmed a failure undoes the box (desfazerEtiqueta).
    job.caixaSemEtiqueta = gravaCaixa && !e.idLoteEntradaGerado.isNull();
    if (semPosicaoLivre)
        job.displayMessage(shelvesFullText(e.numeroCaixa), 20, true);
    return RecordOutcome::recorded;
}

void desfazerEtiqueta(LabelJobContext& job, const QString& motivo) {
    TEtiqueta& e = job.etiqueta;
    // Only a box this label recorded and that has no label yet: without one (none recorded, rolled back,
    // undone already) the reprocessed box was never touched by it, and once the primary label printed
    // the box keeps it.
    if (!job.caixaSemEtiqueta || e.idLoteEntradaGerado.isNull())
        return;
    job.caixaSemEtiqueta = false;
    try {
        if (job.session && job.session->isOk()) {
            try {
                // A statement of the label that failed inside a transaction leaves it to be ended first.
                if (PQtransactionStatus(job.session->handle()) == PQTRANS_INERROR)
                    job.session->execute("ROLLBACK");
                e.palletsEncerrados = box_queries::undoBoxNotPrinted(job.session, e.idLoteEntradaGerado,
                                                                     motivo, e.palletsEncerrados);
                return;
            } catch (const DbError& error) {
                if (job.session->isOk() && !error.connectionLost())
                    throw;
            }
        }
        // The job's session is lost (also while it undid the box: the undo is one statement, whole or
        // not at all, and a box already undone counts as undone). The job keeps its dead session, so the
        // operator is still told the connection was lost; the undo runs on a session of its own.
        if (!job.session)
            throw DbError("no connection to the server", "08003");
        const core::Session fresh = job.session->reconnect();
        e.palletsEncerrados =
            box_queries::undoBoxNotPrinted(fresh, e.idLoteEntradaGerado, motivo, e.palletsEncerrados);
    } catch (...) {
        journalBox(job, motivo);
        throw;
    }
}

void marcarRegistroAbate(LabelJobContext& job, const TEtiqueta& etiqueta) {
    if (!etiqueta.setaImpressaoClassificacaoFinalRastreabilidade || etiqueta.cracha.trimmed().isEmpty())
        return;
    if (etiqueta.seta2ViaImpressa &&
        box_queries::markSlaughterSecondCopy(job.session, etiqueta.cracha, etiqueta.dataAbate,
                                             etiqueta.codigoEmpresa) > 0)
        return;
    box_queries::markSlaughterPrinted(job.session, etiqueta.cracha, etiqueta.dataAbate,
                                      etiqueta.codigoEmpresa);
}

} // namespace labels

/*
 * Draws a box number from a database sequence and writes it in the company's picture, with the
 * factory code after it when the company's parameters ask for that. A failure comes back as an
 * empty string and a reason, which the function for the next label shows to the operator before it
 * ends the job.
 */
#include "box_number.h"

#include "box_record_queries.h"
#include "core/shared_routines.h"
#include "core/silent_abort.h"
#include "platform/db/error.h"

#include <exception>

namespace labels {

QString gerarNumeroCaixa(LabelJobContext& job, QString* motivo) {
    TEtiqueta& e = job.etiqueta;
    try {
        e.codigoFabricaCodBar = box_queries::factoryCode(job.session, e.idLinhaProducao);
    } catch (const std::exception&) {
        // The factory code stays as it was; the number does not depend on this reading.
    }

    try {
        // The line id is a floating-point value, rounded here to a whole number to serve as the
        // lookup key.
        const QVariant codigoEmpresa = core::BuscaValorCampo(
            job.session, QStringLiteral("ORVEX_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
            QStringLiteral("ID_LINHA_PRODUCAO"), QString(), QVariant(qRound64(e.idLinhaProducao)));
        const box_queries::NumberParameters parameters =
            box_queries::numberParameters(job.session, codigoEmpresa);
        const qlonglong n =
            core::ProximoValorSequencia(job.session, QStringLiteral("ORVEX_PCP.SQ_NUMERO_CAIXA"));

        const QString picture = parameters.formatoNumeroCaixa.trimmed().isEmpty()
                                    ? QStringLiteral("00000000")
                                    : parameters.formatoNumeroCaixa;
        QString numero = formatNumberPicture(n, picture);
        if (parameters.imprimeEmpresa == 1) {
            bool numeric = false;
            const qlonglong fabrica = e.codigoFabricaCodBar.trimmed().toLongLong(&numeric);
            // An empty code fails the conversion too; the value already drawn into n then goes
            // unused.
            if (!numeric) {
                if (motivo)
                    *motivo = QStringLiteral("O Código da Fábrica da linha (%1) não é numérico!")
                                  .arg(e.codigoFabricaCodBar.trimmed());
                return QString();
            }
            // With the default picture, n = 1234 and factory 7 give 00001234 and then 00001234007.
            numero += formatNumberPicture(fabrica, QStringLiteral("000"));
        }
        return numero;
    } catch (const std::exception& error) {
        if (motivo) {
            const auto* db = dynamic_cast<const platform::db::DbError*>(&error);
            *motivo = db ? db->message() : QString::fromUtf8(error.what());
        }
        return QString();
    }
}

QString boxNumberForNextLabel(LabelJobContext& job) {
    QString motivo;
    const QString numero = gerarNumeroCaixa(job, &motivo);
    if (!numero.isEmpty())
        return numero;
    job.displayMessage(QStringLiteral("Problemas ao gerar o Número da Caixa!\r") + motivo +
                           QStringLiteral("\rNenhuma caixa foi gravada para esta etiqueta."),
                       20, true);
    // This throws, so no return follows and the message has to be shown first.
    core::abortSilently();
}

} // namespace labels

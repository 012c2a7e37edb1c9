// The weigh-and-print command: each run's checks and label job are a WeighingRun; here the request to a
// request-driven scale, the finish that re-arms the weighing after every run, and what follows a run
// that was not refused.

#include "weigh_and_print.h"

#include "scale_connection.h"
#include "station_form.h"
#include "station_part.h"
#include "weighing_run.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <stdexcept>

namespace station {

WeighAndPrint::WeighAndPrint(TF_ImpressaoEtiquetas& station)
    : QObject(&station)
    , station_(station) {
    namePart(*this);
}

WeighAndPrint& WeighAndPrint::of(const TF_ImpressaoEtiquetas& station) {
    return partOf<WeighAndPrint>(station);
}

void WeighAndPrint::run(QObject* sender) {
    const bool balancaPorPedido = station_.parametroPeriferico.protocoloBalancaPrix == 1;
    ScaleConnection& balanca = ScaleConnection::of(station_);
    if (balancaPorPedido && !balanca.isFramer(sender) && !station_.CheckBox5->isChecked()) {
        // the weight is asked for; the scale's answer runs the command again
        ScaleConnection::of(station_).leitura().Nova_Pesagem = true;
        balanca.requestWeight();
        afterWeighing();
        return;
    }
    WeighingRun::Outcome outcome = WeighingRun::Outcome::refused;
    try {
        outcome = WeighingRun(*this, station_).run();
    } catch (...) {
        finish();
        vContinuar_ = true;
        throw;
    }
    finish();
    if (outcome == WeighingRun::Outcome::completed)
        afterWeighing();
    vContinuar_ = true;
}

void WeighAndPrint::finish() {
    ScaleConnection::of(station_).clearBuffers();
    if (station_.parametroPeriferico.protocoloBalancaPrix == 1 && !station_.CheckBox5->isChecked() &&
        !station_.Edit2->text().trimmed().isEmpty()) {
        // The next weighing may be asked for once the scale has had its time; meanwhile nothing is read.
        station_.pesagemAtiva = false;
        const quint64 espera = ++requestDrivenWait_;
        // the wait is the confirmation panel's: TimerEtiquetaLida's interval
        QTimer::singleShot(station_.TimerEtiquetaLida->interval(), this, [this, espera] {
            if (espera != requestDrivenWait_ || station_.CheckBox5->isChecked() ||
                station_.Edit2->text().trimmed().isEmpty())
                return;
            ScaleConnection::of(station_).showAwaitingWeighing();
            station_.pesagemAtiva = true;
        });
        return;
    }
    station_.pesagemAtiva = true;
}

void WeighAndPrint::afterWeighing() {
    platform::db::Query& parametros = station_.Q_Parametros;
    if (parametros.isOpen() && !parametros.isEmpty() &&
        parametros.field(QStringLiteral("CONFIRMAR_PRODUTO_SAIDA_PROD")).asInteger() == 1)
        station_.Edit2->clear();
    vContinuar_ = true;
    if (station_.automaticPreLabelReading)
        station_.runCommand(CommandKey::readPreLabel);
}

} // namespace station

#pragma once

// The weigh-and-print command: what the confirm button (F5), the automatic confirmation and a
// request-driven scale's answer run to turn the weighing on the screen into a box and its label.
//
// One per station screen, a child of it, created with it; the screen's BitBtn31Click runs it. Each run
// is a WeighingRun (station/weighing_run.h): the checks of the weighing in a fixed order, each refusal
// with its message, then the print date, pieces, net weight and tare taken from the screen and the box's
// label job started by the print preparation (station/print_preparation.h), which returns at once. Every
// run ends by re-arming the weighing (the finish), so that the next box can be weighed; a successful run
// clears Nova_Pesagem on a workstation with serial devices, so the same load is never printed twice: the
// readers set it again once the scale has been unloaded.

#include <QObject>

namespace station {

class TF_ImpressaoEtiquetas;

class WeighAndPrint : public QObject {
    Q_OBJECT
public:
    explicit WeighAndPrint(TF_ImpressaoEtiquetas& station);

    // The station's weigh-and-print command.
    static WeighAndPrint& of(const TF_ImpressaoEtiquetas& station);

    // The command: the checks of the weighing, then the box's label job. `sender` is the scale's packet
    // framer when a request-driven scale answered, else null. An error of the run reaches the caller once
    // the weighing is armed again.
    void run(QObject* sender);

    // Drops a request-driven scale's pending re-arm: production left, "Peso Padrão" ticked or the product
    // field changed while the scale had its wait; whatever did that arms the weighing its own way.
    void cancelRequestDrivenWait() { ++requestDrivenWait_; }

    // The pieces of the weighing, taken from the screen by the command; the print preparation records
    // them.
    double p_quantidade() const { return p_quantidade_; }
    void setP_quantidade(double pieces) { p_quantidade_ = pieces; }
    // Set whenever a run ends.
    bool vContinuar() const { return vContinuar_; }

    // The weights shown when a multiple-label run started, which the quantity dialog prints its copies
    // with; cleared when the dialog has gone.
    struct ReplicationWeights {
        double peso_bruto_repl = 0;
        double peso_liq_repl = 0;
        double tara_repl = 0;
    };
    const ReplicationWeights& replicationWeights() const { return replication_; }

private:
    friend class WeighingRun;

    // The end of every run: the scale's buffers cleared and the weighing re-armed (after the scale's
    // wait, for a request-driven scale).
    void finish();
    // After a run that was not refused: the product entered again when the company asks for it, and
    // the automatic pre-label reading.
    void afterWeighing();

    TF_ImpressaoEtiquetas& station_;
    quint64 requestDrivenWait_ = 0;
    bool vContinuar_ = false;
    double p_quantidade_ = 0;
    ReplicationWeights replication_;
};

} // namespace station

#pragma once

// The label job: one thread per job that produces the job's labels one after the other (box number,
// validation, box record, slaughter lots, shelf, printing, screen refreshes), on a database session of
// its own, while the screen goes on working.
//
// Ownership: the caller and the running thread share the job. The thread keeps it alive until its run
// has ended, so a caller may drop its handle at any time, and a handle it keeps stays safe to ask
// (processoTerminado) and to stop (Terminate, WaitFor) after the run.

#include "job_connections.h"
#include "job_context.h"
#include "job_screen.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace labels {

class TGeraEtiquetaTesteira : public std::enable_shared_from_this<TGeraEtiquetaTesteira>,
                              private JobMessages {
public:
    // Takes a copy of the record and starts the job at once. User-interface thread (the job's session
    // is opened like the screen's). An internal-label job prints one label that states the count.
    // Throws platform::db::DbError when no session can be had for the job.
    static std::shared_ptr<TGeraEtiquetaTesteira> CriarEtq(const TEtiqueta& etiqueta, bool etiquetaInterna);

    ~TGeraEtiquetaTesteira() override;
    TGeraEtiquetaTesteira(const TGeraEtiquetaTesteira&) = delete;
    TGeraEtiquetaTesteira& operator=(const TGeraEtiquetaTesteira&) = delete;

    // True once the run has left its loop, whatever the reason.
    bool processoTerminado() const { return FprocessoTerminado.load(); }
    // Asks the job to stop; it looks before each label, so a label that has started is finished.
    void Terminate();
    bool Terminated() const { return terminated_.load(); }
    // Returns when the run has ended. On the user-interface thread the job's screen calls, waiting or
    // still to come, are dropped first: the job never waits for a thread that waits for it.
    void WaitFor();

    // Stops every job of the process and waits for them (the library is leaving).
    static void terminateAll();

    // The job's own record and outcome flags; read them only after WaitFor.
    const LabelJobContext& context() const { return job_; }

private:
    TGeraEtiquetaTesteira(const TEtiqueta& etiqueta, bool etiquetaInterna, JobSession session);

    void Execute();
    void prepararExecucao();
    void generateLabel();
    void undoInterruptedBox(const QString& erro);
    bool printSecondLabel();
    void registrarSegundaVia(int segundaVia);
    void insereSegundaVia();
    void confirmWeighing();
    void finish();

    void showMessage(const QString& texto, int tamanhoFonte, bool somErro) override;

    LabelJobContext job_;
    JobSession session_;
    UiChannel ui_;
    std::atomic<bool> FprocessoTerminado{false};
    std::atomic<bool> terminated_{false};

    mutable std::mutex stateMutex_; // guards finished_
    std::condition_variable stateChanged_;
    bool finished_ = false;
};

} // namespace labels

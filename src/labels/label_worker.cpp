#include "label_worker.h"

#include "box_number.h"
#include "box_record.h"
#include "core/silent_abort.h"
#include "label_layout.h"
#include "label_validation.h"
#include "platform/db/query.h"
#include "printer_lock.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <thread>
#include <vector>

namespace labels {

namespace {

using namespace std::chrono_literals;

// How long the green confirmation panel stays up for each accepted label.
constexpr auto kConfirmaPesagem = 800ms;

std::mutex runningMutex; // guards running
std::vector<std::weak_ptr<TGeraEtiquetaTesteira>> running;

bool isUserInterfaceThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

std::shared_ptr<TGeraEtiquetaTesteira> TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta& etiqueta,
                                                                       bool etiquetaInterna) {
    const QString nome = etiqueta.dataBaseName.trimmed();
    JobSession session = JobConnections::acquire(nome.isEmpty() ? QStringLiteral("data_base") : nome);
    std::shared_ptr<TGeraEtiquetaTesteira> job(
        new TGeraEtiquetaTesteira(etiqueta, etiquetaInterna, std::move(session)));
    {
        const std::lock_guard lock(runningMutex);
        std::erase_if(running, [](const auto& weak) { return weak.expired(); });
        running.push_back(job);
    }
    // The thread holds the job until its run has ended.
    std::thread([job] { job->Execute(); }).detach();
    return job;
}

TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta& etiqueta, bool etiquetaInterna,
                                             JobSession session)
    : session_(std::move(session)) {
    job_.etiqueta = etiqueta;
    job_.session = session_.session;
    job_.mensagens = this;
    if (etiquetaInterna) {
        job_.etiqueta.etiquetaInterna = true;
        job_.quantidadeEtiquetasInternas = job_.etiqueta.qtdEtiquetas;
        job_.etiqueta.qtdEtiquetas = 1;
    } else {
        job_.etiqueta.Q_ParametrosAdicionais = nullptr;
        job_.etiqueta.atualizarQuantidadeEtiquetasInternasImpressas = false;
        job_.etiqueta.etiquetaInterna = false;
    }
    const QString nome = job_.etiqueta.dataBaseName.trimmed();
    job_.dataBaseNameThread = nome.isEmpty() ? QStringLiteral("data_base") : nome;
}

TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira() = default;

void TGeraEtiquetaTesteira::Terminate() {
    terminated_ = true;
    const std::lock_guard lock(stateMutex_);
    stateChanged_.notify_all();
}

void TGeraEtiquetaTesteira::WaitFor() {
    if (isUserInterfaceThread())
        ui_.close();
    std::unique_lock lock(stateMutex_);
    stateChanged_.wait(lock, [this] { return finished_; });
}

void TGeraEtiquetaTesteira::terminateAll() {
    std::vector<std::shared_ptr<TGeraEtiquetaTesteira>> jobs;
    {
        const std::lock_guard lock(runningMutex);
        for (const auto& weak : running)
            if (auto job = weak.lock())
                jobs.push_back(std::move(job));
        running.clear();
    }
    for (const auto& job : jobs)
        job->Terminate();
    for (const auto& job : jobs)
        job->WaitFor();
    JobConnections::clear();
}

void TGeraEtiquetaTesteira::showMessage(const QString& texto, int tamanhoFonte, bool somErro) {
    ui_.call([texto, tamanhoFonte, somErro] {
        job_screen::exibirMensagemSincronizada(texto, tamanhoFonte, somErro);
    });
}

void TGeraEtiquetaTesteira::Execute() {
    std::unique_lock<std::mutex> portas(printerLock().mutex, std::defer_lock);
    try {
        const core::CurrentSessionScope scope(job_.session);
        if (!job_.etiqueta.usaSpoolImpressora)
            portas.lock();
        prepararExecucao();
        const int quantidade = job_.etiqueta.qtdEtiquetas;
        for (int i = 0; i < quantidade; ++i) {
            if (terminated_) {
                FprocessoTerminado = true;
                break;
            }
            ++job_.etiqueta.iteracaoEtiquetas;
            generateLabel();
            if (job_.etiqueta.etiquetaRetornoMateriaPrima && !job_.validouEtq)
                break;
            // The next label could only fail again, with a message of its own.
            if (job_.connectionLost())
                break;
        }
    } catch (const core::SilentAbort&) {
        // The step that ended the job has told the operator why.
    } catch (const std::exception& erro) {
        job_.displayMessage(QString::fromUtf8(erro.what()), 12, true);
    }
    // A step that ends the job without a word (a second copy's mark) still leaves the operator told
    // that the station lost its connection.
    if (job_.connectionLost())
        job_.warnConnectionLost();
    FprocessoTerminado = true;
    if (portas.owns_lock())
        portas.unlock();
    finish();
}

void TGeraEtiquetaTesteira::finish() {
    if (job_.session && job_.session->isOk() && PQtransactionStatus(job_.session->handle()) != PQTRANS_IDLE) {
        try {
            job_.session->execute("ROLLBACK");
        } catch (const std::exception&) {
        }
    }
    job_.session.reset();
    JobConnections::release(std::move(session_));
    const std::lock_guard lock(stateMutex_);
    finished_ = true;
    stateChanged_.notify_all();
}

void TGeraEtiquetaTesteira::prepararExecucao() {
    FprocessoTerminado = false;
    job_.etiqueta.iteracaoEtiquetas = 0;
    TEtiqueta& etiqueta = job_.etiqueta;
    // The status shows the count asked for; the gauge the count the job produces. One trip to the
    // screen for both.
    const TEtiqueta pedida = etiqueta;
    if (etiqueta.qtdEtiquetas <= 0)
        etiqueta.qtdEtiquetas = 1;
    ui_.call([pedida, etiqueta] {
        job_screen::iniciarStatusImpressao(pedida);
        job_screen::iniciarProgresso(etiqueta);
    });
}

// One label, in the order the station's bookkeeping relies on.
void TGeraEtiquetaTesteira::generateLabel() {
    TEtiqueta& etiqueta = job_.etiqueta;
    if (etiqueta.numeroCaixa.toUpper() != QStringLiteral("ISENTO") &&
        (etiqueta.numeroCaixa.trimmed().isEmpty() || etiqueta.iteracaoEtiquetas > 1))
        etiqueta.numeroCaixa = boxNumberForNextLabel(job_);

    job_.validouEtq = true;
    job_.etiquetaImpressa = false;
    etiqueta.retornoValidacaoTesteira = true;

    if (etiqueta.validaTesteira) {
        validarEtiqueta(job_);
        if (etiqueta.etiquetaRetornoMateriaPrima) {
            etiqueta.pesoRetornoMateriaPrima -= etiqueta.pesoLiquido;
            etiqueta.qtdeEtiquetaRetorno -= 1;
            if (!job_.validouEtq)
                return;
        }
    }

    // A box whose record could not be completed gets no label.
    const bool registrada = recordLabel(job_) == RecordOutcome::recorded;

    if (job_.validouEtq && etiqueta.imprimeTesteira && registrada) {
        bool impressa = false;
        try {
            if (etiqueta.seta2ViaImpressa) {
                registrarSegundaVia(1);
                insereSegundaVia();
            }
            impressa = imprimirLayout(job_, false);
        } catch (const core::SilentAbort&) {
            undoInterruptedBox(QString());
            throw;
        } catch (const std::exception& erro) {
            undoInterruptedBox(QString::fromUtf8(erro.what()));
            throw;
        }
        // The primary print has ended: its label printed, or the layout undid the box, or the label went
        // out before a later step failed and the box keeps it.
        job_.caixaSemEtiqueta = false;
        if (impressa)
            impressa = printSecondLabel();
        if (!impressa && etiqueta.seta2ViaImpressa)
            registrarSegundaVia(0);
    }
    // A label that is not printed leaves its box as recorded.
    job_.caixaSemEtiqueta = false;

    etiqueta.retornoValidacaoTesteira = job_.validouEtq;

    ui_.call([etiqueta] {
        job_screen::avancarProgresso(etiqueta);
        job_screen::atualizarStatusImpressao(etiqueta);
        job_screen::atualizarRastreabilidade(etiqueta);
        job_screen::atualizarResumo(etiqueta);
        job_screen::atualizarPallet(etiqueta);
        job_screen::atualizarSaldoProducao(etiqueta);
    });

    if (job_.validouEtq && registrada && (job_.etiquetaImpressa || !etiqueta.imprimeTesteira))
        confirmWeighing();
    else
        etiqueta.retornoValidacaoTesteira = job_.etiquetaImpressa;
}

// A failure between the box's commit and the end of its primary print (a lost connection, a statement
// timeout, a layout that cannot be found) leaves no box without its label: the box is undone with the
// failure as its motive, on a new session when the job's own is lost, or left to the undo journal. The
// failure itself still ends the job.
void TGeraEtiquetaTesteira::undoInterruptedBox(const QString& erro) {
    if (!job_.caixaSemEtiqueta)
        return;
    QString texto = erro;
    if (texto.isEmpty())
        texto = job_.mensagemTecnica.isEmpty() ? job_.mensagemSincronizada : job_.mensagemTecnica;
    if (texto.isEmpty())
        texto = QStringLiteral("Etiqueta não impressa.");
    try {
        desfazerEtiqueta(job_, QStringLiteral("03-") + texto);
    } catch (const std::exception& falha) {
        // Kept in the undo journal; the operator is told about the failure that stopped the label.
        qWarning("label job: box %s not undone: %s", qUtf8Printable(job_.etiqueta.numeroCaixa), falha.what());
    }
}

// The secondary layout of a box whose primary label printed. The box keeps its label whatever happens
// here, and counts as printed: when the second label does not print the operator is told to print it
// with a second copy. Returns whether the second label printed.
bool TGeraEtiquetaTesteira::printSecondLabel() {
    const QString aviso =
        QStringLiteral("A segunda etiqueta da caixa %1 não foi impressa.\rUse a 2ª via para "
                       "imprimi-la.")
            .arg(job_.etiqueta.numeroCaixa);
    bool impressa = false;
    try {
        impressa = imprimirLayout(job_, true);
    } catch (...) {
        job_.etiquetaImpressa = true;
        job_.displayMessage(aviso, 20, true);
        throw;
    }
    job_.etiquetaImpressa = true;
    if (!impressa)
        job_.displayMessage(aviso, 20, true);
    return impressa;
}

// The box's second-copy mark; a database error ends the job without a message.
void TGeraEtiquetaTesteira::registrarSegundaVia(int segundaVia) {
    try {
        platform::db::Query q(job_.session);
        q.add(QStringLiteral("UPDATE /*PRG #8214*/ orvex_pcp.lote_entrada"));
        q.add(segundaVia == 1 ? QStringLiteral("   set segunda_via = 1")
                              : QStringLiteral("   set segunda_via = 0"));
        q.add(QStringLiteral(" where numero_caixa = :numero_caixa"));
        q.setParam(QStringLiteral("numero_caixa"), job_.etiqueta.numeroCaixa);
        q.exec();
    } catch (const std::exception&) {
        core::abortSilently();
    }
}

void TGeraEtiquetaTesteira::insereSegundaVia() {
    try {
        platform::db::Query q(job_.session);
        q.add(QStringLiteral("INSERT INTO ORVEX_PCP.SEGUNDA_VIA"));
        q.add(QStringLiteral("  (ID_LOTE_ENTRADA, ID_MOTIVO_SEGUNDA_VIA, ESTACAO)"));
        q.add(QStringLiteral("VALUES"));
        q.add(QStringLiteral(
            "  (CAST(:ID_LOTE_ENTRADA AS bigint), CAST(:ID_MOTIVO_SEGUNDA_VIA AS bigint), :ESTACAO)"));
        q.setParam(QStringLiteral("ID_LOTE_ENTRADA"), job_.etiqueta.idLoteEntrada);
        q.setParam(QStringLiteral("ID_MOTIVO_SEGUNDA_VIA"), job_.etiqueta.idMotivoSegundaVia);
        q.setParam(QStringLiteral("ESTACAO"), job_.etiqueta.nomeTerminal);
        q.exec();
    } catch (const std::exception&) {
        core::abortSilently();
    }
}

// The green panel tells the operator the box is done; the pause only serves the panel, so a job with no
// panel to show goes straight on. Terminate or WaitFor cut the pause short.
void TGeraEtiquetaTesteira::confirmWeighing() {
    const TEtiqueta& etiqueta = job_.etiqueta;
    if (etiqueta.pnlConfirmaPesagem.isNull())
        return;
    ui_.call([etiqueta] { job_screen::exibirConfirmaPesagem(etiqueta); });
    {
        std::unique_lock lock(stateMutex_);
        stateChanged_.wait_for(lock, kConfirmaPesagem, [this] { return terminated_.load() || ui_.closed(); });
    }
    ui_.call([etiqueta] { job_screen::ocultarConfirmaPesagem(etiqueta); });
}

} // namespace labels

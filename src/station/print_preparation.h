#pragma once

// The station's print preparation: a label job's record filled from what the screen shows (product,
// weights and tares, order, lot, dates, slaughter lots, process, pallet), the first box number drawn, and
// the job started. The station does not wait for the job; it is ready for the next weighing at once.
//
// One per station screen, a child of it, created with it. What it reads from the other parts: the product,
// its details, lot, pallet and pre-label (station/entered_product.h), the weighing loop (leitura) and the
// box numbering parameters Q_ParametroNumeroEtiqueta and mode flags of the screen. The statements
// are station/print_queries.h; the job is labels/label_worker.h.

#include "platform/db/query.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace labels {
class TGeraEtiquetaTesteira;
}

namespace station {

class EnteredProduct;
class TF_ImpressaoEtiquetas;

class PrintPreparation : public QObject {
    Q_OBJECT
public:
    explicit PrintPreparation(TF_ImpressaoEtiquetas& station);
    // Waits for the label jobs that still read the internal labels of their box.
    ~PrintPreparation() override;

    // The station's print preparation.
    static PrintPreparation& of(const TF_ImpressaoEtiquetas& station);
    static PrintPreparation* find(const TF_ImpressaoEtiquetas& station);

    // Fills a label job's record from the screen (product, weights, order, lot, dates, slaughter lots,
    // process, pallet), draws the first box number and starts the job; returns at once. Nothing happens
    // when no product is entered. numeroCaixaSaida receives the first box number.
    void ImprimeEtiqueta(int qtdEtq, const QString& numeroCaixa, QString& numeroCaixaSaida,
                         bool somenteImpressao);
    // Whether the product prints a production label (and the login's process, when shown, too).
    bool ImprimirEtiqueta(const QString& codigoProduto);
    // The label layout of the product: fixed by the station, else the order item's, else the
    // material's (0: none).
    double buscaLayoutImpressaoPrincipal();
    // The order item's secondary layout when active (0: none).
    double buscaLayoutImpressaoSecundario();

    // Whether the weighing passed the weigh-and-print command's checks: the command sets it, starting a
    // job clears it.
    bool validou() const { return validou_; }
    void setValidou(bool validou) { validou_ = validou; }
    // The layout fixed by the station, used when layout_padrao is 0.
    void setLayout_impressao(double layout) { layout_impressao_ = layout; }
    // The box numbers of a multiple-label run, quoted and separated by " , "; the run clears them when
    // it ends.
    const QString& clausula_in() const { return clausula_in_; }
    void clearClausula_in() { clausula_in_.clear(); }
    // The station's box number; starting a job clears it.
    const QString& numero_caixa() const { return numero_caixa_; }
    void setNumero_caixa(const QString& numero) { numero_caixa_ = numero; }
    // The label job started last; it may have ended (ask processoTerminado).
    const std::shared_ptr<labels::TGeraEtiquetaTesteira>& v_gera_etiqueta() const { return v_gera_etiqueta_; }
    // A job still printing finishes its label first; then it is let go.
    void endLastJob();
    // The pre-label being converted (vPreEtiquetasID of the entered product): its text and pieces, which the
    // next job carries.
    void setPreLabelRead(const QString& vPreEtiquetasEtiqueta, int vPreEtiquetasQtdePecas) {
        vPreEtiquetasEtiqueta_ = vPreEtiquetasEtiqueta;
        vPreEtiquetasQtdePecas_ = vPreEtiquetasQtdePecas;
    }

private:
    // The internal labels read for the box of each label job that may still read them: a job's record
    // points at its list, which the job reads from its own thread. A list goes once its job has ended;
    // when the print preparation goes, it waits for the jobs that still hold one.
    class InternalLabelsOfJobs {
    public:
        InternalLabelsOfJobs() = default;
        ~InternalLabelsOfJobs();
        InternalLabelsOfJobs(const InternalLabelsOfJobs&) = delete;
        InternalLabelsOfJobs& operator=(const InternalLabelsOfJobs&) = delete;
        // Keeps the job's list, and drops the lists of the jobs that have ended.
        void keep(std::unique_ptr<platform::db::Query> etiquetas,
                  const std::shared_ptr<labels::TGeraEtiquetaTesteira>& job);

    private:
        struct List {
            std::weak_ptr<labels::TGeraEtiquetaTesteira> job;
            std::unique_ptr<platform::db::Query> etiquetas;
        };
        std::vector<List> lists_;
    };

    TF_ImpressaoEtiquetas& station_;
    EnteredProduct& product_;

    platform::db::Query Q_Layout_Ordem;
    platform::db::Query Q_Layout;
    platform::db::Query Q_Layout_Secundario;
    platform::db::Query Q_ParametroLote; // the flags of the lot shown in Label22
    platform::db::Query Q_Processo;      // the login's process on the line
    bool validou_ = false;
    double layout_impressao_ = 0;
    QString clausula_in_;
    QString numero_caixa_;
    QString vPreEtiquetasEtiqueta_;
    int vPreEtiquetasQtdePecas_ = 0;
    std::shared_ptr<labels::TGeraEtiquetaTesteira> v_gera_etiqueta_;
    InternalLabelsOfJobs internalLabelsOfJobs_;
};

} // namespace station

#pragma once

// The station's tares and standard weight: the total tare the readers subtract (packaging, carcass
// trolley and hook rack, industrial container and rods), and the standard weight that replaces the
// scale reading or, when variable, checks it against the product's tolerance.
//
// One per station screen, a child of it, created when the screen connects its handlers. The screen keeps
// the group GroupBox2, "Peso Padrão" (CheckBox5), "Peso Padrão Variável" (cbPesoPadraoVariavel), the
// standard weight entry ndtPesoPadrao, B_Tara and lblTara; the tares add their own values and the
// container panel to GroupBox2. The arithmetic is station/tare_calculation.h: every weight here is a
// whole number of grams held in a double, so that what lblTara and the net weight show is exactly what
// is recorded.

#include "platform/db/query.h"

#include <QObject>
#include <QString>
#include <optional>

class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;

namespace frame {
class TNumEdit;
}

namespace station {

class EnteredProduct;
class ScaleConnection;
class TF_ImpressaoEtiquetas;

class TaresAndStandardWeight : public QObject {
    Q_OBJECT
public:
    // Builds the tare components into the station's GroupBox2 and connects the handlers of the tares
    // and of the standard weight.
    explicit TaresAndStandardWeight(TF_ImpressaoEtiquetas& station);

    // The station's tares (the station creates them with its screen).
    static TaresAndStandardWeight& of(TF_ImpressaoEtiquetas& station);
    static const TaresAndStandardWeight& of(const TF_ImpressaoEtiquetas& station);

    // The parts of the last total tare in kg, as the readers and the print preparation read them.
    struct Weights {
        double p_tara = 0; // the total tare
        double peso_embalagem_externa = 0;
        double tara_embalagem = 0;
        double peso_embalagem_agregado = 0; // the plastic packaging
        double taraAgregada = 0;            // the packaging added back to the gross weight shown
        double vUtilizaEmbalagemPlastica = 0;
        double p_pesoCarretilha = 0;
        double p_pesoGancheira = 0;
    };
    const Weights& weights() const { return weights_; }
    // Replaces the weights, as a box whose tare parts are given rather than read.
    void setWeights(const Weights& weights) { weights_ = weights; }
    // The session starts without trolley, hook rack or total tare.
    void clearSessionTare();
    // The print command takes the total tare back from lblTara: what the screen shows is recorded.
    void takeTareShown(double tare) { weights_.p_tara = tare; }

    // The total tare p_tara: packaging, carcass trolley and hook rack, container and rods. A negative
    // total warns and ends the operation that asked for it (silent abort).
    void Atualiza_Tara();
    // Proposes the standard weight while "Peso Padrão" is ticked and a product is entered.
    void AtualizaPesoPadrao();
    // The container panel for the product (shown when it uses an industrial container).
    void CarregaRecipienteIndustrial(const QString& codigoProduto);
    // The container and rods of the product's last box of the day on this line.
    void SugereRecipienteAnterior();
    // The container and rods tare, then the total tare.
    void CalculaTaraRecipiente();
    void B_TaraClick();
    // "Peso Padrão" or "Peso Padrão Variável" clicked (or ticked by the product).
    void CheckBox5Click();
    void ndtPesoPadraoExit();
    void cmbRecipienteIndustrialCloseUp();
    // The variable standard weight at print time: with "Peso Padrão Variável" ticked, a net weight read
    // outside the product's tolerance is told to the operator and refused (false); within it,
    // vPesoPadraoReal keeps the weight read and the registered net weight is recorded.
    bool checkVariableStandardWeight();
    // The weigh command starts without a real net weight kept from an earlier box.
    void clearRealStandardWeight() { vPesoPadraoReal_ = 0; }

    // The container selected in the shown container panel, for the box's record.
    struct SelectedContainer {
        double idRecipienteIndustrial = 0;
        double peso = 0;
    };
    std::optional<SelectedContainer> selectedContainer();
    double rods() const;
    double vTaraTotalRecipiente() const { return vTaraTotalRecipiente_; }
    double vTaraTotalVara() const { return vTaraTotalVara_; }
    double vPesoPadraoReal() const { return vPesoPadraoReal_; }

    const QLabel* lblCarretilha() const { return lblCarretilha_; }
    const QLabel* lblGancheira() const { return lblGancheira_; }
    const QLabel* lblTaraRecipiente() const { return lblTaraRecipiente_; }
    const QLabel* lblTaraVara() const { return lblTaraVara_; }
    const QFrame* pnlTaraRecipienteIndustrial() const { return pnlTaraRecipienteIndustrial_; }
    QComboBox* cmbRecipienteIndustrial() const { return cmbRecipienteIndustrial_; }
    frame::TNumEdit* edtVaras() const { return edtVaras_; }

private:
    // The station's scale connection (its readings, switch and buffers).
    ScaleConnection& scale() const;
    void buildComponents();
    void connectHandlers();
    // The product's registered net weight; 0 when there is none or it cannot be read.
    double PesoLiquidoProduto(const QString& codigoProduto);
    void Q_TaraAfterOpen();
    void ndtPesoPadraoEnter();
    // True when it handled the key (Enter leaves the field's value in force).
    bool ndtPesoPadraoKeyPress(QKeyEvent* event);
    void edtVarasEnter();
    void edtVarasExit();
    void edtVarasKeyDown(QKeyEvent* event);
    bool edtVarasKeyPress(QKeyEvent* event);

    TF_ImpressaoEtiquetas& station_;
    EnteredProduct& product_;

    QLabel* lblPesoEmbalagem = nullptr; // "Embalagem", "Plástico", "Individual", "Coletiva" of Q_Tara
    QLabel* lblPesoEmbalagemPlastica = nullptr;
    QLabel* lblEmbalagemIndividual = nullptr;
    QLabel* lblEmbalagemColetiva = nullptr;
    QLabel* lblCarretilha_ = nullptr;
    QLabel* lblGancheira_ = nullptr;
    QFrame* pnlTaraRecipienteIndustrial_ = nullptr;
    QComboBox* cmbRecipienteIndustrial_ = nullptr; // shows DESCRICAO, keyed by CODIGO
    frame::TNumEdit* edtVaras_ = nullptr;
    QLabel* lblTaraRecipiente_ = nullptr;
    QLabel* lblTaraVara_ = nullptr;

    platform::db::Query Q_Tara;
    platform::db::Query Q_RecipienteIndustrial;

    Weights weights_;
    double vtaraVara = 0;
    double vTaraTotalRecipiente_ = 0;
    double vTaraTotalVara_ = 0;
    double vPesoPadraoReal_ = 0;
    QString containerProduct; // the product whose containers the container list holds
};

} // namespace station

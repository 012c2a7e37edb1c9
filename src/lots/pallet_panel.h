#pragma once

// The pallets of the station: the panel PnlPallet and its commands. The boxes of an order item that asks
// for pallet labels fill one open pallet (per item, or per item and workstation); the station's nId_Pallet
// is the pallet in use, carried by every label job of the item. The database keeps one open pallet per key
// and refuses a box on a pallet that is not open (erp/sql/45_pallet_rules.sql), so stations sharing an
// item never split or overfill a pallet.
//
// One per station screen, a child of it, created the first time the station needs it (an order item is
// chosen, or a pallet command runs). The screen keeps PnlPallet and its buttons; the panel adds the labels
// of the fill state the first time.

#include "platform/db/query.h"
#include "station/station_part.h"

#include <QObject>
#include <QString>
#include <QVariant>

class QLabel;

namespace station {
class TF_ImpressaoEtiquetas;
}

namespace lots {

class PalletPanel : public QObject {
    Q_OBJECT
public:
    // The station's panel, created on first use.
    static PalletPanel& of(station::TF_ImpressaoEtiquetas& station);
    // The station's panel when it has one.
    static PalletPanel* find(const station::TF_ImpressaoEtiquetas& station);

    // Shows and fills PnlPallet and finds or opens the pallet in use (true), or hides the panel.
    void habilitarPallet(bool mostrar);
    // Opens a pallet for the item and returns its id; when another station has just opened the item's
    // pallet, returns that one.
    qlonglong CriaPallet(const QString& codigoProduto, const QVariant& codigoAlmoxarifado,
                         qlonglong idItemTabelaPcp);
    // Closes the pallet, storing it at the item's address first when the item says so. False when it was
    // no longer open (another station closed it).
    bool ConcluirPallet(qlonglong idPallet);
    // Starts a label job for the pallet's label.
    void ImprimeEtiquetaPallet(qlonglong idPallet);
    void b_palletClick();
    void b_reabrirpalletClick();
    // For the weigh-and-print command, before it weighs a box of a pallet item: a pallet whose balance
    // is at or below 0 is closed (and labelled, and the next opened) first. True when it closed one.
    bool closeFullPallet();
    // For the label job's pallet refresh: a box of this station closed the pallet in its own
    // transaction (it filled it, or found it full), already stored at the item's address. Prints the
    // pallet's label, once, and takes the next pallet (habilitarPallet with true).
    void palletClosedByBox(qlonglong idPallet);

    // The open pallet of the item and its fill state; the label job reopens it after each label.
    platform::db::Query& Q_BuscaPallet() { return Q_BuscaPallet_; }
    // The previous pallet that may be reopened (0: none).
    qlonglong previousPalletId() const { return nId_PalletAnterior; }
    const QLabel* lb_Pallet() const { return lb_Pallet_; }
    const QLabel* lb_PalletProgramado() const { return lb_PalletProgramado_; }
    const QLabel* lb_PalletProduzido() const { return lb_PalletProduzido_; }
    const QLabel* lb_PalletSaldo() const { return lb_PalletSaldo_; }
    const QLabel* lb_UnidadeProduzido() const { return lb_UnidadeProduzido_; }
    const QLabel* lb_UnidadeSaldo() const { return lb_UnidadeSaldo_; }

private:
    // Created on first use (of()).
    explicit PalletPanel(station::TF_ImpressaoEtiquetas& station);
    template <class Part, class Station>
    friend Part& station::partOrNew(Station& station);

    // Q_BuscaPallet's fresh rows: the fill state, the reopen button, and a full pallet closed, labelled
    // and followed by the next one.
    void Q_BuscaPalletAfterOpen();
    // Opens Q_BuscaPalletAnterior for the pallet; true when there is a previous pallet.
    bool findPreviousPallet(const QVariant& item, qlonglong idPallet, const QVariant& palletDistinto,
                            const QVariant& unidadeBruta);
    void showReopen(qlonglong idAnterior);
    // The storeroom of a new pallet: the login process's, the line's production storeroom, or the item's.
    QVariant newPalletWarehouse() const;

    station::TF_ImpressaoEtiquetas& station_;
    platform::db::Query Q_BuscaPallet_;
    platform::db::Query Q_BuscaPalletAnterior;
    qlonglong nId_PalletAnterior = 0;
    QLabel* lb_Pallet_ = nullptr;
    QLabel* lb_PalletProgramado_ = nullptr;
    QLabel* lb_PalletProduzido_ = nullptr;
    QLabel* lb_PalletSaldo_ = nullptr;
    QLabel* lb_UnidadeProgramado_ = nullptr;
    QLabel* lb_UnidadeProduzido_ = nullptr;
    QLabel* lb_UnidadeSaldo_ = nullptr;
    // A full pallet is being closed from Q_BuscaPalletAfterOpen: the reopen that follows does not close
    // again, and the habilitarPallet that opened the query stops there.
    bool encerrandoPalletCheio = false;
    int palletsEncerradosNaAbertura = 0;
};

} // namespace lots

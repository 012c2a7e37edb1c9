// The production lot of the station: which lot parameter serves the current operation or order item,
// its flags, and the operator's lot change (Alt+F9), for the boxes that follow or definitively for the
// order item.

#include "production_lot.h"

#include "core/shared_routines.h"
#include "login/authorization_dialogs.h"
#include "lot_change_dialog.h"
#include "lot_commands.h"
#include "production_lot_queries.h"
#include "station/entered_product.h"
#include "station/order_selection.h"
#include "station/print_queries.h"
#include "station/scale_connection.h"
#include "station/station_form.h"
#include "station/station_prompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lots {

namespace {

namespace q = production_lot_queries;
using station::PromptButtons;

using station::TF_ImpressaoEtiquetas;

const QColor kAutomaticLot(Qt::blue);
const QColor kAutomaticLotButton(0, 0, 128); // navy
const QColor kChosenLot(Qt::red);

// Sets both palette roles because the same helper serves labels, which draw their text with
// WindowText, and the button, which draws with ButtonText.
void paintText(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void noLotRight(TF_ImpressaoEtiquetas* station, const QString& usuario) {
    station::showStationLongNotice(station,
                                   QStringLiteral("O usuário \"") + usuario +
                                       QStringLiteral("\" não possui permissão para alterar o lote!"),
                                   13);
}

// The open test comes first, so isEmpty is not asked of a closed query. BuscaLote and AlteraLote
// call this before they read any field of Q_DetalhesProduto.
bool hasDetails(const platform::db::Query& details) {
    return details.isOpen() && !details.isEmpty();
}

} // namespace

ProductionLot* ProductionLot::find(const TF_ImpressaoEtiquetas& station) {
    return station::findPart<ProductionLot>(station);
}

ProductionLot& ProductionLot::of(TF_ImpressaoEtiquetas& station) {
    return station::partOrNew<ProductionLot>(station);
}

// The station is the QObject parent and deletes this object along with itself, so station_ cannot
// outlive its target. Both members are references and need no null test.
ProductionLot::ProductionLot(TF_ImpressaoEtiquetas& station)
    : QObject(&station)
    , station_(station)
    , product_(station::EnteredProduct::of(station)) {
    station::namePart(*this);
}

// With a chosen lot this just repaints the three widgets red and returns, keeping the number and
// flags AlteraLote loaded. Otherwise it picks the order-item or the operation search, shows the
// row found and hands over to CarregaParametroLote for the flags.
void ProductionLot::BuscaLote() {
    // Both statements are filled together, so testing one of them is enough.
    if (sqlBuscaLote.isEmpty()) {
        sqlBuscaLote = q::lotSearchStatement();
        sqlBuscaLoteOP = q::orderItemLotSearchStatement();
    }
    if (product_.gerandoCaixaEmLoteEspecificadoPeloUsuario) {
        for (QWidget* w : {static_cast<QWidget*>(station_.Label22), static_cast<QWidget*>(station_.Label16),
                           static_cast<QWidget*>(station_.B_Lote)})
            paintText(w, kChosenLot);
        return;
    }
    paintText(station_.Label22, kAutomaticLot);
    paintText(station_.Label16, kAutomaticLot);
    paintText(station_.B_Lote, kAutomaticLotButton);

    // Order 0 stands for no order, and then the database is not asked. The date stays null in that
    // case, which leads to the operation search below.
    const qlonglong ordem = station::OrderSelection::of(station_).currentOrder();
    const QVariant programacao =
        ordem == 0 ? QVariant()
                   : core::BuscaValorCampo(QStringLiteral("ORVEX_PCP.TABELA_PCP"),
                                           QStringLiteral("DATA_PROGRAMACAO"),
                                           QStringLiteral("ID_TABELA_PCP"), QString(), ordem);
    // The order item's lot is searched only with a programmed order, loaded product details and a
    // product code typed in Edit2. For example, order 57 with a date but an empty Edit2 falls back
    // to the operation's lot. The details test also protects the field reads in the branch below.
    const bool doItem = !programacao.isNull() && hasDetails(product_.Q_DetalhesProduto) &&
                        !station_.Edit2->text().trimmed().isEmpty();
    QVariantHash params{{QStringLiteral("codigo_empresa"), station_.lineCompany()},
                        {QStringLiteral("origem"), station_.Origem},
                        {QStringLiteral("username"), core::UsuarioAtual()}};
    // The two statements name different parameters, so the three shared ones are bound in either
    // case and the rest depend on the search chosen.
    if (doItem) {
        params.insert(QStringLiteral("id_item_tabela_pcp"),
                      product_.Q_DetalhesProduto.field(QStringLiteral("ID_ITEM_TABELA_PCP")).asInteger());
        params.insert(QStringLiteral("id_tabela_pcp"),
                      product_.Q_DetalhesProduto.field(QStringLiteral("ID_TABELA_PCP")).asInteger());
    } else {
        params.insert(QStringLiteral("operacao"), station_.Operacao);
    }
    platform::db::Query lote;
    q::openLotSearch(lote, doItem ? sqlBuscaLoteOP : sqlBuscaLote, params);
    if (lote.isEmpty()) {
        // An empty Label22 also makes a later CarregaParametroLote return at its first test
        // instead of loading a number that no longer applies.
        station_.Label22->clear();
        station::showStationLongNotice(
            &station_,
            QStringLiteral("Lote não cadastrado nos lotes de produção para este tipo de operação ou "
                           "usuário sem permissão para o mesmo!"),
            13);
        return;
    }
    // One row is used even when several lots match. The two searches give their columns the same
    // names, so these reads do not depend on which one ran.
    product_.operacao_lote = lote.field(QStringLiteral("Operação")).asString().toUpper();
    station_.Label22->setText(lote.field(QStringLiteral("Número do Lote")).asString());
    station_.Label16->setText(lote.field(QStringLiteral("Descrição")).asString());
    // Must follow the setText calls: the method takes the lot number from Label22 and replaces the
    // description and operation with those of the lot parameter.
    CarregaParametroLote();
}

// Label22 is the input. An empty text or "0" means there is no lot to load and returns without a
// notice. The product's flags are written only after the lot has been found, so an invalid number
// leaves them untouched.
void ProductionLot::CarregaParametroLote() {
    const QString numero = station_.Label22->text().trimmed();
    if (numero.isEmpty() || numero == QLatin1String("0"))
        return;
    // The query is opened only for a number that converts: "12A" leaves valido false and goes
    // straight to the notice, without the unopened query being tested.
    bool valido = false;
    const qlonglong numeroLote = numero.toLongLong(&valido);
    platform::db::Query lote;
    if (valido)
        station::queries::openLotParameters(lote, station_.lineCompany(), numeroLote);
    if (!valido || lote.isEmpty()) {
        station::showStationLongNotice(&station_, QStringLiteral("Lote inválido!"), 15, true);
        return;
    }
    const auto campo = [&lote](const char* nome) { return lote.field(QString::fromLatin1(nome)); };
    product_.parametro_lote = campo("id_parametro_lote").asFloat();
    product_.valida_qtde_peca = campo("valida_qtde_peca").asFloat();
    // The two switches are read differently: valida_peso must be exactly 1, while any
    // sobra_producao other than 0 counts. A stored 2 would give false here and true for loteSobra.
    product_.validaPesoMinimoMaximo = campo("valida_peso").asInteger() == 1;
    product_.operacao_lote = campo("operacao_lote").asString().toUpper();
    station_.Label16->setText(campo("descricao").asString());
    product_.loteSobra = campo("sobra_producao").asInteger() != 0;
    // The operation was upper-cased above, so a stored "rc" matches too.
    if (product_.operacao_lote == QLatin1String("RC"))
        station_.reclassifica = true;
    // The rights the station grants by process type follow the lot that is now in force.
    station_.applyReversalRights();
}

// Works as a toggle. While a chosen lot is in force, the call drops it and searches the automatic
// lot again, without asking for rights. Otherwise it checks the rights, stops the weighing, runs
// the dialog and applies the confirmed lot, either to the order item or to the boxes that follow.
void ProductionLot::AlteraLote() {
    // The command calls this method directly and does not pass through the button, so the button's
    // enabled state has to be tested here.
    if (!station_.B_Lote->isEnabled())
        return;
    if (product_.gerandoCaixaEmLoteEspecificadoPeloUsuario) {
        station_.B_Lote->setText(QStringLiteral("<F9>&Lote"));
        // Cleared before the search: with the flag still set, BuscaLote would only paint the
        // widgets red and return.
        product_.gerandoCaixaEmLoteEspecificadoPeloUsuario = false;
        BuscaLote();
        return;
    }

    // Who may change the lot: the user's right, and the authorising user's when a password is asked.
    const std::optional<q::LotRights> direitos = q::lotRightsOfSessionUser();
    // A session user with no employee row ends here without a notice; an employee lacking the
    // right gets one below.
    if (!direitos)
        return;
    if (direitos->permiteAlterarLote == 0) {
        noLotRight(&station_, core::UsuarioAtual());
        return;
    }
    // The password dialog may be answered by a different user, whose own right is then checked in
    // addition to the session user's. Leaving it without connecting ends the change before the
    // weighing has been touched.
    if (direitos->solicitaSenha == 1) {
        login::TF_LoginLiberacaoPesagemDesossa liberacao(&station_);
        liberacao.exec();
        if (!liberacao.Conected)
            return;
        if (!q::userMayChangeLot(liberacao.Username)) {
            noLotRight(&station_, liberacao.Username);
            return;
        }
    }

    // No weighing while the dialog is open; what the scale sent meanwhile is dropped.
    station_.pesagemAtiva = false;
    station::ScaleConnection::of(station_).clearPort();
    {
        // The inner block destroys the dialog before the weighing is switched on again below.
        TF_ImpressaoEtiquetasAlteraLote dialogo(station_);
        dialogo.exec();
        // A lot confirmed: granted to the user, shown and loaded, and made the order's own when asked.
        if (dialogo.botaoSaida == 1) {
            // The grant is checked for the session user, even when someone else authorised the
            // change. The id is kept as a floating value in product_, hence the cast before it is
            // bound.
            if (!q::lotGrantedTo(core::UsuarioAtual(), qlonglong(product_.parametro_lote))) {
                station::showStationLongNotice(
                    &station_,
                    QStringLiteral("Lote inexistente ou não permitido para o usuário! Verifique se está "
                                   "cadastrado nos lotes de produção ou se o usuário possui permissão para "
                                   "o mesmo!"),
                    13);
            } else if (!dialogo.edtNumeroLote->text().trimmed().isEmpty()) {
                // The label is set first because CarregaParametroLote reads the number from it.
                // That load also sets parametro_lote, the id makeLotDefinitive receives further
                // down.
                station_.Label22->setText(dialogo.edtNumeroLote->text().trimmed());
                CarregaParametroLote();
                if (station_.Edit2->isEnabled() && station_.Edit2->isVisible())
                    station_.Edit2->setFocus();
                // A definitive lot is written to the order item, where later order-item searches
                // find it, so the chosen-lot flag stays off. Without the tick, the flag alone
                // holds the lot for the boxes that follow.
                if (dialogo.cbAlterarDefinitivo->isChecked()) {
                    const qlonglong ordem = station::OrderSelection::of(station_).currentOrder();
                    if (ordem != 0) {
                        const QVariant produto =
                            hasDetails(product_.Q_DetalhesProduto)
                                ? product_.Q_DetalhesProduto.field(QStringLiteral("SEQUENCIAL_PRODUTO"))
                                      .value()
                                : QVariant();
                        q::makeLotDefinitive(qlonglong(product_.parametro_lote), ordem, produto);
                    } else {
                        station::showStationLongNotice(
                            &station_,
                            QStringLiteral("O Lote não pode ser definitivo porque ainda não foi localizada a "
                                           "Ordem de Produção!"),
                            15);
                    }
                } else {
                    product_.gerandoCaixaEmLoteEspecificadoPeloUsuario = true;
                }
            }
        }
    }
    // The weighing goes on (a weight file drives it itself).
    if (station_.weightFile().isEmpty())
        station_.pesagemAtiva = true;
    // A lot the user chose shows the button that goes back to the order's lot.
    if (product_.gerandoCaixaEmLoteEspecificadoPeloUsuario) {
        station_.B_Lote->setText(QStringLiteral("<F9>&Voltar Lote"));
        // With the flag set this runs no search; it only paints the labels and the button red.
        BuscaLote();
    }
}

// The handlers capture no station and receive it at each call, so they can be registered before a
// screen exists. ProductionLot::of creates the part when a command first needs it.
void installProductionLotCommands() {
    using station::CommandKey;
    station::StationCommandRegistry& commands = station::StationCommandRegistry::instance();
    commands.add(CommandKey::lotForOperation,
                 [](TF_ImpressaoEtiquetas& s) { ProductionLot::of(s).BuscaLote(); });
    commands.add(CommandKey::changeLot, [](TF_ImpressaoEtiquetas& s) { ProductionLot::of(s).AlteraLote(); });
}

} // namespace lots

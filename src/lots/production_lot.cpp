// The production lot of the station: which lot parameter serves the current operation or order item,
// its flags, and the operator's lot change (Alt+F9), for the boxes that follow or definitively for the
// order item.

#include "core/shared_routines.h"
#include "login/authorization_dialogs.h"
#include "lot_change_dialog.h"
#include "lot_commands.h"
#include "production_lot_queries.h"
#include "station/print_queries.h"
#include "station/station_form.h"
#include "station/station_prompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>

namespace station {

namespace {

namespace q = lots::production_lot_queries;

const QColor kAutomaticLot(Qt::blue);
const QColor kAutomaticLotButton(0, 0, 128); // navy
const QColor kChosenLot(Qt::red);

void paintText(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void notice(TF_ImpressaoEtiquetas* station, const QString& text, int points, bool red = false) {
    showStationPrompt(station, text, points, PromptButtons::ok, PromptText::label, red);
}

void noLotRight(TF_ImpressaoEtiquetas* station, const QString& usuario) {
    notice(station,
           QStringLiteral("O usuário \"") + usuario +
               QStringLiteral("\" não possui permissão para alterar o lote!"),
           13);
}

bool hasDetails(const platform::db::Query& details) {
    return details.isOpen() && !details.isEmpty();
}

} // namespace

void TF_ImpressaoEtiquetas::BuscaLote() {
    if (sqlBuscaLote.isEmpty()) {
        sqlBuscaLote = q::lotSearchStatement();
        sqlBuscaLoteOP = q::orderItemLotSearchStatement();
    }
    if (loteEscolhidoPeloUsuario) {
        for (QWidget* w :
             {static_cast<QWidget*>(Label22), static_cast<QWidget*>(Label16), static_cast<QWidget*>(B_Lote)})
            paintText(w, kChosenLot);
        return;
    }
    paintText(Label22, kAutomaticLot);
    paintText(Label16, kAutomaticLot);
    paintText(B_Lote, kAutomaticLotButton);

    const qlonglong ordem = ordemAtual();
    const QVariant programacao =
        ordem == 0 ? QVariant()
                   : core::BuscaValorCampo(QStringLiteral("ORVEX_PCP.TABELA_PCP"),
                                           QStringLiteral("DATA_PROGRAMACAO"),
                                           QStringLiteral("ID_TABELA_PCP"), QString(), ordem);
    const bool doItem =
        !programacao.isNull() && hasDetails(Q_DetalhesProduto) && !Edit2->text().trimmed().isEmpty();
    QVariantHash params{{QStringLiteral("codigo_empresa"), empresaLinha()},
                        {QStringLiteral("origem"), Origem},
                        {QStringLiteral("username"), core::UsuarioAtual()}};
    if (doItem) {
        params.insert(QStringLiteral("id_item_tabela_pcp"),
                      Q_DetalhesProduto.field(QStringLiteral("ID_ITEM_TABELA_PCP")).asInteger());
        params.insert(QStringLiteral("id_tabela_pcp"),
                      Q_DetalhesProduto.field(QStringLiteral("ID_TABELA_PCP")).asInteger());
    } else {
        params.insert(QStringLiteral("operacao"), Operacao);
    }
    platform::db::Query lote;
    q::openLotSearch(lote, doItem ? sqlBuscaLoteOP : sqlBuscaLote, params);
    if (lote.isEmpty()) {
        Label22->clear();
        notice(this,
               QStringLiteral("Lote não cadastrado nos lotes de produção para este tipo de operação ou "
                              "usuário sem permissão para o mesmo!"),
               13);
        return;
    }
    operacao_lote = lote.field(QStringLiteral("Operação")).asString().toUpper();
    Label22->setText(lote.field(QStringLiteral("Número do Lote")).asString());
    Label16->setText(lote.field(QStringLiteral("Descrição")).asString());
    CarregaParametroLote();
}

void TF_ImpressaoEtiquetas::CarregaParametroLote() {
    const QString numero = Label22->text().trimmed();
    if (numero.isEmpty() || numero == QLatin1String("0"))
        return;
    bool valido = false;
    const qlonglong numeroLote = numero.toLongLong(&valido);
    platform::db::Query lote;
    if (valido)
        queries::openLotParameters(lote, empresaLinha(), numeroLote);
    if (!valido || lote.isEmpty()) {
        notice(this, QStringLiteral("Lote inválido!"), 15, true);
        return;
    }
    const auto campo = [&lote](const char* nome) { return lote.field(QString::fromLatin1(nome)); };
    parametro_lote = campo("id_parametro_lote").asFloat();
    valida_qtde_peca = campo("valida_qtde_peca").asFloat();
    validaPesoMinimoMaximo = campo("valida_peso").asInteger() == 1;
    operacao_lote = campo("operacao_lote").asString().toUpper();
    Label16->setText(campo("descricao").asString());
    loteSobra = campo("sobra_producao").asInteger() != 0;
    if (operacao_lote == QLatin1String("RC"))
        reclassifica = true;
    // The rights the station grants by process type follow the lot that is now in force.
    AplicaDireitosEstorno();
}

void TF_ImpressaoEtiquetas::AlteraLote() {
    if (!B_Lote->isEnabled())
        return;
    if (loteEscolhidoPeloUsuario) {
        B_Lote->setText(QStringLiteral("<F9>&Lote"));
        loteEscolhidoPeloUsuario = false;
        BuscaLote();
        return;
    }

    // 2. who may change the lot
    const std::optional<q::LotRights> direitos = q::lotRightsOfSessionUser();
    if (!direitos)
        return;
    if (direitos->permiteAlterarLote == 0) {
        noLotRight(this, core::UsuarioAtual());
        return;
    }
    if (direitos->solicitaSenha == 1) {
        login::TF_LoginLiberacaoPesagemDesossa liberacao(this);
        liberacao.exec();
        if (!liberacao.Conected)
            return;
        if (!q::userMayChangeLot(liberacao.Username)) {
            noLotRight(this, liberacao.Username);
            return;
        }
    }

    // 3.
    pesagemAtiva = false;
    if (ComPortBalanca && ComPortBalanca->isOpen())
        ComPortBalanca->clear();
    {
        lots::TF_ImpressaoEtiquetasAlteraLote dialogo(*this);
        dialogo.exec();
        // 4.
        if (dialogo.botaoSaida == 1) {
            if (!q::lotGrantedTo(core::UsuarioAtual(), qlonglong(parametro_lote))) {
                notice(
                    this,
                    QStringLiteral("Lote inexistente ou não permitido para o usuário! Verifique se está "
                                   "cadastrado nos lotes de produção ou se o usuário possui permissão para "
                                   "o mesmo!"),
                    13);
            } else if (!dialogo.edtNumeroLote->text().trimmed().isEmpty()) {
                Label22->setText(dialogo.edtNumeroLote->text().trimmed());
                CarregaParametroLote();
                if (Edit2->isEnabled() && Edit2->isVisible())
                    Edit2->setFocus();
                if (dialogo.cbAlterarDefinitivo->isChecked()) {
                    const qlonglong ordem = ordemAtual();
                    if (ordem != 0) {
                        const QVariant produto =
                            hasDetails(Q_DetalhesProduto)
                                ? Q_DetalhesProduto.field(QStringLiteral("SEQUENCIAL_PRODUTO")).value()
                                : QVariant();
                        q::makeLotDefinitive(qlonglong(parametro_lote), ordem, produto);
                    } else {
                        notice(
                            this,
                            QStringLiteral("O Lote não pode ser definitivo porque ainda não foi localizada a "
                                           "Ordem de Produção!"),
                            15);
                    }
                } else {
                    loteEscolhidoPeloUsuario = true;
                }
            }
        }
    }
    // 5.
    if (arquivoBalanca().isEmpty())
        pesagemAtiva = true;
    // 6.
    if (loteEscolhidoPeloUsuario) {
        B_Lote->setText(QStringLiteral("<F9>&Voltar Lote"));
        BuscaLote();
    }
}

} // namespace station

namespace lots {

void installProductionLotCommands() {
    auto& commands = station::TF_ImpressaoEtiquetas::commands();
    commands.BuscaLote = [](station::TF_ImpressaoEtiquetas& s) { s.BuscaLote(); };
    commands.B_LoteClick = [](station::TF_ImpressaoEtiquetas& s) { s.AlteraLote(); };
}

} // namespace lots

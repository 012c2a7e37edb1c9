// The station's production orders and their progress: which order of the line receives the product,
// the production date, the last boxes of this workstation and the products of the process.

#include "station_form.h"
#include "station_queries.h"
#include "station_widgets.h"

#include <QComboBox>
#include <QFrame>
#include <QLocale>
#include <QTableWidget>

namespace station {

// -- summary and progress ----------------------------------------------------------------------

qlonglong TF_ImpressaoEtiquetas::ordemAtual() const {
    if (!Q_OrdemProducao.isOpen() || Q_OrdemProducao.isEmpty())
        return 0;
    return Q_OrdemProducao.field(QStringLiteral("ID_TABELA_PCP")).asInteger();
}

void TF_ImpressaoEtiquetas::BuscaResumoProducao(qlonglong idTabelaPcp) {
    const bool porProcesso = !pnlProcesso->isHidden();
    queries::openResumo(Q_Resumo, idTabelaPcp, nomeTerminal, porProcesso ? 1 : 0,
                        porProcesso ? processoLogin() : 0);
    DBCtrlGrid1->setRowCount(0);
    for (Q_Resumo.first(); !Q_Resumo.eof(); Q_Resumo.next()) {
        const int row = DBCtrlGrid1->rowCount();
        DBCtrlGrid1->insertRow(row);
        const QStringList cells = {
            Q_Resumo.field(QStringLiteral("NUMERO_CAIXA")).asString(),
            QLocale(QLocale::English).toString(Q_Resumo.field(QStringLiteral("PESO")).asFloat(), 'f', 3),
            Q_Resumo.field(QStringLiteral("HORA")).asString(),
            Q_Resumo.field(QStringLiteral("CODIGO_PRODUTO")).asString(),
        };
        for (int column = 0; column < cells.size(); ++column)
            DBCtrlGrid1->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    Q_Resumo.first();
}

void TF_ImpressaoEtiquetas::atualizarGridProdutosProcessos() {
    if (pnlProcesso->isHidden())
        return;
    const QString atual = ctrlProdutos->currentCode();
    queries::openSaldoProducao(
        Q_SaldoProducao, nomeTerminal,
        static_cast<queries::TOrdemProdutosProcesso>(qMax(0, cmbClassificar->currentIndex())),
        qMax(0, cmbItens->currentIndex()), processoLogin(), ordemAtual());
    QList<ProductProgress> produtos;
    int selecionado = -1;
    for (Q_SaldoProducao.first(); !Q_SaldoProducao.eof(); Q_SaldoProducao.next()) {
        ProductProgress produto;
        produto.codigo = Q_SaldoProducao.field(QStringLiteral("CODIGO_PRODUTO")).asString();
        produto.descricao = Q_SaldoProducao.field(QStringLiteral("DESCRICAO")).asString();
        produto.caixas = int(Q_SaldoProducao.field(QStringLiteral("CAIXAS")).asInteger());
        produto.percentual = Q_SaldoProducao.field(QStringLiteral("PERCENTUAL_PRODUZIDO")).asFloat();
        produto.descricaoPercentual =
            Q_SaldoProducao.field(QStringLiteral("DESCRICAO_PERCENTUAL")).asString();
        if (produto.codigo == atual)
            selecionado = int(produtos.size());
        produtos.append(produto);
    }
    if (produtos.isEmpty())
        Q_SaldoProducao.close();
    ctrlProdutos->setProducts(produtos);
    ctrlProdutos->setCurrentIndex(selecionado >= 0 ? selecionado : (produtos.isEmpty() ? -1 : 0));
}

void TF_ImpressaoEtiquetas::LocalizaOrdemProducao(const QString&) {}

void TF_ImpressaoEtiquetas::LocalizaProximaOrdem() {}

void TF_ImpressaoEtiquetas::VerificaQuantidadeProduzida() {}

void TF_ImpressaoEtiquetas::CalculaDataProducao() {}

void TF_ImpressaoEtiquetas::CarregaLotesAbateOP(qlonglong) {}

void TF_ImpressaoEtiquetas::B_SaldoProducaoClick() {}

} // namespace station

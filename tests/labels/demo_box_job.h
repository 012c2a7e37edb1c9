#pragma once

// One box of the demonstration plant as a label job: ACÉM (item 100101 of order 1001, line 1, lot 101),
// 4 pieces, 20 kg net, on the new-style layout 1, printed to `porta`. Tests and benchmarks start jobs
// with it.

#include "labels/label_job.h"

#include <QDateTime>
#include <QString>

namespace station::test {

inline labels::TEtiqueta demoBoxJob(const QString& porta, const QString& terminal) {
    labels::TEtiqueta e;
    e.geraLoteEntrada = true;
    e.imprimeTesteira = true;
    e.qtdEtiquetas = 1;
    e.sequencialProduto = 101;
    e.codigoProduto = "1001";
    e.unidadeMedidaProduto = "KG";
    e.portaImpressora = porta;
    e.qtdPC = 4;
    e.tara = 0.5;
    e.taraEmbalagem = 0.1;
    e.taraCaixa = 0.4;
    e.pesoLiquido = 20.0;
    e.pesoBruto = 20.5;
    e.dataProducao = QDateTime::currentDateTime();
    e.dataImpressa = e.dataProducao;
    e.dataValidade = e.dataProducao.addDays(90);
    e.tipoMovimento = 10;
    e.especieMovimento = "PR";
    e.codigoSif = "1234";
    e.numeroLote = 101;
    e.idParametroLote = 1;
    e.idTabelaPcp = 1001;
    e.idItemTabelaPcp = 100101;
    e.idLinhaProducao = 1;
    e.codigoEmpresa = 1;
    e.idIdioma = 1;
    e.idLayoutImpressao = 1;
    e.nomeTerminal = terminal;
    return e;
}

} // namespace station::test

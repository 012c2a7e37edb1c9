#pragma once

// The statements of the label detail dialog: the barcode layout of a scanned length, whether the company
// prints its factory code in box numbers, and the box of a number or of a pre-label (Q_Etiqueta). Like
// the station's query files, each open* function writes the statement into the given query (forgetting
// what it held), binds the values and opens it. No widget here.

#include "box_barcode.h"
#include "platform/db/query.h"

#include <QString>
#include <optional>

namespace corrections::queries {

using platform::db::Query;

// The box-number and factory-code fields of the barcode layout of that total length; nullopt when the
// plant has no layout item for it (the packet is ignored).
std::optional<BoxBarcodeLayout> barcodeLayoutForLength(int length);

// The company's box numbers carry its factory code (parametro_numero_etiqueta.imprime_empresa = 1).
bool companyPrintsFactoryCode(qlonglong codigoEmpresa);

// The box of a number (preEtiqueta false) or of a pre-label number (true), neither shipped nor attached
// to a sales-order lot, with what the dialog shows and its callers read: NUMERO_CAIXA, the product,
// lot, dates, weights (PESO_BRUTO, PESO_LIQUIDO, TARA_TOTAL), SEGUNDA_VIA ("2ª VIA" or empty),
// ID_LOTE_ENTRADA, ID_IDIOMA of the order item, USUARIO_CRIACAO, CANCELADO, ID_TABELA_PCP,
// PESAGEM_GERADA_PROCESSO_AUTOM, DATA_ETIQUETA and LIMITE_SEGUNDOS_ETIQUETA (the label's age in seconds
// on the server's clock); for a pre-label also ID_PRE_ETIQUETA and MENSAGEM_ERRO.
void openEtiqueta(Query& q, const QString& numero, bool preEtiqueta);

} // namespace corrections::queries

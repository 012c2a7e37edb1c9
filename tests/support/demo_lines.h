#pragma once

// The production lines of the demonstration plant (erp/demo/10_plant.sql) that the tests open the station
// on, by the names the login lists them under.

#include <QString>

namespace station::test {

// Line 1, company 1: deboning, with production stages.
inline const QString kDesossa = QStringLiteral("DESOSSA BOVINA");
// Line 2, company 1: offal.
inline const QString kMiudos = QStringLiteral("MIÚDOS BOVINOS");
// Line 4, company 1: sausages.
inline const QString kEmbutidos = QStringLiteral("EMBUTIDOS");
// Line 5, company 1: processed products.
inline const QString kIndustrializados = QStringLiteral("INDUSTRIALIZADOS");
// Line 6, company 2: deboning at the branch.
inline const QString kFilial = QStringLiteral("DESOSSA SUÍNA - FILIAL");

} // namespace station::test

#pragma once

// The box number inside a scanned box-label barcode. The plant describes each barcode it prints by its
// total length (orvex_pcp.parametro_codigo_barras.campo_chave) and the fields in it
// (orvex_pcp.item_parametro_codigo_barras: a column name, its 1-based start and its length). The box
// number is the NUMERO_CAIXA field, longer by the CODIGO_FABRICA field when the company prints its
// factory code after the number. No widget and no database here: the label detail dialog reads the
// layout and looks the number up.

#include <QString>
#include <QStringView>
#include <optional>

namespace corrections {

// One field of a barcode layout.
struct BarcodeField {
    int posicao = 0;    // 1-based start
    int qtdDigitos = 0; // length
};

// The fields of one barcode length that the box number needs.
struct BoxBarcodeLayout {
    std::optional<BarcodeField> numeroCaixa;
    std::optional<BarcodeField> codigoFabrica;
};

struct BoxNumberCut {
    enum class Outcome {
        number,   // `number` holds the box number to look up
        tooShort, // the barcode ends before the number does: nothing is looked up, nothing said
        invalid,  // the layout has no usable box-number field: "Código de barra inválido !"
    };
    Outcome outcome = Outcome::invalid;
    QString number;
};

// The box number of a barcode (trimmed first) for its layout; `imprimeEmpresa`: the company's box
// numbers carry its factory code (parametro_numero_etiqueta.imprime_empresa = 1).
BoxNumberCut cutBoxNumber(QStringView barcode, const BoxBarcodeLayout& layout, bool imprimeEmpresa);

} // namespace corrections

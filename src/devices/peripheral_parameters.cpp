/*
 * Turns one row of the workstation's peripheral tables into a TParametrizacaoPeriferico and
 * converts serial settings between ERP text, the record's enumerations and Qt's values. Text is
 * converted while the record is loaded, and the enumerations become Qt values later, when
 * peripheral_ports.cpp sets up a port. Both directions use the same two tables, so their order has
 * to match the enumerations. The loader builds one statement, picks its row filter from the
 * requested scale item and copies the columns by name. The functions share no mutable state.
 */
#include "peripheral_parameters.h"

#include "platform/db/query.h"
#include "platform/serial/serial_settings.h"

#include <iterator>

namespace devices {

using platform::db::Query;

namespace {

// Qt's values in the order of the record's enumerations.
constexpr QSerialPort::Parity kParidadesSerial[] = {QSerialPort::NoParity, QSerialPort::EvenParity,
                                                    QSerialPort::OddParity, QSerialPort::MarkParity,
                                                    QSerialPort::SpaceParity};
// The position is the enumeration's value: cfNenhum 0, cfHardware 1, cfSoftware 2. Reordering
// either side alone would silently change the handshake set on the port.
constexpr QSerialPort::FlowControl kFluxosSerial[] = {
    QSerialPort::NoFlowControl, QSerialPort::HardwareControl, QSerialPort::SoftwareControl};

// Reverse lookup: the position of the value in the table, cast to the record's enumeration.
// OddParity stands at index 2 of kParidadesSerial, so it comes back as ppImpar, whose value is 2.
template <typename Enum, typename Value, std::size_t N>
Enum indexOf(const Value (&values)[N], Value value, Enum fallback) {
    for (std::size_t i = 0; i < N; ++i)
        if (values[i] == value)
            return Enum(i);
    return fallback;
}

} // namespace

// Goes from text to Qt's value and then to the record's, so the ERP's words are interpreted in one
// place, the platform's serial settings. A parity missing from the table would become ppEspaco,
// the same end that serialParity gives to an out-of-range value.
TParidadePeriferico parityFromText(const QString& texto) {
    return indexOf(kParidadesSerial, platform::serial::parityFromErpText(texto), ppEspaco);
}

// The platform function may return no value for a text it does not recognise, and then `atual`
// passes through unchanged. The loader below leaves `atual` at its default, so such a text loads
// as cfNenhum.
TControleFluxo flowControlFromText(const QString& texto, TControleFluxo atual) {
    const auto fluxo = platform::serial::flowControlFromErpText(texto);
    return fluxo ? indexOf(kFluxosSerial, *fluxo, atual) : atual;
}

// The bounds check comes before the indexing because an enumeration on a std::uint8_t can hold
// values up to 255 while the table ends at index 4. A value of 7, for instance, gives SpaceParity
// instead of a read past the table.
QSerialPort::Parity serialParity(TParidadePeriferico paridade) {
    return std::size_t(paridade) < std::size(kParidadesSerial) ? kParidadesSerial[paridade]
                                                               : QSerialPort::SpaceParity;
}

// Same check for a table that ends at index 2; anything above that means no handshake.
QSerialPort::FlowControl serialFlowControl(TControleFluxo fluxo) {
    return std::size_t(fluxo) < std::size(kFluxosSerial) ? kFluxosSerial[fluxo] : QSerialPort::NoFlowControl;
}

QString SomenteDigitos(const QString& texto) {
    QString digitos;
    // 48 to 57 are the codes of "0" to "9". Signs, separators and digits of other scripts are
    // dropped, so "-12,5 kg" gives "125": the result is a run of digits, not the number that was
    // written. A text without digits gives an empty string.
    for (const QChar c : texto)
        if (c.unicode() >= 48 && c.unicode() <= 57)
            digitos.append(c);
    return digitos;
}

// Returns a snapshot by value: later changes in the database reach a caller only when it loads
// again, as B_ProducaoClick does each time production resumes.
TParametrizacaoPeriferico CarregaParametrosPeriferico(int codigoEmpresa, const QString& nomeEstacao,
                                                      int itemBalanca) {
    TParametrizacaoPeriferico r;

    Query q(QStringLiteral("Data_Base"));
    q.add("SELECT /*ROTINASBALANCA*/");
    // Item over workstation.
    q.add("       NVL(PBI.ARMAZENA_BUFFER, P.ARMAZENA_BUFFER) ARMAZENA_BUFFER,");
    // NVL replaces only null, so a 0 stored in the item still overrides the workstation's value:
    // item 0 and workstation 9600 give 0. Each expression needs its alias, because the fields are
    // read by that name further down.
    q.add("       NVL(PBI.BITS_DADOS, P.BITS_DADOS) BITS_DADOS,");
    q.add("       NVL(PBI.BITS_PARADA, P.BITS_PARADA) BITS_PARADA,");
    q.add("       NVL(PBI.BITS_SEGUNDOS, P.BITS_SEGUNDOS) BITS_SEGUNDOS,");
    q.add("       NVL(PBI.CARACTER_ESTAB, P.CARACTER_ESTAB) CARACTER_ESTAB,");
    q.add("       NVL(PBI.CARACTER_ZERADA, P.CARACTER_ZERADA) CARACTER_ZERADA,");
    q.add("       NVL(PBI.CASAS_DECIMAIS_ARREDONDA_PESO, P.CASAS_DECIMAIS_ARREDONDA_PESO) "
          "CASAS_DECIMAIS_ARREDONDA_PESO,");
    q.add("       NVL(PBI.CONTROLE_FLUXO, P.CONTROLE_FLUXO) CONTROLE_FLUXO,");
    q.add("       NVL(PBI.FIM_STRING, P.FIM_STRING) FIM_STRING,");
    q.add("       NVL(PBI.INICIO_STRING, P.INICIO_STRING) INICIO_STRING,");
    q.add("       NVL(PBI.INTERVALO_PESO, P.INTERVALO_PESO) INTERVALO_PESO,");
    q.add("       NVL(PBI.MASCARA_STRING_PESO, P.MASCARA_STRING_PESO) MASCARA_STRING_PESO,");
    q.add("       NVL(PBI.NUMERO_DECIMAIS, P.NUMERO_DECIMAIS) NUMERO_DECIMAIS,");
    q.add("       NVL(PBI.PARIDADE, P.PARIDADE) PARIDADE,");
    q.add("       NVL(PBI.PORTA, P.PORTA) PORTA,");
    q.add("       NVL(PBI.POSICOES_ESTAB, P.POSICOES_ESTAB) POSICOES_ESTAB,");
    q.add("       NVL(PBI.POSICOES_PESO, P.POSICOES_PESO) POSICOES_PESO,");
    q.add("       NVL(PBI.QUANTIDADE_VERIFICACAO_PESO, P.QUANTIDADE_VERIFICACAO_PESO) "
          "QUANTIDADE_VERIFICACAO_PESO,");
    q.add("       NVL(PBI.SLEEP, P.SLEEP) SLEEP,");
    q.add("       NVL(PBI.TAMANHO_STRING, P.TAMANHO_STRING) TAMANHO_STRING,");
    q.add("       NVL(PBI.UTILIZA_ESTABILIZACAO_BALANCA, P.UTILIZA_ESTABILIZACAO_BALANCA) "
          "UTILIZA_ESTABILIZACAO_BALANCA,");
    q.add(
        "       NVL(PBI.VARIACAO_VERIFICACAO_PESO, P.VARIACAO_VERIFICACAO_PESO) VARIACAO_VERIFICACAO_PESO,");
    // Model.
    q.add("       NVL(B.NOME_MODELO_BALANCA, P.BALANCA) NOME_MODELO_BALANCA,");
    // Without an item, or with an item that has no model, ROTINA is null and becomes 'G'.
    // B_ProducaoClick compares with that letter to decide whether to configure the generic
    // decoder.
    q.add("       NVL(B.ROTINA, 'G') ROTINA,");
    // Item over model.
    q.add("       NVL(PBI.FORMA_ENVIO_PESO, B.FORMA_ENVIO_PESO) FORMA_ENVIO_PESO,");
    // These columns have no workstation value behind them; when item and model are both null the
    // result stays null.
    q.add("       NVL(PBI.POSICAO_INICIO_SEQ_PESAGEM, B.POSICAO_INICIO_SEQ_PESAGEM) "
          "POSICAO_INICIO_SEQ_PESAGEM,");
    q.add("       NVL(PBI.TAMANHO_SEQ_PESAGEM, B.TAMANHO_SEQ_PESAGEM) TAMANHO_SEQ_PESAGEM,");
    // Item.
    q.add("       PBI.COMANDO_LEITURA_BALANCA,");
    // Item columns have no fallback, so they are null for a workstation that has no scale item.
    q.add("       PBI.PROTOCOLO_CAPTURA_PESO,");
    q.add("       PBI.COMUNICACAO,");
    q.add("       PBI.id_parametro_balanca_item,");
    q.add("       PBI.detectar_porta_serial,");
    q.add("       PBI.IP,");
    q.add("       PBI.IP_PORTA,");
    q.add("       PBI.ID_PARAMETRO_BALANCA_ITEM,");
    q.add("       NVL(PBI.TAMANHO_BUFFER,0) TAMANHO_BUFFER,");
    // Workstation.
    q.add("       P.UTILIZA_ESTABILIZACAO_BALANCAO,");
    q.add("       P.PORTA_LEITOR, P.TIPO_LEITOR, P.STRING_INICIO_LEITOR, P.STRING_FIM_LEITOR,");
    q.add("       P.BITS_SEGUNDOS_LEITOR, P.BITS_DADOS_LEITOR, P.BITS_PARADA_LEITOR, P.PARIDADE_LEITOR,");
    q.add("       P.CONTROLE_FLUXO_LEITOR, P.ENVIAR_FEEDBACK_LEITOR_SERIAL,");
    q.add("       P.ATIVA_LEITOR_2, P.PORTA_LEITOR_2, P.TIPO_LEITOR_2, P.STRING_INICIO_LEITOR_2,");
    q.add("       P.STRING_FIM_LEITOR_2, P.BITS_SEGUNDOS_LEITOR_2, P.BITS_DADOS_LEITOR_2,");
    q.add("       P.BITS_PARADA_LEITOR_2, P.PARIDADE_LEITOR_2, P.CONTROLE_FLUXO_LEITOR_2,");
    q.add("       P.ENV_FEEDBACK_LEITOR_SERIAL_2, P.TAMANHO_STRING_LEITOR_2,");
    q.add("       P.UTILIZA_LEITOR_PH, P.PORTA_LEITOR_PH, P.TIPO_LEITOR_PH, P.STRING_INICIO_LEITOR_PH,");
    q.add("       P.STRING_FIM_LEITOR_PH, P.BITS_SEGUNDOS_LEITOR_PH, P.BITS_DADOS_LEITOR_PH,");
    q.add("       P.BITS_PARADA_LEITOR_PH, P.PARIDADE_LEITOR_PH, P.CONTROLE_FLUXO_LEITOR_PH,");
    q.add("       P.TAMANHO_STRING_LEITOR_PH, P.TAMANHO_MEDICAO_PH, P.POSICAO_INICIO_MEDICAO_PH,");
    q.add("       P.NUMERO_DECIMAIS_MEDICAO_PH,");
    q.add("       P.USA_SPOOL_IMPRESSAO_ETIQUETA, P.TERMINAL_SEM_PORTA_SERIAL, P.UTILIZA_RFID,");
    q.add("       P.EQUIP_CLAS_UTILIZA, P.EQUIP_CLAS_CONFIRMACAO_AUTO, P.EQUIP_CLAS_CARC_INI_STR,");
    q.add("       P.EQUIP_CLAS_CARC_FIM_STR, P.EQUIP_CLAS_PORTA, P.EQUIP_CLAS_BITS_SEGUNDOS,");
    q.add("       P.EQUIP_CLAS_BITS_DADOS, P.EQUIP_CLAS_BITS_PARADA, P.EQUIP_CLAS_PARIDADE,");
    q.add("       P.EQUIP_CLAS_CONTROLE_FLUXO, P.EQUIP_CLAS_INICIO_TOUCINHO, P.EQUIP_CLAS_TAMANHO_TOUCINHO,");
    q.add("       P.EQUIP_CLAS_INICIO_LOMBO, P.EQUIP_CLAS_TAMANHO_LOMBO, P.EQUIP_CLAS_INICIO_PCM,");
    q.add("       P.EQUIP_CLAS_TAMANHO_PCM,");
    q.add("       P.TROCAR_PROD_BALANCA_ZERADA, P.PORTA_IMPRESSORA_1, P.PORTA_IMPRESSORA_2, P.TERMINAL_DIF,");
    q.add("       P.ID_PARAMETRO_BALANCA");
    q.add("  FROM ORVEX_PCP.PARAMETRO_BALANCA P");
    // The outer joins keep the workstation's row when it has no item or the item has no model.
    // Inner joins would lose its reader and printer settings too.
    q.add("  LEFT JOIN ORVEX_PCP.PARAMETRO_BALANCA_ITEM PBI");
    q.add("         ON P.ID_PARAMETRO_BALANCA     = PBI.ID_PARAMETRO_BALANCA");
    q.add("  LEFT JOIN ORVEX_PCP.BALANCA B");
    q.add("         ON PBI.ID_BALANCA             = B.ID_BALANCA");
    q.add(" WHERE P.ESTACAO                  = :NOME_ESTACAO");
    q.add("   AND P.CODIGO_EMPRESA           = :CODIGO_EMPRESA");
    // The item number is the caller's choice of scale. B_ProducaoClick gets it through toInt(),
    // which gives 0 when there is no number to convert, and so ends up in the default branch.
    if (itemBalanca != 0) {
        // This condition cancels the outer join's effect for items: if the workstation does not
        // own that item, no row comes back and the default item is not tried instead.
        q.add("   AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA");
    } else {
        // NVL lets through both an item whose PADRAO is null and the row of a workstation without
        // items, where every PBI column is null. If the workstation has items and all have PADRAO
        // 0, no row remains.
        q.add("   AND NVL(PBI.PADRAO,1)            = 1");
        // True for whatever number is bound. It keeps the parameter present in this branch too, so
        // the setParam call below serves both forms of the statement.
        q.add("   AND :ITEM_BALANCA = :ITEM_BALANCA");
    }
    q.setParam("NOME_ESTACAO", nomeEstacao);
    q.setParam("CODIGO_EMPRESA", codigoEmpresa);
    q.setParam("ITEM_BALANCA", itemBalanca);
    q.open();
    // With Parametrizado still false, openScalePort and openReaderPort take the line settings from
    // the saved port file. The reader also takes its device name from there, whereas the scale
    // port stops with noDevice because PortaComunicacao is empty.
    if (q.isEmpty())
        return r;

    // These helpers hold the query by reference and read its current row, so they are valid only
    // while `q` is open here. The column names must match the select's aliases.
    const auto text = [&](const char* column) { return q.field(QString::fromLatin1(column)).asString(); };
    const auto upper = [&](const char* column) { return text(column).toUpper(); };
    const auto int32 = [&](const char* column) {
        return static_cast<qint32>(q.field(QString::fromLatin1(column)).asInteger());
    };
    // Narrows to 16 bits, wrapping modulo 65536: 65537 would become 1. The port number below
    // relies on this wrapping.
    const auto int16 = [&](const char* column) {
        return static_cast<qint16>(q.field(QString::fromLatin1(column)).asInteger());
    };
    const auto real = [&](const char* column) { return q.field(QString::fromLatin1(column)).asFloat(); };
    const auto paridade = [&](const char* column) { return parityFromText(text(column)); };
    const auto fluxo = [&](const char* column) { return flowControlFromText(text(column)); };

    r.Parametrizado = true;
    r.ArmazenaBuffer = int32("ARMAZENA_BUFFER") == 1;
    r.Balanca = upper("NOME_MODELO_BALANCA");
    // Upper case lets a stored "g" match the "G" that callers compare with.
    r.TipoRotinaBalanca = upper("ROTINA");
    // searchScalePort compares this name with the "COM1" to "COM20" it builds, and the comparison
    // is case-sensitive. Left as "com3", a scale found on COM3 would count as moved and be saved
    // again.
    r.PortaComunicacao = upper("PORTA");
    r.TempoEspera = int32("SLEEP");
    // A longer text is cut to its first character, and an empty one stays empty.
    r.CaracterEstab = text("CARACTER_ESTAB").left(1);
    r.CaracterOsc = text("CARACTER_ZERADA").left(1);
    r.MascaraStringPeso = text("MASCARA_STRING_PESO");
    r.UtilizaEstabilizacaoBalanca = int32("UTILIZA_ESTABILIZACAO_BALANCA");
    r.UtilizaEstabilizacaoBalancao = int32("UTILIZA_ESTABILIZACAO_BALANCAO");
    r.TamanhoBuffer = int32("TAMANHO_BUFFER");
    r.TamanhoString = int32("TAMANHO_STRING");
    r.NumeroDecimais = int32("NUMERO_DECIMAIS");
    r.CaracterInicio = int32("INICIO_STRING");
    r.CaracterFim = int32("FIM_STRING");
    r.PosicoesInicioPeso = int32("POSICOES_PESO");
    r.PosicoesInicioEstab = int32("POSICOES_ESTAB");
    r.QuantidadeVerificacaoPeso = int32("QUANTIDADE_VERIFICACAO_PESO");
    r.VariacaoVerificacaoPeso = double(q.field("VARIACAO_VERIFICACAO_PESO").asInteger());
    r.BitsSegundos = int32("BITS_SEGUNDOS");
    r.BitsDados = int32("BITS_DADOS");
    // Read as a floating-point number because 1.5 stop bits is a valid setting that an integer
    // would lose.
    r.BitsParada = real("BITS_PARADA");
    r.Paridade = paridade("PARIDADE");
    r.ControleFluxo = fluxo("CONTROLE_FLUXO");
    r.IntervaloPeso = int32("INTERVALO_PESO");

    r.PortaComunicacaoLeitor = upper("PORTA_LEITOR");
    r.TipoLeitor = text("TIPO_LEITOR");
    // Reader frame marks are whole strings, unlike the scale's character codes above;
    // openReaderPort turns them into Latin-1 bytes for the packet framer.
    r.StringInicioLeitor = text("STRING_INICIO_LEITOR");
    r.StringFimLeitor = text("STRING_FIM_LEITOR");
    r.BitsSegundosLeitor = int32("BITS_SEGUNDOS_LEITOR");
    r.BitsDadosLeitor = int32("BITS_DADOS_LEITOR");
    r.BitsParadaLeitor = real("BITS_PARADA_LEITOR");
    r.ParidadeLeitor = paridade("PARIDADE_LEITOR");
    r.ControleFluxoLeitor = fluxo("CONTROLE_FLUXO_LEITOR");
    r.EnviarFeedBackLeitorSerial = int32("ENVIAR_FEEDBACK_LEITOR_SERIAL");

    r.FormaEnvioPeso = int32("FORMA_ENVIO_PESO");
    r.PosicaoInicioIndicadorPesagem = int32("POSICAO_INICIO_SEQ_PESAGEM");
    r.TamanhoIndicadorPesagem = int32("TAMANHO_SEQ_PESAGEM");
    r.AtivaLeitor2 = int32("ATIVA_LEITOR_2");

    r.PortaComunicacaoLeitor2 = upper("PORTA_LEITOR_2");
    r.TipoLeitor2 = text("TIPO_LEITOR_2");
    r.StringInicioLeitor2 = text("STRING_INICIO_LEITOR_2");
    r.StringFimLeitor2 = text("STRING_FIM_LEITOR_2");
    r.BitsSegundosLeitor2 = int32("BITS_SEGUNDOS_LEITOR_2");
    r.BitsDadosLeitor2 = int32("BITS_DADOS_LEITOR_2");
    r.BitsParadaLeitor2 = real("BITS_PARADA_LEITOR_2");
    r.ParidadeLeitor2 = paridade("PARIDADE_LEITOR_2");
    r.ControleFluxoLeitor2 = fluxo("CONTROLE_FLUXO_LEITOR_2");
    // The column prefix is ENV_ here but ENVIAR_ for reader 1, so the name cannot be formed by
    // adding _2 to the other.
    r.EnviarFeedBackLeitorSerial2 = int32("ENV_FEEDBACK_LEITOR_SERIAL_2");

    r.PortaComunicacaoLeitorPH = upper("PORTA_LEITOR_PH");
    r.TipoLeitorPH = text("TIPO_LEITOR_PH");
    r.BitsSegundosLeitorPH = int32("BITS_SEGUNDOS_LEITOR_PH");
    r.BitsDadosLeitorPH = int32("BITS_DADOS_LEITOR_PH");
    r.BitsParadaLeitorPH = real("BITS_PARADA_LEITOR_PH");
    r.ParidadeLeitorPH = paridade("PARIDADE_LEITOR_PH");
    r.ControleFluxoLeitorPH = fluxo("CONTROLE_FLUXO_LEITOR_PH");
    r.TerminalPossuiLeitorPH = int32("UTILIZA_LEITOR_PH");
    r.StringInicioLeitorPH = text("STRING_INICIO_LEITOR_PH");
    r.StringFimLeitorPH = text("STRING_FIM_LEITOR_PH");
    r.TamanhoMedicaoPH = int32("TAMANHO_MEDICAO_PH");
    r.PosicaoInicioMedicaoPH = int32("POSICAO_INICIO_MEDICAO_PH");
    r.NumeroDecimaisMedicaoPH = int32("NUMERO_DECIMAIS_MEDICAO_PH");

    r.UsaSpoolImpressaoEtiqueta = int32("USA_SPOOL_IMPRESSAO_ETIQUETA") == 1;
    // Kept as a number, not compared with 1 like the spool flag above: B_ProducaoClick opens the
    // serial devices only when it is 0, so any other value turns them off.
    r.TerminalSemPortaSerial = int32("TERMINAL_SEM_PORTA_SERIAL");
    r.utilizaRFID = int32("UTILIZA_RFID");

    r.EquipClasConfirmacaoAuto = int32("EQUIP_CLAS_CONFIRMACAO_AUTO") == 1;
    r.EquipClasCarcIniStr = text("EQUIP_CLAS_CARC_INI_STR");
    r.EquipClasCarcFimStr = text("EQUIP_CLAS_CARC_FIM_STR");
    r.EquipClasPortaComunicacao = upper("EQUIP_CLAS_PORTA");
    r.EquipClasBitsSegundos = int32("EQUIP_CLAS_BITS_SEGUNDOS");
    r.EquipClasBitsDados = int32("EQUIP_CLAS_BITS_DADOS");
    r.EquipClasBitsParada = double(q.field("EQUIP_CLAS_BITS_PARADA").asInteger());
    r.EquipClasParidade = paridade("EQUIP_CLAS_PARIDADE");
    r.EquipClasControleFluxo = fluxo("EQUIP_CLAS_CONTROLE_FLUXO");
    r.PosicaoInicialToucinho = int16("EQUIP_CLAS_INICIO_TOUCINHO");
    r.TamanhoToucinho = int16("EQUIP_CLAS_TAMANHO_TOUCINHO");
    r.PosicaoInicialLombo = int16("EQUIP_CLAS_INICIO_LOMBO");
    r.TamanhoLombo = int16("EQUIP_CLAS_TAMANHO_LOMBO");
    r.PosicaoCarneMagra = int16("EQUIP_CLAS_INICIO_PCM");
    r.TamanhoCarneMagra = int16("EQUIP_CLAS_TAMANHO_PCM");

    r.ComandoLeituraPrix = int16("COMANDO_LEITURA_BALANCA");
    r.protocoloBalancaPrix = int16("PROTOCOLO_CAPTURA_PESO");
    r.trocarProdBalancaZerada = int16("TROCAR_PROD_BALANCA_ZERADA");
    r.protocoloCapturaPeso = int16("PROTOCOLO_CAPTURA_PESO");
    r.portaImpressora1 = text("PORTA_IMPRESSORA_1");
    r.portaImpressora2 = text("PORTA_IMPRESSORA_2");
    r.balancaComunicacao = text("COMUNICACAO");
    r.balancaIP = text("IP");
    // A port above 32767 is stored as a negative number: 40000 becomes -25536. openScalePort and
    // scaleAddress cast it to quint16, which restores 40000, so any new use needs the same cast.
    r.balancaIpPorta = int16("IP_PORTA");
    r.terminalDIF = int16("TERMINAL_DIF");
    // searchScalePort runs its search only when this is exactly 1.
    r.detectar_porta_serial = int16("DETECTAR_PORTA_SERIAL");
    // SalvaPortaSerialBalanca passes this identifier back as a double to name the item whose port
    // is changed. A double holds whole numbers exactly up to 2 to the 53rd power.
    r.id_parametro_balanca_item = q.field("ID_PARAMETRO_BALANCA_ITEM").asFloat();
    r.id_parametro_balanca = q.field("ID_PARAMETRO_BALANCA").asFloat();
    return r;
}

TParametrizacaoPeriferico CarregaParametrosPerifericoPadrao(int codigoEmpresa, const QString& nomeEstacao) {
    // Item 0 selects the PADRAO branch of the filter, so this follows the same path as a caller
    // with no scale selected.
    return CarregaParametrosPeriferico(codigoEmpresa, nomeEstacao, 0);
}

} // namespace devices

#pragma once

// The workstation's peripheral record: its scales, barcode readers, pH meter reader, carcass
// classification device and printer ports, as the ERP describes them in ORVEX_PCP.PARAMETRO_BALANCA (one
// row per workstation and company), ORVEX_PCP.PARAMETRO_BALANCA_ITEM (the workstation's scales) and
// ORVEX_PCP.BALANCA (scale models). Every screen that talks to a device keeps its own copy.

#include <QSerialPort>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace devices {

enum TParidadePeriferico : std::uint8_t { ppNenhum, ppPar, ppImpar, ppMarca, ppEspaco };
enum TControleFluxo : std::uint8_t { cfNenhum, cfHardware, cfSoftware };

// A plain value record. Fields marked "kept" are loaded and carried; nothing here depends on them. Where
// a scale item leaves a setting null, the workstation's value applies (and for the model columns, the
// model's).
struct TParametrizacaoPeriferico {
    bool Parametrizado = false;              // the select found the workstation's row
    bool ArmazenaBuffer = false;             // kept
    QString Balanca;                         // model name, else the workstation's BALANCA; kept
    QString TipoRotinaBalanca;               // "G": generic decoder; anything else: the brand readers
    QString PortaComunicacao;                // serial device of the scale, upper case (COM3)
    qint32 TempoEspera = 0;                  // ms the generic reader waits before decoding a frame
    QString CaracterEstab;                   // at most one character: stable weight
    QString CaracterOsc;                     // at most one character: oscillating weight (brand readers)
    QString MascaraStringPeso;               // kept
    qint32 UtilizaEstabilizacaoBalanca = 1;  // 1: scale's flag character; 0: repeated equal readings
    qint32 UtilizaEstabilizacaoBalancao = 1; // kept
    qint32 TamanhoBuffer = 0;                // expected generic frame length; 0 = any
    qint32 TamanhoString = 0;                // characters of the weight field
    qint32 NumeroDecimais = 0;               // implied decimal places
    qint32 CaracterInicio = 0;               // character code of the frame start; 0 = none
    qint32 CaracterFim = 0;                  // character code of the frame end; 0 = none
    qint32 PosicoesInicioPeso = 0;           // 1-based
    qint32 PosicoesInicioEstab = 0;          // 1-based
    qint32 QuantidadeVerificacaoPeso = 0;    // equal readings required when counting
    double VariacaoVerificacaoPeso = 0;      // whole number; kept
    qint32 BitsSegundos = 0;                 // scale baud rate
    qint32 BitsDados = 0;
    double BitsParada = 0; // 1, 1.5 or 2
    TParidadePeriferico Paridade = ppNenhum;
    TControleFluxo ControleFluxo = cfNenhum;
    qint32 IntervaloPeso = 0; // kept

    // Barcode reader 1.
    QString PortaComunicacaoLeitor;
    QString TipoLeitor; // "S": serial reader
    QString StringInicioLeitor;
    QString StringFimLeitor;
    qint32 BitsSegundosLeitor = 0;
    qint32 BitsDadosLeitor = 0;
    double BitsParadaLeitor = 0;
    TParidadePeriferico ParidadeLeitor = ppNenhum;
    TControleFluxo ControleFluxoLeitor = cfNenhum;
    qint32 EnviarFeedBackLeitorSerial = 0; // kept

    qint32 FormaEnvioPeso = 0;                // kept
    qint32 PosicaoInicioIndicadorPesagem = 0; // kept
    qint32 TamanhoIndicadorPesagem = 0;       // kept
    qint32 AtivaLeitor2 = 0;                  // kept

    // Barcode reader 2; kept.
    QString PortaComunicacaoLeitor2;
    QString TipoLeitor2;
    QString StringInicioLeitor2;
    QString StringFimLeitor2;
    qint32 BitsSegundosLeitor2 = 0;
    qint32 BitsDadosLeitor2 = 0;
    double BitsParadaLeitor2 = 0;
    TParidadePeriferico ParidadeLeitor2 = ppNenhum;
    TControleFluxo ControleFluxoLeitor2 = cfNenhum;
    qint32 EnviarFeedBackLeitorSerial2 = 0;

    // pH meter reader; kept.
    QString PortaComunicacaoLeitorPH;
    QString TipoLeitorPH;
    qint32 BitsSegundosLeitorPH = 0;
    qint32 BitsDadosLeitorPH = 0;
    double BitsParadaLeitorPH = 0;
    TParidadePeriferico ParidadeLeitorPH = ppNenhum;
    TControleFluxo ControleFluxoLeitorPH = cfNenhum;
    qint32 TerminalPossuiLeitorPH = 0;
    QString StringInicioLeitorPH;
    QString StringFimLeitorPH;
    qint32 TamanhoMedicaoPH = 0;
    qint32 PosicaoInicioMedicaoPH = 0;
    qint32 NumeroDecimaisMedicaoPH = 0;

    bool UsaSpoolImpressaoEtiqueta = false; // kept
    qint32 TerminalSemPortaSerial = 0;      // non-zero: no scale and no serial reader
    qint32 utilizaRFID = 0;                 // kept

    // Carcass classification device; kept.
    bool EquipClasConfirmacaoAuto = false;
    QString EquipClasCarcIniStr;
    QString EquipClasCarcFimStr;
    QString EquipClasPortaComunicacao;
    qint32 EquipClasBitsSegundos = 0;
    qint32 EquipClasBitsDados = 0;
    double EquipClasBitsParada = 0; // whole number
    TParidadePeriferico EquipClasParidade = ppNenhum;
    TControleFluxo EquipClasControleFluxo = cfNenhum;
    qint16 PosicaoInicialToucinho = 0;
    qint16 TamanhoToucinho = 0;
    qint16 PosicaoInicialLombo = 0;
    qint16 TamanhoLombo = 0;
    qint16 PosicaoCarneMagra = 0;
    qint16 TamanhoCarneMagra = 0;

    qint16 ComandoLeituraPrix = 0;      // character code that asks a request-driven scale for a weight
    qint16 protocoloBalancaPrix = 0;    // 1: the scale answers only on request
    qint16 trocarProdBalancaZerada = 0; // product change rule while the scale is loaded
    qint16 protocoloCapturaPeso = 0;    // same column as protocoloBalancaPrix; kept
    QString portaImpressora1;           // default label printer port offered at login
    QString portaImpressora2;           // kept
    QString balancaComunicacao;         // "S": serial scale; "I": TCP/IP scale
    QString balancaIP;
    qint16 balancaIpPorta = 0;
    qint16 terminalDIF = 0;                 // kept
    qint16 detectar_porta_serial = 0;       // 1: detect the scale's serial port
    QVariant id_parametro_balanca_item = 0; // a floating-point number once loaded
    QVariant id_parametro_balanca = 0;      // a floating-point number once loaded
};

// Parity and flow control from the ERP's texts (platform/serial/serial_settings.h names them): "NENHUM",
// "PAR", "ÍMPAR", "MARCA"; anything else, an unaccented IMPAR and null included, is space parity.
// "NENHUM", "HARDWARE", "SOFTWARE"; anything else leaves `atual`.
TParidadePeriferico parityFromText(const QString& texto);
TControleFluxo flowControlFromText(const QString& texto, TControleFluxo atual = cfNenhum);

// The serial port's values for the record's.
QSerialPort::Parity serialParity(TParidadePeriferico paridade);
QSerialPort::FlowControl serialFlowControl(TControleFluxo fluxo);

// Loads the record of a workstation in a company, for the scale item `itemBalanca` (0: the workstation's
// default item, the one whose PADRAO is 1 or null; a workstation without items still loads). Runs on
// "Data_Base". Without a row the record keeps its initial values and Parametrizado stays false.
TParametrizacaoPeriferico CarregaParametrosPeriferico(int codigoEmpresa, const QString& nomeEstacao,
                                                      int itemBalanca);
TParametrizacaoPeriferico CarregaParametrosPerifericoPadrao(int codigoEmpresa, const QString& nomeEstacao);

// The characters "0" to "9" of the text, in order.
QString SomenteDigitos(const QString& texto);

} // namespace devices

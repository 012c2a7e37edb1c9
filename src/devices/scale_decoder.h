#pragma once

// The generic, parameter-driven scale decoder. Scales whose model routine is "G" have no reader of their
// own: their frames are cut by configured positions, scaled by configured implied decimals, and judged
// stable either by a character the scale sends or by counting repeated equal readings. A damaged frame
// never disturbs the screen: it leaves the last good weight and stability in place.
//
// The station screen owns one decoder for its whole life and reconfigures it whenever a generic scale is
// selected; the previous weight, the repeat counter and the TCP stream buffer survive reconfiguration on
// purpose, so switching scales does not make a standing load look freshly unstable.
//
// Runs on the user-interface thread for every frame; nothing here raises.

#include "devices/peripheral_parameters.h"

#include <QDateTime>
#include <QString>

namespace devices {

class TBalanca {
public:
    TBalanca() = default;

    // Configuration, read and written directly. Positions are 1-based and counted in the frame as it
    // reaches processarString (serial frames keep their start and stop characters, TCP frames lose the
    // start character).
    qint16 PosicaoCaracterEstabilizacao = 0; // in the frame as received, CR and LF included
    QString CaracterPesoEstavel;             // one character
    qint16 PosicaoInicioPeso = 0;            // in the frame with every CR and LF removed
    qint16 TamanhoPeso = 0;
    qint16 CasasDecimaisPeso = 0;
    // 1: stability from the scale's character; 0: from repeated equal readings; anything else: never.
    qint16 UtilizaEstabilizacaoBalanca = 0;
    qint16 QuantidadeVerificacoesPeso = 0; // repeats of the same weight needed when counting

    double Peso() const { return FPeso; }
    bool PesoEstavel() const { return FPesoEstavel; }

    bool StringProcessada = false;            // the last frame was decoded
    bool UtilizaProtocoloPrt1 = false;        // request-driven scale: every decoded weight is stable
    qint16 ProtocoloCapturaPeso = 0;          // the station leaves it 0; no other protocol is decoded
    qint32 CaracterInicioString = 0;          // character code that starts a frame in a TCP stream
    QDateTime UltimaLeituraBalanca;           // set by the TCP reader
    qint16 TamanhoBuffer = 0;                 // expected frame length; 0: any (and 25 for TCP framing)
    qint16 FormaEnvioPeso = 0;                // the station leaves it 0; no other form is decoded
    qint16 PosicaoInicioIndicadorPesagem = 0; // carried, not read
    qint16 TamanhoIndicadorPesagem = 0;       // carried, not read

    // Decodes one complete frame; afterwards Peso, PesoEstavel and StringProcessada describe it. A frame
    // of the wrong length, a weight field with foreign characters or an unparsable number keeps the
    // previous weight and stability.
    void processarString(const QString& frame);

    // Appends a chunk of a TCP stream and returns one complete frame (without its start character) when
    // one is available, else empty text. One call hands out at most one frame: call again with an empty
    // chunk to take the next one already buffered. The buffer never holds more than 200 characters.
    QString geraStringLeitura(const QString& chunk);
    // Forgets the TCP characters not yet framed (the connection they came on went away).
    void limpaBuffer() { FStringSerial.clear(); }

private:
    double retornaPeso(const QString& frame) const;
    QString retornaCaracterEstabilidade(const QString& frame) const;
    QString takeStreamFrame(const QString& chunk);

    double FPeso = 0;
    bool FPesoEstavel = false;
    double FPesoAnterior = 0; // the last accepted weight
    bool FPesoEstavelAnterior = false;
    qint32 QuantidadeVezesPesoVerificado = 0; // consecutive frames whose weight equalled the previous one
    QString FStringSerial;                    // TCP characters not yet framed
};

// Applies a generic scale's settings from the workstation's peripheral record. The integer fields are
// narrowed to 16 bits; the decoder's running state is left alone.
void configureScaleDecoder(TBalanca& decoder, const TParametrizacaoPeriferico& parametros);

} // namespace devices

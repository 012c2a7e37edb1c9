#include "devices/scale_decoder.h"

#include <cmath>

namespace devices {

namespace {

// A frame cut by TCP framing when the configuration gives no length.
constexpr int kDefaultStreamFrameLength = 25;
// Bound of the TCP stream buffer: a stream without start characters must not grow without end.
constexpr int kStreamBufferLimit = 200;

// `count` characters of `text` from the 1-based `index`, as much of them as there is. An index before the
// first character starts at the first, as the scale settings were always read.
QString copyText(const QString& text, int index, int count) {
    if (index < 1)
        index = 1;
    if (count <= 0 || index > text.size())
        return {};
    return text.mid(index - 1, count);
}

void removeFirst(QString& text, QChar c) {
    const qsizetype at = text.indexOf(c);
    if (at >= 0)
        text.remove(at, 1);
}

} // namespace

double TBalanca::retornaPeso(const QString& frame) const {
    QString semQuebras = frame;
    semQuebras.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));

    QString valor = copyText(semQuebras, PosicaoInicioPeso, TamanhoPeso);
    // Scales print a decimal comma or point that the implied decimals already account for.
    removeFirst(valor, QLatin1Char(','));
    removeFirst(valor, QLatin1Char('.'));

    // Besides digits, the field may hold spaces and one more point; anything else (a sign, a letter, a
    // second comma, line noise) makes the reading unusable.
    QString esperado = valor;
    removeFirst(esperado, QLatin1Char('.'));
    esperado.remove(QLatin1Char(' '));
    if (SomenteDigitos(valor) != esperado)
        return FPesoAnterior;

    bool ok = false;
    // The C locale reads "." as the decimal separator and ignores surrounding spaces; an inner space, an
    // empty field or a lone point fail.
    const double numero = valor.toDouble(&ok);
    if (!ok)
        return FPesoAnterior;
    return numero / std::pow(10.0, CasasDecimaisPeso);
}

QString TBalanca::retornaCaracterEstabilidade(const QString& frame) const {
    if (PosicaoCaracterEstabilizacao < 1 || PosicaoCaracterEstabilizacao > frame.size())
        return {};
    return frame.mid(PosicaoCaracterEstabilizacao - 1, 1);
}

void TBalanca::processarString(const QString& frame) {
    StringProcessada = false;
    if (TamanhoBuffer > 0 && frame.size() != TamanhoBuffer) {
        FPeso = FPesoAnterior;
        FPesoEstavel = FPesoEstavelAnterior;
        return;
    }
    try {
        FPeso = retornaPeso(frame);
        // A field with foreign characters yields the previous weight, so it counts as a repeat: a single
        // damaged frame does not break a run of equal readings.
        if (FPeso == FPesoAnterior)
            ++QuantidadeVezesPesoVerificado;
        else
            QuantidadeVezesPesoVerificado = 0;

        const QString caracter = retornaCaracterEstabilidade(frame);
        if (UtilizaEstabilizacaoBalanca == 1 && !caracter.isEmpty() && caracter == CaracterPesoEstavel)
            FPesoEstavel = true;
        else if (UtilizaEstabilizacaoBalanca == 0 &&
                 QuantidadeVezesPesoVerificado >= QuantidadeVerificacoesPeso)
            FPesoEstavel = true;
        else
            FPesoEstavel = false;
        // Counting with no repeats configured would call every reading stable; it never stabilises instead.
        if (QuantidadeVerificacoesPeso == 0 && UtilizaEstabilizacaoBalanca == 0)
            FPesoEstavel = false;
        // A request-driven scale answers only when asked, with a weight it already judged stable.
        if (UtilizaProtocoloPrt1)
            FPesoEstavel = true;

        FPesoAnterior = FPeso;
        FPesoEstavelAnterior = FPesoEstavel;
        StringProcessada = true;
    } catch (...) {
        FPeso = FPesoAnterior;
        FPesoEstavel = FPesoEstavelAnterior;
        StringProcessada = false;
    }
}

QString TBalanca::geraStringLeitura(const QString& chunk) {
    try {
        return takeStreamFrame(chunk);
    } catch (...) {
        FStringSerial.clear();
        return {};
    }
}

QString TBalanca::takeStreamFrame(const QString& chunk) {
    const int tamanho = TamanhoBuffer > 0 ? int(TamanhoBuffer) : kDefaultStreamFrameLength;
    FStringSerial.append(chunk);
    if (FStringSerial.size() < tamanho)
        return {};

    QString frame;
    // A code outside the 16-bit range can never be in the buffer.
    const bool codigoValido = CaracterInicioString >= 0 && CaracterInicioString <= 0xFFFF;
    const qsizetype inicio =
        codigoValido ? FStringSerial.indexOf(QChar(char16_t(CaracterInicioString))) : qsizetype(-1);
    if (inicio >= 0) {
        if (FStringSerial.size() - (inicio + 1) < tamanho) {
            // The frame is still arriving: what came before its start character is line noise.
            FStringSerial.remove(0, inicio);
        } else {
            frame = FStringSerial.mid(inicio + 1, tamanho);
            FStringSerial.remove(0, inicio + 1 + tamanho);
        }
    }
    if (FStringSerial.size() > kStreamBufferLimit)
        FStringSerial.remove(0, FStringSerial.size() - kStreamBufferLimit);
    return frame;
}

void configureScaleDecoder(TBalanca& decoder, const TParametrizacaoPeriferico& parametros) {
    decoder.PosicaoCaracterEstabilizacao = qint16(parametros.PosicoesInicioEstab);
    decoder.CaracterPesoEstavel = parametros.CaracterEstab;
    decoder.PosicaoInicioPeso = qint16(parametros.PosicoesInicioPeso);
    decoder.TamanhoPeso = qint16(parametros.TamanhoString);
    decoder.CasasDecimaisPeso = qint16(parametros.NumeroDecimais);
    decoder.UtilizaEstabilizacaoBalanca = qint16(parametros.UtilizaEstabilizacaoBalanca);
    decoder.QuantidadeVerificacoesPeso = qint16(parametros.QuantidadeVerificacaoPeso);
    decoder.UtilizaProtocoloPrt1 = parametros.protocoloBalancaPrix == 1;
    decoder.TamanhoBuffer = qint16(parametros.TamanhoBuffer);
    decoder.CaracterInicioString = parametros.CaracterInicio;
}

} // namespace devices

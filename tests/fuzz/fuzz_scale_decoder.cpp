// The generic scale decoder: a configuration from the first bytes, then each piece both decoded as one
// frame and appended to the TCP stream.

#include "devices/scale_decoder.h"
#include "fuzz_input.h"

#include <bit>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    devices::TParametrizacaoPeriferico p;
    p.PosicoesInicioEstab = in.between(-2, 40);
    const std::uint8_t estab = in.byte();
    p.CaracterEstab = estab ? QString(QChar(estab)) : QString();
    p.PosicoesInicioPeso = in.between(-2, 40);
    p.TamanhoString = in.between(-2, 40);
    p.NumeroDecimais = in.between(-4, 8);
    p.UtilizaEstabilizacaoBalanca = in.between(-1, 2);
    p.QuantidadeVerificacaoPeso = in.between(0, 6);
    p.protocoloBalancaPrix = in.between(0, 1);
    // Mostly short frames, now and then longer than the stream buffer itself.
    p.TamanhoBuffer = in.flag() ? in.between(0, 40) : in.between(-300, 300);
    p.CaracterInicio = in.flag() ? in.byte() : int(in.byte()) * 1000 - 100000;
    devices::TBalanca decoder;
    devices::configureScaleDecoder(decoder, p);
    const qsizetype streamFrame = decoder.TamanhoBuffer > 0 ? decoder.TamanhoBuffer : 25;

    double accepted = 0; // the weight of the last frame decoded
    auto decode = [&](const QString& frame) {
        decoder.processarString(frame);
        // The weight field holds digits only: never a negative weight.
        fuzz::require(!(decoder.Peso() < 0), "no negative weight");
        if (decoder.StringProcessada)
            accepted = decoder.Peso();
        else
            fuzz::require(std::bit_cast<std::uint64_t>(decoder.Peso()) ==
                              std::bit_cast<std::uint64_t>(accepted),
                          "a frame not decoded keeps the last weight");
    };

    while (!in.atEnd()) {
        const QString piece = in.latin1Piece();
        decode(piece);
        QString frame = decoder.geraStringLeitura(piece);
        for (int taken = 0; !frame.isEmpty(); ++taken) {
            fuzz::require(frame.size() == streamFrame, "a stream frame has the configured length");
            fuzz::require(taken < 200, "the stream buffer hands out what it holds and no more");
            decode(frame);
            frame = decoder.geraStringLeitura(QString());
        }
        if (piece.size() == 1 && piece.at(0) == u'\x7f')
            decoder.limpaBuffer();
    }
    return 0;
}

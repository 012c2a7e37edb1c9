#pragma once

// Reading a fuzz input: a few leading bytes as settings, then pieces separated by the byte 0x1F (the unit
// separator, which no frame, code, statement or template of the station holds). A seed is written in the
// same shape, so that the corpus files read as what they stand for.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

constexpr char kSeparator = '\x1f';

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : data_(reinterpret_cast<const char*>(data))
        , size_(size) {}

    bool atEnd() const { return at_ >= size_; }

    // The next byte; 0 once the input is used up.
    std::uint8_t byte() { return at_ < size_ ? std::uint8_t(data_[at_++]) : 0; }
    // A value from low to high (both included), from the next byte.
    int between(int low, int high) { return low + int(byte() % unsigned(high - low + 1)); }
    bool flag() { return byte() & 1; }
    // Any double, NaN and infinities included, from the next eight bytes.
    double anyDouble() {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | byte();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // The bytes up to the next separator or the end; the separator is consumed.
    QByteArray piece() {
        const std::size_t from = at_;
        while (at_ < size_ && data_[at_] != kSeparator)
            ++at_;
        QByteArray bytes(data_ + from, qsizetype(at_ - from));
        if (at_ < size_)
            ++at_;
        return bytes;
    }
    QString latin1Piece() { return QString::fromLatin1(piece()); }
    QString utf8Piece() { return QString::fromUtf8(piece()); }

private:
    const char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Stops the run when something that must always hold does not: libFuzzer keeps the input that did it.
inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz: expectation failed: %s\n", what);
        std::abort();
    }
}

} // namespace fuzz

// Number pictures: the first eight bytes are the number, the rest the picture. Every digit of the number
// is written, in order, and nothing but the picture's own characters is added.

#include "fuzz_input.h"
#include "labels/number_picture.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qlonglong value = 0;
    const std::size_t taken = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, taken);
    const QString picture =
        QString::fromUtf8(reinterpret_cast<const char*>(data + taken), qsizetype(size - taken));
    const QString out = labels::formatNumberPicture(value, picture);

    // The digits of the number's magnitude appear in the text in their order.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    const QString digits = magnitude == 0 ? QString() : QString::number(magnitude);
    qsizetype at = 0;
    for (const QChar d : digits) {
        at = out.indexOf(d, at);
        fuzz::require(at >= 0, "every digit is written");
        ++at;
    }
    // At most: the picture's characters, the number's digits and forced zeros (no more than the picture's
    // places), a thousands separator per three digits, the sign and the decimal point.
    fuzz::require(out.size() <= 2 * picture.size() + digits.size() + (digits.size() + picture.size()) / 3 + 2,
                  "nothing beyond the picture and the number");
    return 0;
}

#include "number_picture.h"

namespace labels {

namespace {

// The part of a picture that writes a positive number: the first of its ";"-separated sections.
QString positiveSection(const QString& picture) {
    QChar quote;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            return picture.left(i);
        }
    }
    return picture;
}

} // namespace

QString formatNumberPicture(qlonglong value, const QString& pictureText) {
    const QString picture = positiveSection(pictureText);

    // Digit places of the whole part (before the decimal point), and where the first "0" among them
    // is: from there on every place is written.
    qsizetype places = 0;
    qsizetype firstZero = -1;
    bool thousands = false;
    {
        QChar quote;
        bool decimals = false;
        for (const QChar c : picture) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == u'"' || c == u'\'')
                quote = c;
            else if (c == u'.')
                decimals = true;
            else if (c == u',')
                thousands = true;
            else if (!decimals && (c == u'0' || c == u'#')) {
                if (c == u'0' && firstZero < 0)
                    firstZero = places;
                ++places;
            }
        }
    }

    const bool negative = value < 0;
    // Written without a sign; the magnitude of the lowest value still fits an unsigned number.
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    QString digits = magnitude == 0 ? QString() : QString::number(magnitude);
    const qsizetype forced = firstZero < 0 ? 0 : places - firstZero;
    if (digits.size() < forced)
        digits = QString(forced - digits.size(), u'0') + digits;

    QString out;
    if (negative && !digits.isEmpty())
        out += u'-';
    // Writes the digit with this index (from the left) and the thousands separator after it.
    auto writeDigit = [&](qsizetype index) {
        out += digits.at(index);
        const qsizetype fromRight = digits.size() - 1 - index;
        if (thousands && fromRight > 0 && fromRight % 3 == 0)
            out += u',';
    };

    QChar quote;
    bool decimals = false;
    qsizetype place = 0;
    QString decimalPart; // a whole number has only zeros there: the forced ones
    for (const QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (decimals ? decimalPart : out) += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'.') {
            decimals = true;
        } else if (c == u',') {
            // A flag for the whole number, not a character of its own.
        } else if (!decimals && (c == u'0' || c == u'#')) {
            const qsizetype fromLeft = place - places + digits.size();
            if (place == 0) {
                // The first place takes every digit the picture has no place for.
                for (qsizetype i = 0; i <= fromLeft && i < digits.size(); ++i)
                    writeDigit(i);
            } else if (fromLeft >= 0) {
                writeDigit(fromLeft);
            }
            ++place;
        } else if (decimals && c == u'0') {
            decimalPart += u'0';
        } else if (decimals && c == u'#') {
            // An insignificant decimal of a whole number is not written.
        } else {
            (decimals ? decimalPart : out) += c;
        }
    }
    if (places == 0) {
        // A picture without digit places still writes the number.
        for (qsizetype i = 0; i < digits.size(); ++i)
            writeDigit(i);
    }
    if (decimalPart.contains(u'0'))
        out += u'.' + decimalPart;
    else
        out += decimalPart;
    return out;
}

} // namespace labels

#include "orders/CustomerCode.h"

namespace brivon {

namespace {

// A run of decimal digits plus one, as text of the same width unless it
// carries over ("0099" -> "0100", "99" -> "100").
QString incrementDigits(const QString& digits) {
    QString result = digits;
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        if (result[i] != u'9') {
            result[i] = QChar(result[i].unicode() + 1);
            return result;
        }
        result[i] = u'0';
    }
    return QStringLiteral("1") + result;
}

bool allDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

QString SiguienteCodigo(const QString& last) {
    if (last.isEmpty()) return {};

    const QChar sign = last.front();
    if ((sign == u'+' || sign == u'-') && allDigits(last.mid(1))) {
        // A signed whole number: the arithmetic value plus one, padded with
        // zeros to the code's length.
        const qlonglong value = last.toLongLong();
        const QString next = QString::number(value + 1);
        return next.size() < last.size() && value + 1 >= 0 ? next.rightJustified(last.size(), u'0') : next;
    }
    if (!last.back().isDigit() || last.back() > u'9') return last + QStringLiteral("1");

    qsizetype start = last.size();
    while (start > 0 && last[start - 1] >= u'0' && last[start - 1] <= u'9') --start;
    return last.left(start) + incrementDigits(last.mid(start));
}

} // namespace brivon

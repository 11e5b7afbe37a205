/*
 * Turns the interval box's text into milliseconds, and a remaining count back into the countdown
 * text. Both work by plain arithmetic on doubles and keep no state between calls.
 */
#include "scheduler/Countdown.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace brivon {

namespace {

// Shortest number form, with a leading zero below ten: 0 -> "00", 4 -> "04", 59 -> "59".
QString dosCifras(double value) {
    const QString text = QString::number(value, 'g', 15);
    return value <= 9 ? QLatin1Char('0') + text : text;
}

} // namespace

std::optional<qint32> intervaloMilisegundos(const QString& minutes) {
    QString text = minutes.trimmed();
    // The user's decimal separator may be either; a second one makes no number.
    if (text.count(QLatin1Char(',')) + text.count(QLatin1Char('.')) > 1) return std::nullopt;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    // The C locale reads only a point, which the replace above has made the one separator, so
    // "1,5" and "1.5" both give 1.5 minutes, 90000 ms.
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    const double ms = std::round(value * 60000.0);
    // Anything below 1 ms after rounding, or above 2147483647 ms (about 35791 minutes), is
    // refused.
    if (ms < 1 || ms > double(std::numeric_limits<qint32>::max())) return std::nullopt;
    return static_cast<qint32>(ms);
}

QString textoCuentaAtras(qint32 remainingMs) {
    double m = remainingMs > 0 ? remainingMs / 60000.0 : 0.0;
    double h = 0;
    // For 3723000 ms, m = 62.05, so h = 1 and m = 2.05; then mm = 2 and ss rounds to 3
    // hundredths-exact, giving "01:02:03".
    if (m >= 60) {
        h = std::trunc(m / 60);
        m -= 60 * h;
    }
    const double mm = std::trunc(m);
    double ss = std::round((m - mm) * 60 * 100) / 100;
    return dosCifras(h) + QLatin1Char(':') + dosCifras(mm) + QLatin1Char(':') + dosCifras(ss);
}

} // namespace brivon

#pragma once
// The texts and numbers of the timers' countdowns and interval boxes.
#include <QString>
#include <optional>

namespace brivon {

// The interval box's minutes as whole milliseconds. Accepts a decimal comma
// or point and surrounding blanks; nullopt when the text is not a number or
// the interval is not a positive count that fits the countdown (32 bits).
std::optional<qint32> intervaloMilisegundos(const QString& minutes);

// "hh:mm:ss" for the milliseconds left; a count below zero shows zeros.
QString textoCuentaAtras(qint32 remainingMs);

} // namespace brivon

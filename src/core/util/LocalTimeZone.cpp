/*
 * Sets TZ to the system zone file only when the environment names no zone.
 */
#include "util/LocalTimeZone.h"

#include <QByteArray>
#include <QtGlobal>

namespace brivon {

void pinLocalTimeZone() {
    // The leading colon tells the C library to read the rest of the value as a zone file path.
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
}

} // namespace brivon

#pragma once
// The one rule by which a staged value is made to fit the shop column it is
// written to, instead of letting the shop refuse the whole statement (strict
// mode) or change the value unseen (lax mode): text loses the characters the
// column's character set cannot hold ("?") and is cut to its width; NULL
// becomes empty text or 0 where NULL is not allowed; a number the column
// cannot hold becomes the column's limit. A key or a required link that is
// missing or out of range refuses the record, and so does a number that is
// not one.
#include "staging/ShopColumns.h"

#include <QStringList>
#include <QVariant>

namespace brivon {

struct FittedValue {
    QVariant value;
    QStringList changes;  // what was done to the value, one Spanish text each
    QString refusal;      // not empty: the record cannot be stored
};

// required: a key or a link the record cannot do without; NULL or a value
// out of range refuses it.
FittedValue fitValue(const QVariant& value, const ShopColumn& column, bool required);

} // namespace brivon

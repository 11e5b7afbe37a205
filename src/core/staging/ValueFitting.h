#pragma once
// The one rule by which a staged value is made to fit the shop column it is
// written to, instead of letting the shop refuse the whole statement (strict
// mode) or change the value unseen (lax mode). Only a plain value is changed:
// text loses the characters the column's character set cannot hold ("?") and
// is cut to its width; NULL becomes empty text or 0 where NULL is not
// allowed; a number the column cannot hold becomes the column's limit. A
// value that names another row is never changed: where the column cannot
// hold it, the record is refused, and so it is for a number that is not one.
#include "staging/ShopColumns.h"

#include <QStringList>
#include <QVariant>

namespace brivon {

struct FittedValue {
    QVariant value;
    QStringList changes; // what was done to the value, one Spanish text each
    QString refusal;     // not empty: the record cannot be stored
};

// What a staged value is to the shop, declared by each stage beside its
// statements (DestinoStaging).
enum class QueEs {
    Valor,  // a value nothing refers to (a price, a weight, stock, a flag, a text): fitted
    Enlace, // an id, a code or a link naming another row: never changed; NULL stays NULL
            // where the column allows it, and refuses the record where it does not
    Clave,  // the record's key, or a link it cannot do without: NULL refuses it too
};

FittedValue fitValue(const QVariant& value, const ShopColumn& column, QueEs que);

} // namespace brivon

#pragma once
// A new shop customer's password: random for each customer and stored in the
// shop's salted form, md5(salt + password) in hexadecimal, ":" and the
// two-character salt. Nobody knows the password; the customer sets one
// through the shop's "password forgotten" page.
#include <QString>

namespace brivon {

QString passwordWebAleatoria();
// The shop's salted form of a password with the given salt.
QString passwordSalada(const QString& password, const QString& salt);

} // namespace brivon

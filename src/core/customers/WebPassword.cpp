/*
 * Builds the shop's salted password form and, for new customers, a random password and salt drawn
 * from the system generator and written as lowercase hexadecimal.
 */
#include "customers/WebPassword.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace brivon {

namespace {

// Each byte gives two hex characters: 16 bytes make a 32-character password, 1 byte the
// two-character salt.
QString hexAleatorio(int bytes) {
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator* random = QRandomGenerator::system();
    for (char& c : data) c = char(random->bounded(256));
    return QString::fromLatin1(data.toHex());
}

} // namespace

QString passwordSalada(const QString& password, const QString& salt) {
    const QByteArray hash = QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Md5);
    return QString::fromLatin1(hash.toHex()) + QLatin1Char(':') + salt;
}

QString passwordWebAleatoria() { return passwordSalada(hexAleatorio(16), hexAleatorio(1)); }

} // namespace brivon

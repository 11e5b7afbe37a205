#include "staging/StagingRow.h"

#include "util/Errors.h"

namespace brivon {

StagingRow::StagingRow(QStringList names) : names_(std::move(names)) {
    values_.resize(names_.size());
    bound_.fill(false, names_.size());
}

qsizetype StagingRow::indexOf(const QString& name) const {
    const QString key = name.startsWith(u':') ? name.mid(1).toLower() : name.toLower();
    return names_.indexOf(key);
}

void StagingRow::bind(const QString& name, const QVariant& value) {
    const qsizetype i = indexOf(name);
    if (i < 0) throw Error(QStringLiteral("La inserción en la tabla de paso no tiene el parámetro :%1.").arg(name));
    values_[i] = value;
    bound_[i] = true;
}

QVariant StagingRow::value(const QString& name) const {
    const qsizetype i = indexOf(name);
    return i < 0 ? QVariant() : values_[i];
}

void StagingRow::clear() {
    for (qsizetype i = 0; i < values_.size(); ++i) {
        values_[i] = QVariant();
        bound_[i] = false;
    }
}

QString StagingRow::unbound() const {
    for (qsizetype i = 0; i < names_.size(); ++i)
        if (!bound_[i]) return names_[i];
    return {};
}

} // namespace brivon

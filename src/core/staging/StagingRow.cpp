#include "staging/StagingRow.h"

#include "util/Errors.h"

namespace brivon {

StagingRow::StagingRow(QStringList names) : names_(std::move(names)) {
    values_.resize(names_.size());
    bound_.fill(false, names_.size());
}

// Runs for every value of every staged row: compares in place instead of
// making a lower-case copy of the name, and tries first the parameter after
// the last one found, since stages bind mostly in the insert's order.
qsizetype StagingRow::indexOf(const QString& name) const {
    const QStringView key = name.startsWith(u':') ? QStringView(name).mid(1) : QStringView(name);
    const auto matches = [&key](const QString& candidate) {
        return candidate.size() == key.size() && key.compare(candidate, Qt::CaseInsensitive) == 0;
    };
    if (next_ < names_.size() && matches(names_[next_])) return next_++;
    for (qsizetype i = 0; i < names_.size(); ++i)
        if (matches(names_[i])) {
            next_ = i + 1;
            return i;
        }
    return -1;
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

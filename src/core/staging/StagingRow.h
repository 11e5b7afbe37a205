#pragma once
// The values of one staging row, bound by parameter name as a stage reads
// them from its ERP row, before the run fits and sends them.
#include <QList>
#include <QStringList>
#include <QVariant>

namespace brivon {

class StagingRow {
public:
    // names: the insert's distinct parameters, lower case, without ':'.
    explicit StagingRow(QStringList names);

    // Names compare case-insensitively; throws Error for a name the insert does not use.
    void bind(const QString& name, const QVariant& value);
    // The value bound to a parameter (null when unbound or unknown).
    QVariant value(const QString& name) const;

    const QStringList& names() const { return names_; }
    const QList<QVariant>& values() const { return values_; }
    QList<QVariant>& values() { return values_; }
    // Every parameter back to "not bound".
    void clear();
    // The first parameter left unbound, or an empty text.
    QString unbound() const;

private:
    qsizetype indexOf(const QString& name) const;

    QStringList names_;
    QList<QVariant> values_;
    QList<bool> bound_;
    // Where the next lookup starts; a hint only.
    mutable qsizetype next_ = 0;
};

} // namespace brivon

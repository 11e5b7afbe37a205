#pragma once
// A statement prepared once on the server and executed many times with new
// values. Parameters are written ":name"; values stay bound between runs.
#include <QHash>
#include <QStringList>
#include <QVariant>

#include <memory>

#include "clients/store/StoreResult.h"

struct st_mysql_stmt;

namespace brivon {

class StoreStatement {
public:
    StoreStatement() = default;
    ~StoreStatement();
    StoreStatement(StoreStatement&&) noexcept;
    StoreStatement& operator=(StoreStatement&&) noexcept;
    StoreStatement(const StoreStatement&) = delete;
    StoreStatement& operator=(const StoreStatement&) = delete;

    bool isValid() const { return stmt_ != nullptr; }
    // Distinct parameter names in order of first use, lower-cased.
    QStringList parameterNames() const;

    // Names compare case-insensitively. Accepts a null QVariant (SQL NULL),
    // bool, the integer types, double, QString (sent as UTF-8), QByteArray
    // (binary), QDateTime, QDate and QTime; anything else is sent as its text.
    // Throws StoreError for a name the statement does not use.
    void bind(const QString& name, const QVariant& value);

    // Runs the statement; returns the rows it changed. Throws StoreError, also
    // when a parameter has no value yet.
    quint64 execute();
    // Runs the statement with one value for each "?" in order, whatever the
    // names; the named values are left as they were. Throws StoreError.
    quint64 executePositional(const QList<QVariant>& values);
    // The number of "?" markers.
    qsizetype markerCount() const { return positions_.size(); }
    // Runs a select and reads its whole result.
    StoreResult query();

private:
    friend class StoreDb;
    StoreStatement(st_mysql_stmt* stmt, QStringList positions);

    void run();
    void runWith(const QList<QVariant>& values);
    quint64 affectedRows();
    [[noreturn]] void fail() const;

    st_mysql_stmt* stmt_ = nullptr;
    QStringList positions_; // the parameter name of each "?"
    QHash<QString, QVariant> values_;
    // The parameter binds and their buffers, kept from one execution to the
    // next so that a statement run batch after batch does not build them anew.
    struct Binds;
    std::unique_ptr<Binds> binds_;
};

} // namespace brivon

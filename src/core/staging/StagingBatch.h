#pragma once
// Sends staging rows in multi-row inserts built from a stage's one-row insert
// ("insert into t (a,b) values (:a,:b)"), so that a large load costs a few
// round trips instead of one per row. A batch the shop refuses because of one
// of its rows is sent again row by row: that row gets its failure message and
// the others are stored.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>

#include "clients/store/StoreStatement.h"

namespace brivon {

class StoreDb;

class StagingBatch {
public:
    // Reports a row the shop did not store: its failure message and the shop's text.
    using Refused = std::function<void(const QString& failure, const QString& serverText)>;

    StagingBatch(StoreDb& store, const QString& insert, Refused refused);

    // The staging table and the column each distinct parameter fills (empty
    // when its value is not a plain parameter).
    const QString& table() const { return table_; }
    const QStringList& parameters() const { return parameters_; }
    QString columnOf(const QString& parameter) const { return columns_.value(parameters_.indexOf(parameter)); }

    // Queues one row, values in the order of parameters(); sends the batch when full.
    void add(const QList<QVariant>& values, const QString& failure);
    // Sends what is queued.
    void flush();
    // Round trips to the shop so far (prepares and executions).
    int roundTrips() const { return roundTrips_; }

    // A failure the row itself causes (a value the column cannot take, a duplicate key):
    // worth sending the rows one by one. Anything else ends the load.
    static bool isRowError(unsigned code);

private:
    StoreStatement& statementFor(int rows);
    void sendRowByRow();

    StoreDb& store_;
    Refused refused_;
    QString head_;  // up to and including "values "
    QString tuple_; // "(:a,:b)"
    QString table_;
    QStringList parameters_;     // distinct, lower case
    QStringList columns_;        // the staging column of each distinct parameter
    QList<int> markerParameter_; // for each marker of the tuple, its parameter's index
    int maxRows_ = 1;

    QList<QVariant> queued_; // marker values of the queued rows
    QStringList failures_;
    qint64 queuedBytes_ = 0;
    std::map<int, StoreStatement> statements_;
    int roundTrips_ = 0;
};

} // namespace brivon

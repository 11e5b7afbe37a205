#pragma once
// What the program sends to the ERP, for a watcher that wants to see it (the
// tests check every statement against the ERP interface the program relies
// on). Nothing is recorded unless a watcher is set on the connection.
#include <QString>
#include <QStringList>

#include <functional>

namespace brivon {

struct ErpTraceEntry {
    enum class Kind {
        Statement,       // text: the statement as written, with its :name parameters
        ProcedureCall,   // text: the procedure; names: the inputs set for this call
        ProcedureOutput, // text: the procedure; names: the output read
    };
    Kind kind = Kind::Statement;
    QString text;
    QStringList names;
};

using ErpTrace = std::function<void(const ErpTraceEntry&)>;

} // namespace brivon

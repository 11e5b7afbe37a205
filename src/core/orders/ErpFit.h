#pragma once
// Values typed by web visitors on their way into the ERP: a text is cut to
// the width of the parameter it goes to and keeps only characters the ERP's
// Windows-1252 texts can hold (others become '?'), so that no web value makes
// the server refuse a statement.
#include "clients/erp/ErpProcedure.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace brivon {

// The text with every character outside Windows-1252 as '?' (one per
// character, also for those outside the basic plane), cut to maxLength
// characters when maxLength >= 0.
QString textoParaErp(const QString& text, qsizetype maxLength = -1);

// A stored procedure whose text inputs are fitted to their declared widths.
class ProcedimientoErp {
public:
    ProcedimientoErp() = default;
    explicit ProcedimientoErp(ErpProcedure procedure);

    // Sets an input; a text is fitted to the declared CHAR or VARCHAR width.
    void set(const QString& name, const QVariant& value);
    void clear() { procedure_.clearParams(); }
    void execute() { procedure_.execute(); }
    QVariant output(const QString& name) const { return procedure_.output(name); }

private:
    ErpProcedure procedure_;
    QHash<QString, qsizetype> widths_;  // upper-case input name -> characters
};

} // namespace brivon

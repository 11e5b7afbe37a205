#pragma once
// Values typed by web visitors on their way into the ERP: a text is cut to
// the width of the parameter it goes to, loses its NUL characters and keeps
// only characters the parameter's own character set can hold (others become
// '?'), so that no web value makes the server refuse a statement or changes
// unseen. Every change is reported, so that the order's log says what the
// ERP got instead.
#include "clients/erp/ErpProcedure.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace brivon {

struct TextoErp {
    QString texto;
    QStringList cambios; // what was done to it, one Spanish text each
};

// The text without NUL characters, with every character the Firebird set
// `charset` cannot hold as '?' (one per character, also for those outside
// the basic plane), cut to maxLength characters when maxLength >= 0.
TextoErp ajustarTextoErp(const QString& text, qsizetype maxLength = -1,
                         const QString& charset = QStringLiteral("WIN1252"));
inline QString textoParaErp(const QString& text, qsizetype maxLength = -1) {
    return ajustarTextoErp(text, maxLength).texto;
}

// A stored procedure whose text inputs are fitted to their declared widths
// and whose number inputs are checked against their declared types.
class ProcedimientoErp {
public:
    ProcedimientoErp() = default;
    explicit ProcedimientoErp(ErpProcedure procedure);

    // Sets an input. A text is fitted to the declared CHAR or VARCHAR width
    // and to the input's character set;
    // a change is reported to alCambiar under `campo` (the input's name when
    // empty). A number beyond a NUMERIC, INTEGER or SMALLINT input throws Error.
    void set(const QString& name, const QVariant& value, const QString& campo = {});
    void clear() { procedure_.clearParams(); }
    void execute() { procedure_.execute(); }
    QVariant output(const QString& name) const { return procedure_.output(name); }
    // The declared width of a text input; -1 for other inputs.
    qsizetype ancho(const QString& name) const { return widths_.value(name.toUpper(), -1); }

    std::function<void(const QString& campo, const QStringList& cambios)> alCambiar;

private:
    struct Limite {
        long double maximo; // the largest magnitude the input holds
    };
    ErpProcedure procedure_;
    QHash<QString, qsizetype> widths_; // upper-case input name -> characters
    QHash<QString, QString> charsets_; // upper-case input name -> the set a text input is stored in
    QHash<QString, Limite> limites_;   // upper-case input name -> range of a fixed-point input
};

} // namespace brivon

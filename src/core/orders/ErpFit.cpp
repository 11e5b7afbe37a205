#include "orders/ErpFit.h"

#include "util/Cp1252.h"

#include <QRegularExpression>

namespace brivon {

QString textoParaErp(const QString& text, qsizetype maxLength) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += u'?';
            ++i;
            continue;
        }
        out += encodeCp1252(QString(c)) == "?" && c != u'?' ? QChar(u'?') : c;
    }
    if (maxLength >= 0 && out.size() > maxLength) out.truncate(maxLength);
    return out;
}

ProcedimientoErp::ProcedimientoErp(ErpProcedure procedure) : procedure_(std::move(procedure)) {
    static const QRegularExpression width(QStringLiteral("^(?:VAR)?CHAR\\((\\d+)\\)"));
    for (const ErpProcedureParam& p : procedure_.inputs()) {
        const auto m = width.match(p.type.toUpper());
        if (m.hasMatch()) widths_.insert(p.name.toUpper(), m.captured(1).toLongLong());
    }
}

void ProcedimientoErp::set(const QString& name, const QVariant& value) {
    if (value.typeId() == QMetaType::QString) {
        const auto it = widths_.constFind(name.toUpper());
        procedure_.setParam(name, textoParaErp(value.toString(), it == widths_.constEnd() ? -1 : *it));
        return;
    }
    procedure_.setParam(name, value);
}

} // namespace brivon

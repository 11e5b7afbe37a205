/*
 * Fits text for the ERP one character at a time and wraps a stored procedure so that its inputs
 * match the types it declares. The constructor reads each input's declared type once into widths,
 * character sets and numeric limits. set looks these up on every call, fits text inputs, checks
 * double inputs, and reports text changes through alCambiar.
 */
#include "orders/ErpFit.h"

#include "clients/erp/ErpCharsets.h"
#include "util/Errors.h"

#include <QRegularExpression>
#include <cmath>

namespace brivon {

TextoErp ajustarTextoErp(const QString& text, qsizetype maxLength, const QString& charset) {
    TextoErp out;
    out.texto.reserve(text.size());
    bool nulos = false, cambiados = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // NUL characters are dropped rather than replaced, so they do not count as changed
        // characters.
        if (c.isNull()) {
            nulos = true;
            continue;
        }
        // A surrogate pair is tested as one code point and, when refused, becomes a single '?'.
        const bool par = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t code = par ? QChar::surrogateToUcs4(c, text[i + 1]) : c.unicode();
        // Codes below 0x80 are kept without asking the character set.
        if (code >= 0x80 && !erp::charsetHolds(charset, code)) {
            out.texto += u'?';
            cambiados = true;
            if (par) ++i;
            continue;
        }
        out.texto += c;
        if (par) out.texto += text[++i];
    }
    if (nulos) out.cambios << QStringLiteral("caracteres nulos quitados");
    if (cambiados) out.cambios << QStringLiteral("caracteres que Brivon SQL no admite cambiados por \"?\"");
    // The cut counts UTF-16 units after replacement, so a kept surrogate pair counts as two.
    if (maxLength >= 0 && out.texto.size() > maxLength) {
        out.texto.truncate(maxLength);
        out.cambios << QStringLiteral("recortado a %1 caracteres").arg(maxLength);
    }
    return out;
}

ProcedimientoErp::ProcedimientoErp(ErpProcedure procedure) : procedure_(std::move(procedure)) {
    static const QRegularExpression width(QStringLiteral("^(?:VAR)?CHAR\\((\\d+)\\)"));
    static const QRegularExpression numeric(QStringLiteral("^NUMERIC\\((\\d+),(\\d+)\\)"));
    for (const ErpProcedureParam& p : procedure_.inputs()) {
        const QString type = p.type.toUpper();
        const QString name = p.name.toUpper();
        if (!p.charset.isEmpty()) charsets_.insert(name, p.charset);
        // The pattern is anchored only at the start, so anything after the parentheses of CHAR(n)
        // or VARCHAR(n) is ignored and the width is n.
        if (const auto m = width.match(type); m.hasMatch()) widths_.insert(name, m.captured(1).toLongLong());
        else if (const auto n = numeric.match(type); n.hasMatch())
            limites_.insert(name, {std::pow(10.0L, n.captured(1).toInt() - n.captured(2).toInt())});
        else if (type == QLatin1String("INTEGER")) limites_.insert(name, {2147483647.0L});
        else if (type == QLatin1String("SMALLINT")) limites_.insert(name, {32767.0L});
    }
}

void ProcedimientoErp::set(const QString& name, const QVariant& value, const QString& campo) {
    const QString key = name.toUpper();
    if (value.typeId() == QMetaType::QString) {
        const auto it = widths_.constFind(key);
        const TextoErp t = ajustarTextoErp(value.toString(), it == widths_.constEnd() ? -1 : *it,
                                           charsets_.value(key, QStringLiteral("WIN1252")));
        if (!t.cambios.isEmpty() && alCambiar) alCambiar(campo.isEmpty() ? name : campo, t.cambios);
        procedure_.setParam(name, t.texto);
        return;
    }
    if (value.typeId() == QMetaType::Double) {
        const auto it = limites_.constFind(key);
        const double v = value.toDouble();
        // The limit is exclusive. For NUMERIC(5,2) it is 1000, so 999.99 passes and 1000 throws.
        // NaN and infinity always throw, even for inputs with no limit.
        if (!std::isfinite(v) || (it != limites_.constEnd() && std::fabs(static_cast<long double>(v)) >= it->maximo))
            throw Error(QStringLiteral("el valor %1 no cabe en %2").arg(QString::number(v, 'g', 15), name));
    }
    procedure_.setParam(name, value);
}

} // namespace brivon

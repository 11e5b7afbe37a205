/*
 * Stores each Importe as a signed count of ten-thousandths in a qint64. Every product and quotient
 * is worked in Entero128, rounded half away from zero by dividirRedondeando and range-checked by
 * comprobado. deTexto turns decimal text into a mantissa and a power of ten, then scales it to
 * four decimals; deValor sends doubles through fifteen significant digits of text first.
 */
#include "orders/OrderAmounts.h"

#include "util/Errors.h"

namespace brivon {

namespace {

// n / d rounded half away from zero.
Entero128 dividirRedondeando(Entero128 n, Entero128 d) {
    // The division runs on magnitudes and the sign is put back after, so rounding is symmetric:
    // n=-15, d=10 gives (15+5)/10=2, so -2.
    const bool negativo = (n < 0) != (d < 0);
    const Entero128 an = n < 0 ? -n : n;
    const Entero128 ad = d < 0 ? -d : d;
    const Entero128 q = (an + ad / 2) / ad;
    return negativo ? -q : q;
}

} // namespace

// The narrowing to qint64 happens only after the check, and kLimite stays below 2^63.
Importe Importe::comprobado(Entero128 v) {
    if (v > kLimite || v < -kLimite) throw Error(QStringLiteral("importe fuera de rango"));
    return Importe(qint64(v));
}

std::optional<Importe> Importe::deTexto(const QString& texto) {
    const QString t = texto.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    // Only one leading sign is taken; a second one stops the digit loop and makes the text fail.
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negativo = t[i++] == u'-';
    // The digits as an integer and the power of ten it must be scaled by.
    Entero128 mantisa = 0;
    int exponente = 0;
    int cifras = 0;
    bool punto = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && !punto) {
            punto = true;
            continue;
        }
        if (c < u'0' || c > u'9') break;
        ++cifras;
        // Digits beyond what can matter are dropped (their value only rounds).
        if (mantisa < (Entero128(1) << 100) / 10) {
            mantisa = mantisa * 10 + (c.unicode() - u'0');
            if (punto) --exponente;
        } else if (!punto) {
            ++exponente;
        }
    }
    // A text such as "", "-" or "." has no digits and yields none.
    if (cifras == 0) return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        bool ok = false;
        const int e = t.mid(i + 1).toInt(&ok);
        if (!ok || e > 40 || e < -40) return std::nullopt;
        exponente += e;
        i = t.size();
    }
    if (i != t.size()) return std::nullopt;
    exponente += 4; // to ten-thousandths
    while (exponente > 0) {
        // The check comes before each multiplication, so scaling up cannot overflow Entero128.
        if (mantisa > kLimite) return std::nullopt;
        mantisa *= 10;
        --exponente;
    }
    if (exponente < 0) {
        Entero128 d = 1;
        // The divisor stops growing near 2^110, which already rounds any kept mantissa to 0.
        for (int k = 0; k < -exponente && d < (Entero128(1) << 110); ++k) d *= 10;
        mantisa = dividirRedondeando(mantisa, d);
    }
    if (mantisa > kLimite) return std::nullopt;
    return Importe(qint64(negativo ? -mantisa : mantisa));
}

std::optional<Importe> Importe::deValor(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid()) return std::nullopt;
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return deTexto(QString::number(valor.toDouble(), 'g', 15));
    default:
        return deTexto(valor.toString());
    }
}

Importe Importe::operator+(Importe o) const { return comprobado(Entero128(v_) + o.v_); }
Importe Importe::operator-(Importe o) const { return comprobado(Entero128(v_) - o.v_); }
// Both scales multiply, so the product is divided by kEscala once: 2.5×3 gives
// 25000×30000/10000=75000, which is 7.5.
Importe Importe::por(Importe o) const { return comprobado(dividirRedondeando(Entero128(v_) * o.v_, kEscala)); }
Importe Importe::entre(Importe o) const {
    if (o.v_ == 0) throw Error(QStringLiteral("división por cero"));
    return comprobado(dividirRedondeando(Entero128(v_) * kEscala, o.v_));
}

QString Importe::texto() const {
    const quint64 a = v_ < 0 ? quint64(-v_) : quint64(v_);
    QString s = QString::number(a / kEscala);
    QString fraccion = QString::number(a % kEscala).rightJustified(4, u'0');
    while (fraccion.endsWith(u'0')) fraccion.chop(1);
    if (!fraccion.isEmpty()) s += u'.' + fraccion;
    return v_ < 0 ? u'-' + s : s;
}

Importe Importe::redondeado(int decimales) const {
    Entero128 paso = 1;
    // The step is 10^(4-decimales): 100 for two decimals.
    for (int i = decimales; i < 4; ++i) paso *= 10;
    return comprobado(dividirRedondeando(v_, paso) * paso);
}

QString Importe::textoCentimos() const {
    const Importe r = redondeado(2);
    const quint64 a = r.v_ < 0 ? quint64(-r.v_) : quint64(r.v_);
    const QString s = QString::number(a / kEscala) + u'.' + QString::number(a % kEscala / 100).rightJustified(2, u'0');
    return r.v_ < 0 ? u'-' + s : s;
}

// The value goes through its decimal text so the double is the one nearest that decimal.
double Importe::real() const { return texto().toDouble(); }

} // namespace brivon

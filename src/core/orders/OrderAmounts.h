#pragma once
// Money amounts, quantities and rates of a web order, computed exactly with
// four decimals from the shop's decimal text: a binary floating-point sum
// would hand the ERP 65.40000000000001 for 65.40.
#include <QString>
#include <QVariant>
#include <optional>

namespace brivon {

// Wide enough for the product of two amounts before it is rounded.
__extension__ typedef __int128 Entero128;

class Importe {
public:
    constexpr Importe() = default;
    static constexpr Importe entero(qint64 n) { return Importe(n * kEscala); }
    // "12.5", "-3.99", "1e3", " 7 "; more than four decimals are rounded half
    // away from zero. None for a text that is not a number or one beyond
    // ±900 000 000 000 000.
    static std::optional<Importe> deTexto(const QString& texto);
    // A number the ERP returned (its shortest decimal text).
    static std::optional<Importe> deValor(const QVariant& valor);

    Importe operator+(Importe o) const;
    Importe operator-(Importe o) const;
    // Products and quotients rounded half away from zero to four decimals;
    // Error when the result is beyond the range or the divisor is 0.
    Importe por(Importe o) const;
    Importe entre(Importe o) const;

    bool negativo() const { return v_ < 0; }
    bool cero() const { return v_ == 0; }
    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 sees the 0 of the defaulted <=>'s own comparison
    auto operator<=>(const Importe&) const = default;
    Importe absoluto() const { return negativo() ? Importe() - *this : *this; }
    // Rounded half away from zero to this many decimals (0 to 4), as the
    // shop rounds prices to its currency's decimals.
    Importe redondeado(int decimales) const;

    // The shortest decimal text: "65.4", "-3.99", "0".
    QString texto() const;
    // With exactly two decimals, rounded: "27.00".
    QString textoCentimos() const;
    // The double nearest to the exact value, as the ERP's float parameters take it.
    double real() const;

private:
    static constexpr qint64 kEscala = 10000;
    static constexpr qint64 kLimite = 900000000000000LL * kEscala; // 9e18 < 2^63
    explicit constexpr Importe(qint64 diezmilesimas) : v_(diezmilesimas) {}
    static Importe comprobado(Entero128 diezmilesimas);
    qint64 v_ = 0;
};

} // namespace brivon

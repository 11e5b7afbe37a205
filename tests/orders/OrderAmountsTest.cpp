/*
 * Unit tests for Importe, the exact decimal amount read from the shop: parsing text into four
 * decimal places, and rounding products and quotients half away from zero once.
 */
#include "orders/OrderAmounts.h"
#include "util/Errors.h"

#include <gtest/gtest.h>

namespace brivon {
namespace {

QString texto(const std::optional<Importe>& v) { return v ? v->texto() : QStringLiteral("<none>"); }

TEST(Importe, ReadsTheShopsDecimalTextExactly) {
    // Rounding to four places goes half away from zero: 0.00005 gives 0.0001, -0.00005 gives
    // -0.0001 and 0.00004 gives 0; 1e40 is rejected as beyond range.
    const std::pair<const char*, const char*> casos[] = {
        {"65.4000", "65.4"},   {"-3.99", "-3.99"},      {" 7 ", "7"},
        {"0.00005", "0.0001"}, {"-0.00005", "-0.0001"}, {"0.00004", "0"},
        {"1e3", "1000"},       {"12.5E-2", "0.125"},    {"99999999999.9999", "99999999999.9999"},
        {"", "<none>"},        {"abc", "<none>"},       {"1.2.3", "<none>"},
        {"1e40", "<none>"},    {"-", "<none>"},
    };
    for (const auto& [entrada, salida] : casos)
        EXPECT_EQ(texto(Importe::deTexto(QString::fromUtf8(entrada))), QString::fromUtf8(salida)) << entrada;
}

TEST(Importe, RoundsProductsAndQuotientsOnceHalfAwayFromZero) {
    const auto v = [](const char* t) { return *Importe::deTexto(QString::fromUtf8(t)); };
    EXPECT_EQ(v("61.3") + v("4.1"), v("65.4"));
    // Adding in exact decimals before converting gives exactly 65.4, which 61.3 + 4.1 in doubles
    // need not.
    EXPECT_EQ(v("61.3").operator+(v("4.1")).real(), 65.4);
    EXPECT_EQ(v("3").por(v("21.8")).texto(), "65.4");
    EXPECT_EQ(v("12.1").por(v("100")).entre(v("121")).texto(), "10");
    // -399 / 199.35 = -2.001504..., rounded once to -2.0015.
    EXPECT_EQ(v("-3.99").por(v("100")).entre(v("199.35")).texto(), "-2.0015");
    // 0.00005 rounds away from zero to 0.0001, not to 0.
    EXPECT_EQ(v("0.0001").entre(v("2")).texto(), "0.0001");
    EXPECT_EQ(v("-0.0001").entre(v("2")).texto(), "-0.0001");
    EXPECT_THROW(v("1").entre(v("0")), Error);
    // 2147483647 × 99999999999.9999 is beyond range, so por throws.
    EXPECT_THROW(v("2147483647").por(v("99999999999.9999")), Error);
}

} // namespace
} // namespace brivon

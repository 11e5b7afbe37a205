/*
 * Checks two customer-code helpers: the code that follows the last one given, and whether a tax
 * number counts as a company's.
 */
#include "orders/WebCustomers.h"
#include "orders/CustomerCode.h"

#include <gtest/gtest.h>

namespace brivon {
namespace {

TEST(CustomerCode, NextCodeKeepsWidthPrefixAndNeverShrinks) {
    // Only the trailing digits count up, keeping their zero padding and widening only on a carry
    // ("999" to "1000"); a code with no digits gets a "1" appended, and twenty nines still carry
    // into a twenty-first digit.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},           {"000123", "000124"}, {"999", "1000"},
        {"0", "1"},         {"000000", "000001"}, {"CLI", "CLI1"},
        {"C0099", "C0100"}, {"W-0009", "W-0010"}, {"C99", "C100"},
        {"AB-9", "AB-10"},  {"C00010", "C00011"}, {"99999999999999999999", "100000000000000000000"},
    };
    for (const auto& [last, next] : cases)
        EXPECT_EQ(SiguienteCodigo(QString::fromUtf8(last)), QString::fromUtf8(next)) << last;
}

TEST(CustomerCode, CompanyTaxNumbers) {
    EXPECT_TRUE(esEmpresa(QStringLiteral("B12345678")));
    EXPECT_TRUE(esEmpresa(QStringLiteral("b12345678")));
    EXPECT_FALSE(esEmpresa(QStringLiteral("12345678Z")));
    EXPECT_FALSE(esEmpresa(QStringLiteral("X1234567L")));
    EXPECT_FALSE(esEmpresa(QStringLiteral("")));
    EXPECT_FALSE(esEmpresa(QStringLiteral("B99999999999"))); // beyond 32 bits
}

} // namespace
} // namespace brivon

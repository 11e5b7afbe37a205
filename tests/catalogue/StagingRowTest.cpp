// A staged row's values found by their parameter's name, whatever order the
// stage binds them in.
#include "staging/StagingRow.h"
#include "util/Errors.h"

#include <gtest/gtest.h>

using namespace brivon;

TEST(StagingRow, NamesMatchInAnyOrderAnyCaseAndWithTheirMarker) {
    StagingRow row({"codigo", "precio", "precio2", "obs"});
    // In order, out of order, repeated, with ':' and in another case: each
    // value lands on its own parameter, never on the neighbour the lookup
    // tried first.
    row.bind("codigo", 1);
    row.bind("precio", 2.5);
    row.bind("obs", "x");
    row.bind(":PRECIO2", 3.5);
    row.bind("Precio", 4.5);
    EXPECT_EQ(row.values(), (QList<QVariant>{1, 4.5, 3.5, "x"}));
    EXPECT_EQ(row.value(":OBS"), QVariant("x"));
    EXPECT_EQ(row.unbound(), QString());

    // A prefix or a longer name of a parameter is not that parameter.
    EXPECT_THROW(row.bind("precio22", 0), Error);
    EXPECT_THROW(row.bind("preci", 0), Error);
    EXPECT_FALSE(row.value("cod").isValid());

    row.clear();
    EXPECT_EQ(row.unbound(), "codigo");
    row.bind("obs", "y");
    row.bind("codigo", 7);
    EXPECT_EQ(row.value("codigo"), QVariant(7));
    EXPECT_EQ(row.unbound(), "precio");
}

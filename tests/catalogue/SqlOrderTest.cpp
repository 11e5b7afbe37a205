// The one reader of a select's final ordering, which the row count leaves out
// and the order download's format lookup puts its condition before.
#include "staging/SqlOrder.h"

#include <gtest/gtest.h>

using namespace brivon;

TEST(SqlOrder, TheFinalTopLevelOrderingIsFoundAndNothingElse) {
    struct Case {
        const char* sql;
        qsizetype expected;
    };
    const Case cases[] = {
        {"select a from t order by a", 16},
        {"select a from t ORDER\n  BY a desc", 16},
        {"select a from t", -1},
        {"select a from (select b from u order by b) x", -1},
        {"select a from t where n = 'order by' ", -1},
        {"select \"order by\" from t", -1},
        {"select border, order_id from t where orden = 1", -1},
        {"select a from t order by a, (select 1 from u order by 1)", 16},
        {"select a from t order   a", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(posicionOrdenFinal(QString::fromUtf8(c.sql)), c.expected) << c.sql;
}

// The process buttons of the transfer page, their twins and dependencies, and
// the mutually exclusive shop modules.
#include "support/AppHarness.h"

#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::AppHarness;

// Each process has a button that is down and a check box twin that is checked, and a click on
// either one sets both; stock starts out selected.
TEST(ProcessSelection, ButtonsAndTwinsFollowEachOther) {
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    ASSERT_TRUE(f.cbStock.down());
    ASSERT_TRUE(f.cbStocks2.checked());
    f.userClick("cbStock");
    EXPECT_FALSE(f.cbStock.down());
    EXPECT_FALSE(f.cbStocks2.checked());
    f.userClick("cbStocks2");
    EXPECT_TRUE(f.cbStock.down());
    EXPECT_TRUE(f.cbStocks2.checked());
}

// Families gate articles, ranges, prices, stock and formats; articles in turn gate prices and
// formats.
TEST(ProcessSelection, ArticlesAndRangesNeedFamiliesAndPricesNeedArticles) {
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    f.userClick("cbFamilias"); // families off
    EXPECT_FALSE(f.cbFamilias2.checked());
    // Every dependent button and twin is disabled while families are off, except the ranges check
    // box.
    for (Control* c : {&f.cbArticulos, &f.cbArticulos2, &f.cbGamas, &f.cbPreciosArt, &f.cbPreciosArt2, &f.cbStock,
                       &f.cbStocks2, &f.cbFormatos, &f.cbFormatos2})
        EXPECT_FALSE(c->enabled()) << c->name().toStdString();
    EXPECT_TRUE(f.cbGamas2.enabled()) << "the ranges check box itself is never disabled";

    // Clicking the twin also presses the button and enables the dependents again.
    f.userClick("cbFamilias2"); // families on again, through the twin
    EXPECT_TRUE(f.cbFamilias.down());
    EXPECT_TRUE(f.cbArticulos.enabled());
    EXPECT_TRUE(f.cbPreciosArt.enabled());

    // With articles off, prices and formats are disabled, while ranges, which depend only on
    // families, stay enabled.
    f.userClick("cbArticulos"); // articles off
    EXPECT_FALSE(f.cbArticulos2.checked());
    EXPECT_FALSE(f.cbPreciosArt.enabled());
    EXPECT_FALSE(f.cbFormatos2.enabled());
    EXPECT_TRUE(f.cbGamas.enabled());
}

TEST(ProcessSelection, ModulePairsExcludeEachOther) {
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    // Each pair is listed both ways round, so each box is tested as the one that gets clicked.
    const std::pair<Control*, Control*> pairs[] = {{&f.cbModGamasBrand, &f.cbModGamasCat},
                                                   {&f.cbModGamasCat, &f.cbModGamasBrand},
                                                   {&f.cbModMulTar2, &f.cbModMulTar1},
                                                   {&f.cbModMulTar1, &f.cbModMulTar2}};
    for (const auto& [box, other] : pairs) {
        // The first click selects the box and disables its partner; the second click clears it and
        // enables the partner again.
        f.userClick(box->name());
        EXPECT_FALSE(other->enabled()) << box->name().toStdString();
        f.userClick(box->name());
        EXPECT_TRUE(other->enabled()) << box->name().toStdString();
    }
}

// A click handler that throws an Error leads to exactly one message box, showing the error's text
// with the Error icon and the application title as caption.
TEST(ProcessSelection, UncaughtFailureEndsTheOperationWithTheStandardErrorBox) {
    AppHarness h;
    h.app->start();
    h.form().on("btArtWeb", ControlEvent::Click, [](const QString&) { throw Error("Lost connection to server"); });
    h.form().userClick("btArtWeb");
    ASSERT_EQ(h.ui.messages.size(), 1);
    EXPECT_EQ(h.ui.messages[0].text, "Lost connection to server");
    EXPECT_EQ(h.ui.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(h.ui.messages[0].caption, kAppTitle);
}

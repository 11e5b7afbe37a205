#pragma once
// The real program core in a temporary program folder, with a scripted Ui and
// a fixed clock. Suites that use it link brivon_core. Whatever the program
// sends to the ERP must keep to the ERP interface the program relies on
// (tests/fixtures/erp/interface.txt): the harness fails the test otherwise.
#include "app/App.h"
#include "form/Form.h"
#include "support/ErpInterface.h"
#include "util/Errors.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace brivon::test {

struct AppHarness {
    AppHarness() : clock(QDateTime(QDate(2026, 12, 1), QTime(10, 30, 15))) { reset(); }
    ~AppHarness() {
        const QStringList outside = erpWatch.outside();
        EXPECT_TRUE(outside.isEmpty()) << "ERP identifiers outside the interface:\n"
                                       << outside.join(QLatin1Char('\n')).toStdString();
    }

    // A fresh App over the same folder, as after a restart.
    void reset() {
        app.reset();
        app = std::make_unique<App>(ui, clock, dir.path());
        erpWatch.watch(app->form().erp());
    }
    void restart() {
        reset();
        app->start();
    }

    Form& form() { return app->form(); }
    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }

    QTemporaryDir dir;
    ScriptedUi ui;
    FixedClock clock;
    ErpInterfaceWatch erpWatch; // outlives the App, which may still talk to the ERP as it goes
    std::unique_ptr<App> app;
};

} // namespace brivon::test

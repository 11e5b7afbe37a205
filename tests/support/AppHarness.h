#pragma once
// The real program core in a temporary program folder, with a scripted Ui and
// a fixed clock. Suites that use it link brivon_core.
#include "app/App.h"
#include "util/Errors.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace brivon::test {

struct AppHarness {
    AppHarness() : clock(QDateTime(QDate(2026, 12, 1), QTime(10, 30, 15))) { reset(); }

    // A fresh App over the same folder, as after a restart.
    void reset() {
        app.reset();
        app = std::make_unique<App>(ui, clock, dir.path());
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
    std::unique_ptr<App> app;
};

} // namespace brivon::test

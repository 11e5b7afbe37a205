/*
 * Handles the log files in the program's folder: saves the error memo to one, opens any of them in
 * the desktop text viewer, and binds four labels so that each opens its own file.
 */
#include "form/ErrorLog.h"

#include "form/Form.h"
#include "form/RunHistory.h"
#include "ini/TextListFile.h"

namespace brivon {

// For example, "a\r\nb" becomes "a b": the newline turns into a space first, then the carriage
// return is removed.
QString logLine(QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r')); }

void saveErrorLog(Form& form, const QString& fileName) {
    writeTextList(form.programFile(fileName), form.mmErrLog.lines());
}

void openErrorLog(Form& form, const QString& fileName) {
    form.ui().openTextViewer(form.programFile(fileName), form.programDir());
}

// The lambdas hold the form by reference; the form owns them in its handlers.
void registerErrorLog(Form& form) {
    form.on(QStringLiteral("Label92"), ControlEvent::Click,
            [&form](const QString&) { openErrorLog(form, kErrorLogFile); });
    form.on(QStringLiteral("lblErrorScriptOSC"), ControlEvent::Click,
            [&form](const QString&) { openErrorLog(form, kScriptsErrorLogFile); });
    form.on(QStringLiteral("lblErroresPedidos"), ControlEvent::Click,
            [&form](const QString&) { openErrorLog(form, kOrdersErrorLogFile); });
    form.on(QStringLiteral("lblHistorial"), ControlEvent::Click,
            [&form](const QString&) { openErrorLog(form, kHistoryFile); });
}

} // namespace brivon

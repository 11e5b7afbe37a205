#include "ScriptRunner.h"

#include "HeadlessUi.h"
#include "form/Form.h"

namespace brivon {

namespace {

QString quoted(const QString& text) {
    QString escaped = HeadlessUi::oneLine(text);
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

bool isBound(Form& form, const QString& name) {
    return form.hasHandler(name, ControlEvent::Click);
}

} // namespace

QStringList unknownNames(Form& form, const CommandLine& line) {
    QStringList unknown;
    QString ignored;
    for (const auto& [name, value] : line.sets)
        if (!form.control(name) && !form.fieldText(name, ignored)) unknown << name;
    for (const QString& name : line.clicks)
        if (!form.control(name) && !isBound(form, name)) unknown << name;
    for (const QString& name : line.prints)
        if (!form.control(name) && !form.fieldText(name, ignored)) unknown << name;
    return unknown;
}

void applySets(Form& form, const CommandLine& line) {
    for (const auto& [name, value] : line.sets) {
        Control* c = form.control(name);
        if (!c) {
            form.setFieldText(name, value);
            continue;
        }
        if (c->kind() == ControlKind::Page) {
            // Choosing a tab, as the person would: through the password gate.
            if (value == QLatin1String("1")) form.userChoosePage(name);
            continue;
        }
        form.runGuarded([&] {
            const bool on = value == QLatin1String("1");
            if (c->hasChecked()) c->setChecked(on);
            else if (c->hasDown()) c->setDown(on);
            else c->setText(value);
        });
    }
}

bool applyClicks(Form& form, const CommandLine& line, QString& refused) {
    for (const QString& name : line.clicks) {
        const Control* c = form.control(name);
        if (c && (!c->enabled() || !c->visible())) {
            refused = QStringLiteral("no se puede pulsar %1: está %2").arg(
                name, c->enabled() ? QStringLiteral("oculto") : QStringLiteral("desactivado"));
            return false;
        }
        form.userClick(name);
    }
    return true;
}

QString describe(Form& form, const QString& name) {
    Control* c = form.control(name);
    if (!c) {
        QString text;
        form.fieldText(name, text);
        return name + QLatin1Char('=') + quoted(text);
    }
    QString line = name;
    if (c->hasText()) line += QStringLiteral(" text=") + quoted(c->text());
    if (c->hasChecked()) line += QStringLiteral(" checked=") + flag(c->checked());
    if (c->hasDown()) line += QStringLiteral(" down=") + flag(c->down());
    line += QStringLiteral(" enabled=") + flag(c->enabled());
    line += QStringLiteral(" visible=") + flag(c->visible());
    return line;
}

void printNames(Form& form, const CommandLine& line, QTextStream& out) {
    for (const QString& name : line.prints) out << describe(form, name) << Qt::endl;
}

} // namespace brivon

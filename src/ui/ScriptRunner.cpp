#include "ScriptRunner.h"

#include "HeadlessUi.h"
#include "form/Form.h"
#include "form/HelpTexts.h"

namespace brivon {

namespace {

QString quoted(const QString& text) {
    QString escaped = HeadlessUi::oneLine(text);
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

bool isBound(Form& form, const QString& name) { return form.hasHandler(name, ControlEvent::Click); }

// A control on a guarded page is used as the person would reach it: through
// the password, while protection is on. The help buttons show only their text.
bool mayUse(Form& form, const QString& name, OpenedPages& opened, QString& refused) {
    const QString page = form.pageOf(name);
    if (page.isEmpty() || !isGuardedPage(page) || !form.cbProtec.checked() || opened.contains(page)) return true;
    if (!textoAyuda(name).isEmpty()) return true;
    if (passwordMatches(form)) {
        opened.insert(page);
        return true;
    }
    refused = QStringLiteral("no se puede usar %1: la página %2 está protegida con contraseña").arg(name, page);
    return false;
}

// Chooses a tab as the person would; a tab that became active went through
// the password gate (a wrong answer goes back to the page left), so that its
// controls need not ask again. A tab that was active already asked nothing.
void choosePage(Form& form, const QString& page, OpenedPages& opened) {
    const bool wasActive = form.activePage() == page;
    form.userChoosePage(page);
    if (!wasActive && form.activePage() == page) opened.insert(page);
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

bool applySets(Form& form, const CommandLine& line, OpenedPages& opened, QString& refused) {
    for (const auto& [name, value] : line.sets) {
        Control* c = form.control(name);
        if (!c) {
            form.setFieldText(name, value);
            continue;
        }
        if (c->kind() == ControlKind::Page) {
            // Choosing a tab, as the person would: through the password gate.
            if (value == QLatin1String("1")) choosePage(form, name, opened);
            continue;
        }
        if (!mayUse(form, name, opened, refused)) return false;
        form.runGuarded([&] {
            const bool on = value == QLatin1String("1");
            if (c->hasChecked()) c->setChecked(on);
            else if (c->hasDown()) c->setDown(on);
            else c->setText(value);
        });
    }
    return true;
}

bool applyClicks(Form& form, const CommandLine& line, OpenedPages& opened, QString& refused,
                 const ClickPacing& pacing) {
    for (const QString& name : line.clicks) {
        if (pacing.mayClick && !pacing.mayClick()) return true;
        const Control* c = form.control(name);
        if (c && (!c->enabled() || !c->visible())) {
            refused = QStringLiteral("no se puede pulsar %1: está %2")
                          .arg(name, c->enabled() ? QStringLiteral("oculto") : QStringLiteral("desactivado"));
            return false;
        }
        if (c && c->kind() == ControlKind::Page) {
            choosePage(form, name, opened);
            continue;
        }
        if (!mayUse(form, name, opened, refused)) return false;
        // A section button that brings a guarded page forward asked for its password.
        const QString before = form.activePage();
        form.userClick(name);
        if (form.activePage() != before && isGuardedPage(form.activePage())) opened.insert(form.activePage());
        if (pacing.clickEnded) pacing.clickEnded();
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
    // A password prints as the window shows it: one "*" per character.
    if (c->hasText())
        line += QStringLiteral(" text=") +
                quoted(form.isSecret(*c) ? QString(c->text().size(), QLatin1Char('*')) : c->text());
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

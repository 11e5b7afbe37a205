/*
 * Holds the window's controls and fields, dispatches events by control name to bound handlers, and
 * wraps run-button clicks in a run-history line. Controls register themselves in the name index as
 * the members are built, and the page marks declared between them tell which page each control
 * sits on. userClick imitates the widget and shows uncaught failures, while click and fire let
 * failures propagate to their caller. Every message box passes through show, so each one is
 * written to the history.
 */
#include "form/Form.h"
#include "form/HistoryClose.h"

#include "util/BlockingCall.h"

#include "clients/erp/ErpDb.h"
#include "clients/ftp/FtpClient.h"
#include "clients/store/ShopLock.h"
#include "clients/store/StoreDb.h"
#include "util/Errors.h"

#include <QDir>
#include <stdexcept>

#include <algorithm>

namespace brivon {

namespace {
// The event value indexes handlers_, which holds one hash for each of the four ControlEvent
// values.
constexpr int eventIndex(ControlEvent event) { return static_cast<int>(event); }
} // namespace

// programDir_ is cleaned before history_ is built from programFile, and history_ is declared after
// it, so that order holds.
Form::Form(Ui& ui, const Clock& clock, const QString& programDir)
    : ui_(ui), clock_(clock), programDir_(QDir::cleanPath(programDir)), store_(std::make_unique<StoreDb>()),
      ftp_(std::make_unique<FtpClient>()), erp_(std::make_unique<ErpDb>()), shopLock_(std::make_unique<ShopLock>()),
      history_(programFile(kHistoryFile)) {
    // The callback reads the password boxes' current texts each time the history asks, so later
    // edits are covered too.
    history_.secrets = [this] {
        QStringList texts;
        for (const Control* c : secretControls()) texts << c->text();
        return texts;
    };
}

Form::~Form() = default;

QString Form::programFile(const QString& fileName) const { return QDir(programDir_).filePath(fileName); }

void Form::replaceFtpClient() { ftp_ = std::make_unique<FtpClient>(); }

// A second control with the same name would replace the first in byName_, while both stay in
// controls_.
void Form::registerControl(Control* control) {
    controls_.push_back(control);
    byName_.insert(control->name(), control);
    // registeringPage_ is whatever the last PageMark set; a mark for "none" clears it, so the
    // controls that follow belong to no page.
    if (!registeringPage_.isEmpty()) pageOf_.insert(control->name(), registeringPage_);
}

Control* Form::control(const QString& name) const { return byName_.value(name, nullptr); }

bool Form::isSecret(const Control& c) const {
    const auto secrets = secretControls();
    return std::find(secrets.begin(), secrets.end(), &c) != secrets.end();
}

// The text fields from FieldList.def are tried first. Then come the fixed fields: dates as
// "dd/MM/yyyy hh:mm:ss", flags as "1" or "0", and counters as numbers.
bool Form::fieldText(const QString& name, QString& text) const {
#define FIELD(f)                                                                                                       \
    if (name == QLatin1String(#f)) {                                                                                   \
        text = f;                                                                                                      \
        return true;                                                                                                   \
    }
#include "form/FieldList.def"
#undef FIELD
    const auto dateTime = [](const QDateTime& d) { return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")); };
    if (name == QLatin1String("FechaUltimoTraspaso")) {
        text = dateTime(FechaUltimoTraspaso);
        return true;
    }
    if (name == QLatin1String("InicioTraspaso")) {
        text = dateTime(InicioTraspaso);
        return true;
    }
    if (name == QLatin1String("SoloPreciosStock")) {
        text = SoloPreciosStock ? QStringLiteral("1") : QStringLiteral("0");
        return true;
    }
    if (name == QLatin1String("Temporizador1EnCurso")) {
        text = Temporizador1EnCurso ? QStringLiteral("1") : QStringLiteral("0");
        return true;
    }
    if (name == QLatin1String("Temporizador2EnCurso")) {
        text = Temporizador2EnCurso ? QStringLiteral("1") : QStringLiteral("0");
        return true;
    }
    if (name == QLatin1String("UltimoTemporizador")) {
        text = QString::number(UltimoTemporizador);
        return true;
    }
    if (name == QLatin1String("RestanteTemporizador1")) {
        text = QString::number(RestanteTemporizador1);
        return true;
    }
    if (name == QLatin1String("RestanteTemporizador2")) {
        text = QString::number(RestanteTemporizador2);
        return true;
    }
    if (name == QLatin1String("PaginaAnterior")) {
        text = QString::number(PaginaAnterior);
        return true;
    }
    return false;
}

// Only the FieldList.def text fields can be set; the dates, flags and counters return false.
bool Form::setFieldText(const QString& name, const QString& text) {
#define FIELD(f)                                                                                                       \
    if (name == QLatin1String(#f)) {                                                                                   \
        f = text;                                                                                                      \
        return true;                                                                                                   \
    }
#include "form/FieldList.def"
#undef FIELD
    return false;
}

void Form::on(const QString& controlName, ControlEvent event, Handler handler) {
    handlers_[eventIndex(event)].emplace(controlName, std::move(handler));
}

bool Form::hasHandler(const QString& controlName, ControlEvent event) const {
    return handlers_[eventIndex(event)].contains(controlName);
}

void Form::click(const QString& controlName, const QString& sender) { fire(controlName, ControlEvent::Click, sender); }

// A name is known if it is a control or has a handler for any of the four events.
bool Form::knows(const QString& name) const {
    if (control(name)) return true;
    for (const auto& handlers : handlers_)
        if (handlers.contains(name)) return true;
    return false;
}

// The sender is checked as well, and an unknown name throws even while a blocking call is in
// progress.
void Form::fire(const QString& controlName, ControlEvent event, const QString& sender) {
    // A name that is neither a control nor bound to anything is a typo in the
    // caller: failing here keeps an operation from silently never running.
    for (const QString& name : {controlName, sender})
        if (!name.isEmpty() && !knows(name))
            throw std::logic_error("no control or operation named \"" + name.toStdString() + '"');
    // Only repaints and timer ticks are handled while a call waits on another
    // thread; nothing they bring may start an operation on the busy connections.
    if (blockingCallInProgress()) return;
    const auto it = handlers_[eventIndex(event)].constFind(controlName);
    if (it == handlers_[eventIndex(event)].constEnd()) return;
    const Handler handler = it.value(); // a copy: the handler may rebind events
    // A click is a run button only when RunHistory::processName maps its control name to a
    // process.
    const QString process = event == ControlEvent::Click ? RunHistory::processName(controlName) : QString();
    if (process.isEmpty()) {
        // An empty sender means the control itself is passed as the sender.
        handler(sender.isEmpty() ? controlName : sender);
        return;
    }
    // A run button: the outermost one opens a history line, inner ones add to it.
    history_.begin(QStringLiteral("Manual"), clock_.now());
    history_.process(process);
    try {
        handler(sender.isEmpty() ? controlName : sender);
    } catch (const std::exception& e) {
        history_.failed(errorText(e));
        closeRunInHistory(*this);
        throw;
    }
    closeRunInHistory(*this);
}

// A failure to write the history is shown as a warning and not rethrown, so it cannot replace the
// run's own result or exception. Only Error is caught here.
void closeRunInHistory(Form& form) {
    try {
        form.history().end(form.clock().now());
    } catch (const Error& e) {
        form.ui().show({kAppTitle,
                        QStringLiteral("No se ha podido anotar la ejecución en el historial:\r") + e.message(),
                        MsgIcon::Warning, MsgButtons::Ok});
    }
}

void Form::controlClickedByValue(Control& control) { click(control.name()); }

// Without a control, the name may be a menu entry bound by on(); an unknown name makes click throw
// std::logic_error, which runGuarded shows.
void Form::userClick(const QString& controlName) {
    Control* c = control(controlName);
    runGuarded([&] {
        if (!c) {
            click(controlName);
            return;
        }
        switch (c->kind()) {
        case ControlKind::CheckBox:
            c->setChecked(!c->checked()); // runs the click
            break;
        case ControlKind::RadioButton:
            // An already checked radio button would make setChecked return early without a click,
            // so the click is run directly.
            if (c->checked()) click(controlName);
            else c->setChecked(true); // runs the click
            break;
        case ControlKind::Page:
            userChoosePage(controlName);
            break;
        case ControlKind::ToolButton:
            c->setDown(!c->down());
            // setDown runs nothing, so the click is run explicitly after the toggle.
            click(controlName);
            break;
        default:
            click(controlName);
        }
    });
}

void Form::userChoosePage(const QString& pageName) {
    Control* page = control(pageName);
    // Nothing happens for a name that is not a visible page, or for the page already active.
    if (!page || page->kind() != ControlKind::Page || !page->visible() || pageName == activePage_) return;
    const int left = pageIndex(activePage_);
    // PaginaAnterior changes only when the page being left is one of the ten, and it is set before
    // the guarded part, so a failing change still keeps it.
    if (left >= 0) PaginaAnterior = left;
    runGuarded([&] {
        setActivePage(pageName);
        fire(PageControl1.name(), ControlEvent::Change);
    });
}

// Only std::exception is caught; anything else propagates.
void Form::runGuarded(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const std::exception& e) {
        showStandardError(errorText(e));
    }
}

MsgResult Form::show(const Message& message) {
    history_.message(message);
    return ui_.show(message);
}

MsgResult Form::showMessage(const QString& text) { return show({kAppTitle, text, MsgIcon::None, MsgButtons::Ok}); }

MsgResult Form::showInfo(const QString& caption, const QString& text) {
    return show({caption, text, MsgIcon::Information, MsgButtons::Ok});
}

MsgResult Form::showError(const QString& caption, const QString& text) {
    return show({caption, text, MsgIcon::Error, MsgButtons::Ok});
}

MsgResult Form::ask(const QString& caption, const QString& text, MsgIcon icon, MsgButtons buttons) {
    return show({caption, text, icon, buttons});
}

bool Form::confirm(const QString& caption, const QString& text, MsgButtons buttons) {
    // Any answer other than Ok counts as cancelled.
    if (ask(caption, text, MsgIcon::Question, buttons) == MsgResult::Ok) return true;
    history_.cancelled(text);
    return false;
}

void Form::refuse(const QString& text) {
    // The flag is set before the box is shown, so unattended use sees the refusal even while the
    // box is open.
    EjecucionRechazada = true;
    history_.refused(text);
    show({kAppTitle, text, MsgIcon::Warning, MsgButtons::Ok});
}

void Form::showStandardError(const QString& text) { show({kAppTitle, text, MsgIcon::Error, MsgButtons::Ok}); }

void Form::setFocus(const QString& controlName) {
    focused_ = controlName;
    if (onFocusRequested) onFocusRequested(controlName);
}

void Form::setActivePage(const QString& pageName) {
    if (activePage_ == pageName) return;
    activePage_ = pageName;
    if (onActivePageChanged) onActivePageChanged(pageName);
}

std::vector<Control*> Form::pages() {
    return {&tsConf,    &tsParamOsc, &tsModulosOcS, &tsGestion,  &tsGestion2,
            &tsPedidos, &tsOpciones, &tsCarga,      &tsDescarga, &tsUtil};
}

// Returns -1 for a name outside the ten pages, such as an empty active page.
int Form::pageIndex(const QString& pageName) {
    const auto all = pages();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i]->name() == pageName) return static_cast<int>(i);
    return -1;
}

void Form::controlChanged(Control& control) {
    if (onControlChanged) onControlChanged(control);
}

void Form::uncheckGroup(const Control& checked) {
    // A radio button with no group excludes nothing. The others are unchecked through
    // setChecked(false), which reports their change but runs no click.
    if (checked.group().isEmpty()) return;
    for (Control* c : controls_)
        if (c != &checked && c->kind() == ControlKind::RadioButton && c->group() == checked.group())
            c->setChecked(false);
}

} // namespace brivon

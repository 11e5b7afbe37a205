#pragma once
// The main window as the logic sees it: the named controls, the shared
// fields, the connections, and the click dispatch by button name with a
// sender. Operations live with their subsystem and receive the form.
#include "form/Control.h"
#include "form/Ports.h"
#include "form/RunHistory.h"
#include "form/TariffRow.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace brivon {

class StoreDb;
class ShopLock;
class FtpClient;
class ErpDb;

// The application title: the caption of plain messages and of the standard error box.
inline const QString kAppTitle = QStringLiteral("Brivon SQL - OsCommerce");
inline const QString kWindowTitle = QStringLiteral("Brivon SQL - OsCommerce v2.2RC2a Junio 2012");

enum class ControlEvent { Click, Enter, Exit, Change };

class Form {
    // Declared before the controls, which register themselves as they are built.
    std::vector<Control*> controls_;
    QHash<QString, Control*> byName_;
    // The page of each control that sits on one, learnt while they are built.
    QHash<QString, QString> pageOf_;
    QString registeringPage_;
    struct PageMark {
        PageMark(Form& form, const char* page) {
            form.registeringPage_ = qstrcmp(page, "none") == 0 ? QString() : QString::fromLatin1(page);
        }
    };

public:
    Form(Ui& ui, const Clock& clock, const QString& programDir);
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

#define CTL(kind, name, caption, group)                                                                                \
    Control name{*this, ControlKind::kind, QStringLiteral(#name), QStringLiteral(caption), QStringLiteral(group)};
#define ON_PAGE(page) PageMark onPage_##page{*this, #page};
#include "form/ControlList.def"
#undef ON_PAGE
#undef CTL

#define FIELD(name) QString name;
#include "form/FieldList.def"
#undef FIELD

    QDateTime FechaUltimoTraspaso;
    QDateTime InicioTraspaso;
    bool SoloPreciosStock = false;
    // The last transfer run stopped before its end (a failed check, another
    // run holding the shop, an error); unattended use reports it.
    bool TraspasoIncompleto = false;
    // A run was refused because another process held the shop; unattended
    // use reports it like a failure.
    bool EjecucionRechazada = false;
    bool Temporizador1EnCurso = false;
    bool Temporizador2EnCurso = false;
    int UltimoTemporizador = 0;
    qint32 RestanteTemporizador1 = 0;
    qint32 RestanteTemporizador2 = 0;
    int PaginaAnterior = 0;
    // The shop's languages as the grid dbGIdioma lists them: ids beside the names in its items.
    QStringList idiomaIds;
    // The ERP tariffs list of the grid dbGridTarifas (empty while it is closed).
    QList<TariffRow> tTarifas;
    // Each selector's text (and, for the activities, name label) when it received the focus.
    QHash<QString, QPair<QString, QString>> selectorPrevious;
    // Quits the program at once (bound by the window or the headless runner).
    std::function<void()> quitApplication;

    // The program's folder: configuration, side files, logs, placeholder picture.
    const QString& programDir() const { return programDir_; }
    QString programFile(const QString& fileName) const;

    Ui& ui() { return ui_; }
    const Clock& clock() const { return clock_; }

    StoreDb& store() { return *store_; }
    FtpClient& ftp() { return *ftp_; }
    // A broken FTP client is thrown away and replaced by a new, unconnected one.
    void replaceFtpClient();
    ErpDb& erp() { return *erp_; }
    // The shop's writer lock, and the process of this program holding it.
    ShopLock& shopLock() { return *shopLock_; }
    QString shopLockProcess;
    // Historial.log: the click dispatch and the message boxes feed it.
    RunHistory& history() { return history_; }

    // Controls by name, in declaration order.
    Control* control(const QString& name) const;
    // The edit boxes that hold passwords: masked in the window and in a
    // scripted printout, and kept out of the run history.
    std::vector<const Control*> secretControls() const { return {&edClave, &edFtpClave, &edPassBrivon, &edPass}; }
    bool isSecret(const Control& c) const;
    // The page (tsConf ... tsUtil) a control sits on; empty for the navigation
    // column, the top strip, the pages themselves and the hidden controls.
    QString pageOf(const QString& controlName) const { return pageOf_.value(controlName); }
    const std::vector<Control*>& controls() const { return controls_; }
    // The printable value of a shared field; false when there is no such field.
    bool fieldText(const QString& name, QString& text) const;
    // Sets a text field by name; false when there is no such field.
    bool setFieldText(const QString& name, const QString& text);

    // Operations bound to a control's events. A handler receives the sender's name.
    using Handler = std::function<void(const QString& sender)>;
    void on(const QString& controlName, ControlEvent event, Handler handler);
    bool hasHandler(const QString& controlName, ControlEvent event) const;
    // A control, or a name bound to an operation (a menu entry has no control).
    bool knows(const QString& name) const;
    // Runs the operation bound to the control's click with the given sender
    // (the control itself when empty). Failures propagate to the caller, so
    // that they end the whole sequence that clicked. A name that is neither a
    // control nor bound to an operation throws std::logic_error.
    void click(const QString& controlName, const QString& sender = {});
    void fire(const QString& controlName, ControlEvent event, const QString& sender = {});
    // A click by the person (or the headless mode): toggles check boxes and
    // tool buttons like the widget would, runs the operation, and shows an
    // uncaught failure in the standard error box instead of ending the program.
    void userClick(const QString& controlName);
    // A tab chosen by the person: PaginaAnterior learns the page left, the
    // page becomes active and the page control's change runs (the password gate).
    void userChoosePage(const QString& pageName);
    // Runs an operation started from the window; an uncaught failure ends it
    // with the standard error box.
    void runGuarded(const std::function<void()>& operation);

    // Message boxes.
    MsgResult showMessage(const QString& text); // plain box, application title
    MsgResult showInfo(const QString& caption, const QString& text);
    MsgResult showError(const QString& caption, const QString& text);
    MsgResult ask(const QString& caption, const QString& text, MsgIcon icon, MsgButtons buttons);
    // The confirmation a run starts with: true on "Aceptar"; a cancelled
    // confirmation is written to the history as cancelled.
    bool confirm(const QString& caption, const QString& text, MsgButtons buttons);
    void showStandardError(const QString& text);
    // A run that did not start because something else holds what it needs:
    // shown as a warning, written to the history as a refusal.
    void refuse(const QString& text);
    MsgResult show(const Message& message);

    // Focus: the control the logic last asked to focus.
    const QString& focusedControl() const { return focused_; }
    void setFocus(const QString& controlName);

    // The page control's active page (a page control's tab), empty when none.
    const QString& activePage() const { return activePage_; }
    void setActivePage(const QString& pageName);
    // The ten pages in tab order.
    std::vector<Control*> pages();
    int pageIndex(const QString& pageName);

    // Called by Control when its state changes.
    void controlChanged(Control& control);
    void registerControl(Control* control);
    // Radio buttons: unchecks the rest of the group.
    void uncheckGroup(const Control& checked);
    void controlClickedByValue(Control& control);

    // Called after any control changes; the window uses it to repaint.
    std::function<void(Control&)> onControlChanged;
    std::function<void(const QString&)> onFocusRequested;
    std::function<void(const QString&)> onActivePageChanged;

private:
    Ui& ui_;
    const Clock& clock_;
    QString programDir_;
    QHash<QString, Handler> handlers_[4];
    QString focused_;
    QString activePage_;
    std::unique_ptr<StoreDb> store_;
    std::unique_ptr<FtpClient> ftp_;
    std::unique_ptr<ErpDb> erp_;
    // After the shop connection: released before the connection goes.
    std::unique_ptr<ShopLock> shopLock_;
    RunHistory history_;
};

} // namespace brivon

/*
 * Builds the automation page in order: a notice frame, two timer groups side by side, then the
 * discriminant formats next to the shipping-zone mapping. timerGroup builds both timers from a
 * TimerControls record, so the two timers differ only in the controls and pictures they name. This
 * page has no bottom row; a right-aligned history link closes it instead.
 */
#include "PageFrame.h"
#include "Pages.h"
#include "Pictures.h"
#include "ClickableLabel.h"
#include "WidgetFactory.h"
#include "form/Form.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brivon {

namespace {

// Holds the controls of one timer group; its fields are filled by aggregate initialization in
// declaration order, as the two calls below do.
struct TimerControls {
    Control& group;
    Control& interval;
    Control& save;
    // processes[i] is shown with the picture named by pictures[i]; both arrays hold exactly three
    // entries, which the loop in timerGroup depends on.
    Control* processes[3];
    const char* pictures[3];
};

QGroupBox* timerGroup(WidgetFactory& f, const TimerControls& t) {
    QGroupBox* box = f.group(t.group);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(6);
    QLineEdit* minutes = f.edit(t.interval);
    // The minutes field gets a narrow fixed width and right-aligned digits.
    minutes->setFixedWidth(60);
    minutes->setAlignment(Qt::AlignRight);
    layout->addLayout(row({f.text(QStringLiteral("Minutos")), minutes, f.button(t.save, QStringLiteral("save"))}));
    auto* processes = new QHBoxLayout;
    processes->setSpacing(4);
    for (int i = 0; i < 3; ++i)
        processes->addWidget(f.process(*t.processes[i], QString::fromLatin1(t.pictures[i]), true));
    // The trailing stretch keeps the three process buttons packed to the left.
    processes->addStretch(1);
    layout->addLayout(processes);
    return box;
}

} // namespace

void buildOpcionesPage(WidgetFactory& f) {
    Form& form = f.form();
    QVBoxLayout* page = startPage(
        f,
        QStringLiteral("Pulse sobre los iconos para elegir que procesos se deben realizar en el proceso automatizado.\r"
                       "Una vez realizada la selección, pulse sobre el reloj para activar el temporizador."));

    auto* notice = new QFrame(f.parent());
    notice->setProperty("role", QStringLiteral("notice"));
    auto* noticeLayout = new QHBoxLayout(notice);
    noticeLayout->setContentsMargins(8, 4, 8, 4);
    QLabel* noticeText = f.label(form.lblConOpciones);
    noticeText->setStyleSheet(QStringLiteral("color: #8a4a00; font-weight: bold;"));
    noticeLayout->addWidget(noticeText);
    // The form's panel control is bound to the whole frame, while the caption text goes through
    // the separate label control.
    f.bind(form.pnConOpciones, notice);
    page->addWidget(notice);

    // The braces follow the struct's order: group, interval, save button, the three process
    // controls, then their picture names.
    QGroupBox* timer1 = timerGroup(f, {form.GroupBox11,
                                       form.edTempo,
                                       form.btGuardTempo,
                                       {&form.btOpcPed, &form.btOpcArt, &form.btOpcCli},
                                       {"pedidos", "articulos", "clientes"}});
    WidgetFactory::cornerHelp(timer1, f.help(form.sbATempo));
    QGroupBox* timer2 = timerGroup(f, {form.GroupBox21,
                                       form.edTempo2,
                                       form.btGuardTempo2,
                                       {&form.btOpcPed2, &form.btOpcPre, &form.btOpcSto},
                                       {"pedidos", "precios", "stocks"}});
    // The second timer's help button has no text of its own.
    auto* help2 = new QToolButton(timer2);
    // This hand-made button has no Control behind it, so it is identified only by this object
    // name.
    help2->setObjectName(QStringLiteral("sbATempo2"));
    help2->setIcon(pictures::icon(QStringLiteral("help")));
    help2->setIconSize({16, 16});
    help2->setFixedSize(20, 20);
    help2->setAutoRaise(true);
    WidgetFactory::cornerHelp(timer2, help2);
    auto* timers = new QHBoxLayout;
    timers->setSpacing(8);
    // Equal stretch factors give the two timers equal widths.
    timers->addWidget(timer1, 1);
    timers->addWidget(timer2, 1);
    page->addLayout(timers);

    QGroupBox* discriminants = f.group(form.GroupBox12);
    auto* discriminantsLayout = new QVBoxLayout(discriminants);
    discriminantsLayout->setSpacing(5);
    discriminantsLayout->addWidget(f.text(QStringLiteral("Formatos con observaciones")));
    discriminantsLayout->addWidget(f.memo(form.mmForObs), 1);
    // A right-aligned row holding only the save button.
    discriminantsLayout->addLayout(row({f.button(form.btForObs, QStringLiteral("save"))}, true));
    WidgetFactory::cornerHelp(discriminants, f.help(form.sbADiscri));

    QGroupBox* zones = f.group(form.GroupBox13);
    auto* zonesLayout = new QVBoxLayout(zones);
    zonesLayout->setSpacing(5);
    // The two strings become the value list's column headings, and stretch 1 lets the list take
    // the group's spare height.
    zonesLayout->addWidget(f.valueList(form.vle, {QStringLiteral("Zona de portes"), QStringLiteral("Codigo Brivon")}),
                           1);
    zonesLayout->addLayout(row({f.button(form.btReasignar, QStringLiteral("estado")),
                                f.button(form.btTraspPortes, QStringLiteral("upload")),
                                f.button(form.btGuardPortes, QStringLiteral("save"))},
                               true));
    zonesLayout->addWidget(f.gauge(form.Portes1));
    zonesLayout->addWidget(f.label(form.lblPortes1));
    WidgetFactory::cornerHelp(zones, f.help(form.sbAPortes));

    auto* lists = new QHBoxLayout;
    lists->setSpacing(8);
    // Factors 2 and 3 split spare width 2:3; for example, 500 extra pixels give 200 to the formats
    // and 300 to the zones.
    lists->addWidget(discriminants, 2);
    lists->addWidget(zones, 3);
    // Stretch 1 gives the lists the page's spare height, since this page has no bottom row
    // carrying its own stretch.
    page->addLayout(lists, 1);
    page->addLayout(row({f.link(form.lblHistorial)}, true));
    page->addSpacing(4);
}

} // namespace brivon

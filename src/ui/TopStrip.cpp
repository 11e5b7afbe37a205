/*
 * Lays out the window's top strip at fixed pixel positions: two picture buttons that connect and
 * disconnect everything, then two timer rows. Each timer row holds a clock picture, a check box, a
 * state label and a countdown.
 */
#include "Pages.h"
#include "WidgetFactory.h"
#include "form/Form.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

namespace brivon {

namespace {

// Gathers the four controls of one timer, so that both timers are placed by the same function.
struct TimerRow {
    Control& clock;
    Control& toggle;
    Control& state;
    Control& countdown;
};

// Clock picture (switches the timer), check box, "activado" and the countdown.
void placeTimerRow(WidgetFactory& f, const TimerRow& t, int y) {
    // The 26-pixel clock sits one pixel below the row's top, which centres it in the 28-pixel row.
    f.image(t.clock, {26, 26}, QStringLiteral("clock"), true)->move(312, y + 1);
    f.check(t.toggle)->setGeometry(344, y, 112, 28);
    QLabel* state = f.label(t.state);
    state->setGeometry(458, y, 56, 28);
    QLabel* countdown = f.label(t.countdown);
    countdown->setGeometry(516, y, 110, 28);
    // The countdown is right-aligned, so its digits end at the same edge whatever their length.
    countdown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

void buildTopStrip(WidgetFactory& f) {
    Form& form = f.form();
    f.pictureButton(form.btConectarTodo, QStringLiteral("connect"))->setGeometry(10, 12, 130, 44);
    f.pictureButton(form.btDesconectarTodo, QStringLiteral("disconnect"))->setGeometry(146, 12, 150, 44);
    // The rows start at y 5 and y 35: each is 28 pixels high, with a 2-pixel gap between them.
    placeTimerRow(f, {form.imgTempo, form.cbTempo, form.lblTempo, form.lblTempMin}, 5);
    placeTimerRow(f, {form.ImgTempo2, form.cbTempo2, form.lblTempo2, form.lblTemp2Min}, 35);
}

} // namespace brivon

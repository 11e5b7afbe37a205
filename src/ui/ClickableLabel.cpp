/*
 * Makes a label clickable. A left press arms it, and a left release inside its bounds emits
 * clicked, so sliding off before releasing cancels.
 */
#include "ClickableLabel.h"

#include <QMouseEvent>

namespace brivon {

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, so pressed_ is already cleared when the slots run.
    if (click) emit clicked();
}

} // namespace brivon

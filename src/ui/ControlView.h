#pragma once
// Model to widget: paints one control's state (text, checked, down, enabled,
// visible, items, lines, date-time, gauge, picture) into the widget bound to it.
#include <QStringList>

class QWidget;

namespace brivon {

class Control;

// A picture widget shows this pixmap property while its control names no picture.
inline constexpr char kDefaultPixmapProperty[] = "brivonDefaultPixmap";

void showControlState(const Control& control, QWidget* widget);

// A button's caption as the window shows it: a run of blanks between two
// words becomes one. The old form broke some captions inside a narrow box
// with such runs ("Actualizar        estado"); a Qt button keeps them on one
// line, where they would read as two captions far apart.
QString shownCaption(const QString& caption);

// The lines of a multi-line text as a memo holds them: a final line break
// does not open another line.
QStringList memoLines(const QString& text);
// The rows of a key/value list widget as "key=value" lines.
QStringList valueListLines(const QWidget* table);

} // namespace brivon

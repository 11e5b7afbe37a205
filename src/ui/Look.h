#pragma once
// The window's base font and style sheet, kept in one place so that
// every part of the window looks the same.
#include <QFont>
#include <QString>

namespace brivon::look {

// A sans-serif face at 8 points, as the shop's staff know the program.
QFont baseFont();
// The style sheet of the main window (navigation column, banners, links, covers).
QString windowStyleSheet();

} // namespace brivon::look

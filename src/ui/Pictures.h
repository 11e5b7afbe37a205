#pragma once
// The program's own pictures (resources under :/brivon), rendered at the size
// each place needs.
#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace brivon::pictures {

// A picture by its base name ("clock", "background" ...), at its own size or scaled.
QPixmap pixmap(const QString& name, QSize size = {});
QIcon icon(const QString& name);
// A process glyph: in colour while selected (checked), faded grey otherwise.
QIcon processIcon(const QString& name);
// A glyph with a red cross over it (the deletion buttons).
QIcon crossedIcon(const QString& name);

// The placeholder picture for articles without one (sinfoto.jpg), as the program carries it.
QByteArray placeholder();

// The one rule for a picture file the program takes (a logo, an article's
// picture to send): JPEG, GIF, BMP, PNG or an icon that reads as such,
// whatever its name says. The window and the unattended mode both use it.
bool isTakenPicture(const QString& path);

} // namespace brivon::pictures

#pragma once
// Where the program keeps its files (configuration, side files, logs).
#include <QString>

namespace brivon {

// The folder given with --dir; else the executable's folder when the user may
// write there and it is not a system folder (a build tree, a copied program);
// else the user's data folder (QStandardPaths::AppDataLocation, e.g.
// ~/.local/share/brivon-osc), created on demand. An installed program, in
// /usr/bin, thus never writes beside itself, not even run by root.
QString programFolder(const QString& given, const QString& executable);

// Folders of the operating system (/usr, /bin, /etc ...) and their sub-folders.
bool isSystemFolder(const QString& folder);

// Writes the placeholder picture (sinfoto.jpg, carried inside the program)
// into the folder when it has none, so that every program folder, a
// service's included, has the picture the shop shows for articles without one.
void providePlaceholder(const QString& folder);

} // namespace brivon

#pragma once
// Where the program keeps its files (configuration, side files, logs).
#include <QString>

namespace brivon {

// The folder given with --dir; else the executable's folder when the user may
// write there (a build tree, a copied program); else the user's data folder
// (QStandardPaths::AppDataLocation, e.g. ~/.local/share/brivon-osc), created
// on demand. An installed placeholder picture is copied into a folder that
// has none.
QString programFolder(const QString& given, const QString& executable);

} // namespace brivon

#pragma once
// The scripted part of a run: --set, --click and --print applied to the form.
#include "CommandLine.h"

#include <QTextStream>

namespace brivon {

class Form;

// Names that are neither a control, a shared field nor a bound operation; empty when all are known.
QStringList unknownNames(Form& form, const CommandLine& line);
void applySets(Form& form, const CommandLine& line);
void applyClicks(Form& form, const CommandLine& line);
void printNames(Form& form, const CommandLine& line, QTextStream& out);
// One control or field as `NAME text="…" checked=0|1 …` (a field: `NAME="…"`).
QString describe(Form& form, const QString& name);

} // namespace brivon

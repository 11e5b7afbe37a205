#pragma once
// The scripted part of a run: --set, --click and --print applied to the form.
#include "CommandLine.h"

#include <QTextStream>

namespace brivon {

class Form;

// Names that are neither a control, a shared field nor a bound operation; empty when all are known.
QStringList unknownNames(Form& form, const CommandLine& line);
void applySets(Form& form, const CommandLine& line);
// Clicks in order as a person would. A control that a person could not click
// at that moment (disabled or hidden) stops the script: false, with `refused`
// naming it.
bool applyClicks(Form& form, const CommandLine& line, QString& refused);
void printNames(Form& form, const CommandLine& line, QTextStream& out);
// One control or field as `NAME text="…" checked=0|1 …` (a field: `NAME="…"`).
QString describe(Form& form, const QString& name);

} // namespace brivon

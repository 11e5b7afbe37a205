#pragma once
// The scripted part of a run: --set, --click and --print applied to the form.
#include "CommandLine.h"

#include <QSet>
#include <QTextStream>

#include <functional>

namespace brivon {

class Form;

// Names that are neither a control, a shared field nor a bound operation; empty when all are known.
QStringList unknownNames(Form& form, const CommandLine& line);

// The guarded pages whose controls a script may use: opened by their tab or
// by the password asked at the first of their controls, once per page.
using OpenedPages = QSet<QString>;

// Sets in order. A control of a guarded page whose password was not given
// stops the script: false, with `refused` naming it.
bool applySets(Form& form, const CommandLine& line, OpenedPages& opened, QString& refused);
// What an unattended script is asked and told between its clicks: `mayClick`
// before each (false leaves that click and the rest out, which is no refusal),
// `clickEnded` after each.
struct ClickPacing {
    std::function<bool()> mayClick;
    std::function<void()> clickEnded;
};

// Clicks in order as a person would. A control that a person could not click
// at that moment (disabled or hidden), or one of a guarded page whose password
// was not given, stops the script: false, with `refused` naming it.
bool applyClicks(Form& form, const CommandLine& line, OpenedPages& opened, QString& refused,
                 const ClickPacing& pacing = {});
void printNames(Form& form, const CommandLine& line, QTextStream& out);
// One control or field as `NAME text="…" checked=0|1 …` (a field: `NAME="…"`).
QString describe(Form& form, const QString& name);

} // namespace brivon

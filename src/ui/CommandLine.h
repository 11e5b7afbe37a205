#pragma once
// The program's command line:
//   brivon-osc [--dir DIR] [--headless] [--set NAME=VALUE]... [--click NAME]...
//              [--answer yes|no] [--file PATH] [--print NAME]... [--keep-running]
//              [--password-file PATH] [--help]
#include <QString>
#include <QStringList>
#include <optional>

namespace brivon {

struct CommandLine {
    QString dir; // the program's folder; empty: the executable's folder
    bool headless = false;
    QList<QPair<QString, QString>> sets;
    QStringList clicks;
    bool answerYes = true;
    std::optional<QString> file; // what open and save dialogs return
    QStringList prints;
    std::optional<QString> passwordFile; // its first line answers the configuration password
    bool keepRunning = false;            // headless: keep the timers going until SIGTERM, SIGINT or SIGHUP
    bool help = false;                   // --help: the usage on standard output, nothing else
};

// Parses the arguments after the program name; on error returns nullopt and sets the reason.
std::optional<CommandLine> parseCommandLine(const QStringList& arguments, QString& error);
// The synopsis (printed after a wrong argument).
QString commandLineUsage();
// The synopsis with each option explained (--help).
QString commandLineHelp();

} // namespace brivon

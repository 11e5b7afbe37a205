/*
 * Turns the arguments into a CommandLine in one left-to-right pass, and supplies the usage and
 * help texts printed to the user. Each option either sets a flag or takes the next argument as its
 * value. The repeatable options --set, --click and --print append, while the others keep the last
 * value given. Parsing stops at the first problem, leaving a message in error and returning
 * nullopt.
 */
#include "CommandLine.h"

namespace brivon {

std::optional<CommandLine> parseCommandLine(const QStringList& arguments, QString& error) {
    CommandLine line;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        // Takes the following argument by advancing i, so the loop skips it. At the end of the
        // list it records which option lacked a value, e.g. a lone "--dir" gives "--dir necesita
        // un valor".
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("%1 necesita un valor").arg(arg);
                return std::nullopt;
            }
            return arguments.at(++i);
        };
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            // Parsing goes on after --help, so "--help --bogus" still fails as an unknown
            // argument.
            line.help = true;
        } else if (arg == QLatin1String("--headless")) {
            line.headless = true;
        } else if (arg == QLatin1String("--keep-running")) {
            line.keepRunning = true;
        } else if (arg == QLatin1String("--password-file")) {
            const auto v = value();
            if (!v) return std::nullopt;
            line.passwordFile = *v;
        } else if (arg == QLatin1String("--dir")) {
            const auto v = value();
            if (!v) return std::nullopt;
            // An empty folder is refused because an empty dir means the default folder.
            if (v->isEmpty()) {
                error = QStringLiteral("--dir necesita una carpeta");
                return std::nullopt;
            }
            line.dir = *v;
        } else if (arg == QLatin1String("--set")) {
            const auto v = value();
            if (!v) return std::nullopt;
            const qsizetype eq = v->indexOf(QLatin1Char('='));
            // eq <= 0 rejects both a missing '=' (-1) and an empty name (0), so "=x" fails. "A="
            // gives name A with an empty value, and only the first '=' splits, so "A=b=c" gives
            // value "b=c".
            if (eq <= 0) {
                error = QStringLiteral("--set espera NOMBRE=VALOR, no '%1'").arg(*v);
                return std::nullopt;
            }
            line.sets.append({v->left(eq), v->mid(eq + 1)});
        } else if (arg == QLatin1String("--click")) {
            const auto v = value();
            if (!v) return std::nullopt;
            line.clicks.append(*v);
        } else if (arg == QLatin1String("--answer")) {
            const auto v = value();
            if (!v) return std::nullopt;
            // Only these exact lowercase words pass; "YES" is rejected.
            if (*v != QLatin1String("yes") && *v != QLatin1String("no")) {
                error = QStringLiteral("--answer espera yes o no");
                return std::nullopt;
            }
            line.answerYes = *v == QLatin1String("yes");
        } else if (arg == QLatin1String("--file")) {
            const auto v = value();
            if (!v) return std::nullopt;
            line.file = *v;
        } else if (arg == QLatin1String("--print")) {
            const auto v = value();
            if (!v) return std::nullopt;
            line.prints.append(*v);
        } else {
            // This also catches a stray value that follows no option.
            error = QStringLiteral("argumento desconocido '%1'").arg(arg);
            return std::nullopt;
        }
    }
    // An empty argument list yields the defaults: window mode, questions answered yes.
    return line;
}

QString commandLineUsage() {
    return QStringLiteral("uso: brivon-osc [--dir CARPETA] [--headless] [--set NOMBRE=VALOR]... [--click NOMBRE]...\n"
                          "                [--answer yes|no] [--file RUTA] [--print NOMBRE]... [--keep-running]\n"
                          "                [--password-file RUTA] [--help]\n");
}

// Help starts with the usage, so both texts show the same synopsis.
QString commandLineHelp() {
    return commandLineUsage() +
           QStringLiteral("\n"
                          "Puente entre el ERP Brivon SQL y una tienda osCommerce. Sin opciones abre la ventana.\n"
                          "\n"
                          "  --dir CARPETA          carpeta del programa (tconfig.ini, registros, Historial.log);\n"
                          "                         sin ella, la del ejecutable si se puede escribir y no es del\n"
                          "                         sistema, si no ~/.local/share/brivon-osc\n"
                          "  --headless             sin ventana: cada mensaje es una línea \"[título] texto\"\n"
                          "  --set NOMBRE=VALOR     da valor a un control (1/0 en casillas y botones)\n"
                          "  --click NOMBRE         pulsa un botón como lo haría una persona\n"
                          "  --answer yes|no        respuesta a las preguntas (por omisión yes)\n"
                          "  --file RUTA            lo que devuelven los diálogos de abrir y guardar\n"
                          "  --print NOMBRE         muestra el estado de un control al terminar\n"
                          "  --keep-running         con --headless: los temporizadores siguen hasta SIGTERM,\n"
                          "                         SIGINT o SIGHUP; una línea por ejecución\n"
                          "  --password-file RUTA   la primera línea es la contraseña de la configuración\n"
                          "  --help                 esta ayuda\n"
                          "\n"
                          "Estado de salida: 0 bien; 1 un error, una ejecución incompleta o rechazada;\n"
                          "2 argumentos erróneos o una pulsación rechazada.\n");
}

} // namespace brivon

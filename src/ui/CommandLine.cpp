#include "CommandLine.h"

namespace brivon {

std::optional<CommandLine> parseCommandLine(const QStringList& arguments, QString& error) {
    CommandLine line;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("%1 necesita un valor").arg(arg);
                return std::nullopt;
            }
            return arguments.at(++i);
        };
        if (arg == QLatin1String("--headless")) {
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
            if (v->isEmpty()) {
                error = QStringLiteral("--dir necesita una carpeta");
                return std::nullopt;
            }
            line.dir = *v;
        } else if (arg == QLatin1String("--set")) {
            const auto v = value();
            if (!v) return std::nullopt;
            const qsizetype eq = v->indexOf(QLatin1Char('='));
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
            error = QStringLiteral("argumento desconocido '%1'").arg(arg);
            return std::nullopt;
        }
    }
    return line;
}

QString commandLineUsage() {
    return QStringLiteral(
        "uso: brivon-osc [--dir CARPETA] [--headless] [--set NOMBRE=VALOR]... [--click NOMBRE]...\n"
        "                [--answer yes|no] [--file RUTA] [--print NOMBRE]... [--keep-running]\n"
        "                [--password-file RUTA]\n");
}

} // namespace brivon

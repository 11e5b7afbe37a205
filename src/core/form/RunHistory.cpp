#include "form/RunHistory.h"

#include "ini/FileIo.h"
#include "util/Cp1252.h"

namespace brivon {

namespace {

// One line of text: the message's line breaks become " / ", runs of blanks one blank.
QString flat(const QString& text) {
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    result.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    QStringList parts = result.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
    for (QString& p : parts) p = p.simplified();
    parts.removeAll(QString());
    return parts.join(QLatin1String(" / "));
}

QString duration(qint64 ms) {
    const qint64 s = (ms + 500) / 1000;
    if (s < 60) return QStringLiteral("%1 s").arg(s);
    return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60);
}

} // namespace

RunHistory::RunHistory(QString path, qint64 maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {}

QString RunHistory::processName(const QString& controlName) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("btArtWeb"), QStringLiteral("Artículos")},
        {QStringLiteral("btCliWeb"), QStringLiteral("Clientes")},
        {QStringLiteral("btTraspasarTodo"), QStringLiteral("Traspasar todo")},
        {QStringLiteral("btVistaPrevia"), QStringLiteral("Vista previa")},
        {QStringLiteral("btDescPed"), QStringLiteral("Pedidos")},
        {QStringLiteral("btVistaPreviaPedidos"), QStringLiteral("Vista previa de pedidos")},
        {QStringLiteral("btTraspPortes"), QStringLiteral("Traspasar portes")},
        {QStringLiteral("btBorrarCli"), QStringLiteral("Borrar clientes")},
        {QStringLiteral("btBorrarArt"), QStringLiteral("Borrar artículos")},
        {QStringLiteral("btBorrarPedidos"), QStringLiteral("Borrar pedidos")},
        {QStringLiteral("btBorrarTodo"), QStringLiteral("Borrar todo")},
        {QStringLiteral("btAceptar"), QStringLiteral("Preconfigurar tienda")},
        {QStringLiteral("btnScriptsOsC"), QStringLiteral("Scripts OsC")},
    };
    return names.value(controlName);
}

void RunHistory::begin(const QString& origin, const QDateTime& now) {
    if (depth_++ > 0) return;
    origin_ = origin;
    start_ = now;
    processes_.clear();
    lastInfo_.clear();
    error_.clear();
    refusal_.clear();
    cancelled_.clear();
    summary_.clear();
    note_.clear();
}

void RunHistory::process(const QString& name) {
    if (active() && !processes_.contains(name)) processes_.append(name);
}

void RunHistory::message(const Message& message) {
    if (!active()) return;
    const QString text = flat(message.text);
    if (message.icon == MsgIcon::Error) {
        if (error_.isEmpty()) error_ = text; // the first error is the cause; later ones follow from it
    } else if (!text.isEmpty()) {
        lastInfo_ = text;
    }
}

void RunHistory::failed(const QString& text) {
    if (active() && error_.isEmpty()) error_ = flat(text);
}

void RunHistory::refused(const QString& text) {
    if (active() && refusal_.isEmpty()) refusal_ = flat(text);
}

void RunHistory::cancelled(const QString& question) {
    if (active() && cancelled_.isEmpty()) cancelled_ = flat(question);
}

void RunHistory::summary(const QString& text) {
    if (!active()) return;
    // A timer's run may hold several processes, each with its counts.
    if (!summary_.isEmpty()) summary_ += QLatin1String(" / ");
    summary_ += flat(text);
}

void RunHistory::note(const QString& text) {
    if (active()) note_ = flat(text);
}

void RunHistory::end(const QDateTime& now) {
    if (depth_ == 0) return;
    if (--depth_ > 0) return;
    const QString text = line(now);
    // Told before it is written: a journal still gets the line when the file cannot take it.
    if (written) written(text, !error_.isEmpty() || !refusal_.isEmpty());
    append(text); // throws when the file cannot take the line; the run's closer names the file
}

QString RunHistory::line(const QDateTime& end) const {
    QString result;
    if (!error_.isEmpty()) result = QStringLiteral("Error: ") + error_;
    else if (!refusal_.isEmpty()) result = QStringLiteral("Rechazado: ") + refusal_;
    else if (!cancelled_.isEmpty()) result = QStringLiteral("Cancelado: ") + cancelled_;
    else if (!lastInfo_.isEmpty()) result = QStringLiteral("Correcto: ") + lastInfo_;
    else result = QStringLiteral("Correcto");
    if (!summary_.isEmpty()) result += QLatin1String(" / ") + summary_;
    if (!note_.isEmpty()) result += QLatin1String(" / ") + note_;
    QString text = QStringList{start_.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), origin_,
                               processes_.isEmpty() ? QStringLiteral("-") : processes_.join(QLatin1String(", ")),
                               duration(start_.msecsTo(end)), result}
                       .join(QLatin1String(" | "));
    if (secrets)
        for (const QString& secret : secrets())
            if (secret.size() >= 3) text.replace(secret, QLatin1String("***"));
    return text;
}

// The file is rewritten whole under a temporary name and renamed, so that a
// full disk never leaves a cut line or a cut file behind.
void RunHistory::append(const QString& line) {
    QByteArray all = readFileIfExists(path_).value_or(QByteArray());
    all += encodeCp1252(line) + "\r\n";
    if (all.size() > maxBytes_) {
        // Over the bound: keep the newest lines that fill three quarters of it.
        const qsizetype from = all.indexOf('\n', all.size() - maxBytes_ * 3 / 4);
        if (from >= 0) all = all.mid(from + 1);
    }
    writeFileAtomically(path_, all, FileAccess::Shared);
}

} // namespace brivon

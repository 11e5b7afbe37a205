#pragma once
// Historial.log: one line for every run (transfer, customers, order download,
// shipping copy, deletion, pre-configuration, schema scripts), whether a
// person or a timer started it. The form's click dispatch opens a run at the
// outermost run button; a timer opens one around its whole sequence. The
// line holds the start, the origin, the processes, the duration and the
// summary or error message the run showed. Windows-1252, bounded in size.
#include "form/Ports.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace brivon {

inline const QString kHistoryFile = QStringLiteral("Historial.log");

class RunHistory {
public:
    // The file is kept below maxBytes by dropping its oldest lines.
    // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): a constant far below int's range
    explicit RunHistory(QString path, qint64 maxBytes = 256 * 1024);

    // The run buttons and the name each takes in a history line; empty when
    // the control does not start a run.
    static QString processName(const QString& controlName);

    bool active() const { return depth_ > 0; }
    // Opens a run (or, inside one, nests); origin says who started it.
    void begin(const QString& origin, const QDateTime& now);
    void process(const QString& name);
    void message(const Message& message);
    void failed(const QString& text);
    // The run (or one of its processes) was refused: the line says so, not "Correcto".
    void refused(const QString& text);
    // The person declined the run's confirmation: the line says so, not "Correcto".
    void cancelled(const QString& question);
    // The open run has shown or met an error so far.
    bool hasError() const { return active() && !error_.isEmpty(); }
    // A process's counts and its error-log lines, in one line of text; they
    // follow the result whether the run ended well or not, each process's in turn.
    void summary(const QString& text);
    // A remark added after the run's result, e.g. what became of its timer.
    void note(const QString& text);
    // Closes the innermost level; the outermost writes the line, and throws
    // FileError (the file and the reason) when the file could not take it.
    // Callers close through closeRunInHistory, which tells that.
    void end(const QDateTime& now);

    // Texts never written into the file (the passwords of the moment).
    std::function<QStringList()> secrets;
    // Called with each run's line as it is written, and whether the run
    // failed or was refused (the unattended mode prints it).
    std::function<void(const QString& line, bool failed)> written;

    // The line for a run, without the line end.
    QString line(const QDateTime& end) const;

private:
    void append(const QString& line);

    QString path_;
    qint64 maxBytes_;
    int depth_ = 0;
    QString origin_;
    QDateTime start_;
    QStringList processes_;
    QString lastInfo_;
    QString error_;
    QString refusal_;
    QString cancelled_;
    QString summary_;
    QString note_;
};

} // namespace brivon

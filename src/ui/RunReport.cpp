#include "RunReport.h"

#include "form/Form.h"

#include <QTextStream>

namespace brivon {

void reportRuns(Form& form) {
    // A stream of its own for each line: the callback may outlive the caller's streams.
    form.history().written = [](const QString& line, bool failed) {
        QTextStream(failed ? stderr : stdout) << line << Qt::endl;
    };
}

} // namespace brivon

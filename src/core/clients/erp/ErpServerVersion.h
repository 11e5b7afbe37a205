#pragma once
// The oldest Firebird server the program's statements run on. The selects
// use iif and char_length (Firebird 2.0) and cast text blobs to varchar
// (Firebird 2.1), so an older server would fail a run half-way; it is
// refused when connecting instead.
#include "util/Errors.h"

#include <QString>

namespace brivon::erp {

// Major * 100 + minor.
constexpr int kOldestServerVersion = 201;

// The version in the server's version text ("LI-V3.0.11.33703 Firebird 3.0"
// gives 300); 0 when the text names none.
int serverVersionNumber(const QString& versionText);

// Attaching found a server older than kOldestServerVersion.
class ErpServerTooOld : public ErpError {
public:
    using ErpError::ErpError;
};

// Empty when the server is new enough; otherwise the one Spanish line that
// says why the program cannot work with it.
QString serverTooOld(const QString& versionText);

} // namespace brivon::erp

#pragma once
// Connection parameters for a copy of the ERP test database.
#include "clients/erp/ErpParams.h"
#include "support/ErpFixture.h"
#include "support/TestEnv.h"

namespace brivon::test {

inline ErpParams embeddedParams(const ErpTestDb& db) {
    ErpParams p;
    p.database = db.path();
    p.user = firebirdUser();
    return p;
}

inline ErpParams serverParams(const ErpTestDb& db) {
    ErpParams p;
    p.database = db.serverPath();
    p.user = firebirdUser();
    p.password = firebirdPassword();
    return p;
}

} // namespace brivon::test

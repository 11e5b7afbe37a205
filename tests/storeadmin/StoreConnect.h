#pragma once
// Opens the program's shop connection on a fixture shop, as "Conectar" would.
#include "clients/store/StoreDb.h"
#include "form/Form.h"
#include "support/StoreFixture.h"

namespace brivon::test {

inline void connectStore(Form& form, const StoreFixtureDb& db) {
    StoreParams p;
    p.host = db.host();
    p.port = db.port();
    p.database = db.name();
    p.user = db.user();
    p.password = db.password();
    form.store().open(p);
}

} // namespace brivon::test

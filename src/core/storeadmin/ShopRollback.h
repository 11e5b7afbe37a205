#pragma once
// Ending a failed shop transaction without hiding the failure that ended it.
#include "clients/store/StoreDb.h"
#include "util/Errors.h"

namespace brivon {

// Rolls back the open transaction, if any; a failing rollback (the server
// gone) is left unreported, since the server drops the transaction anyway.
inline void rollbackQuietly(StoreDb& store) noexcept {
    if (!store.inTransaction()) return;
    try {
        store.rollback();
    } catch (const StoreError&) {}
}

} // namespace brivon

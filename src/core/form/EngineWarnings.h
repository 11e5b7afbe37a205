#pragma once
// What the user is told about shop tables that keep no transactions.
#include "clients/store/StoreEngines.h"

namespace brivon {

// Said once at connect: what such tables mean and how to change them.
QString avisoConexionSinTransacciones(const NonTransactionalTables& t);
// Ends a failure message instead of promising that nothing changed.
QString avisoFalloSinTransacciones(const NonTransactionalTables& t);

} // namespace brivon

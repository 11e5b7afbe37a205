#pragma once
// The run's shop transaction (id 100, read committed). The run creates its
// staging tables before the transaction starts, so that nothing inside it
// commits on its own: a failure anywhere rolls the whole run back.
namespace brivon {

class StoreDb;

void iniciarDescTransaccion(StoreDb& store);
void confirmarDescTransaccion(StoreDb& store);
// Rolls back on purpose (a preview): a failure throws, since the caller must
// not claim that nothing was written.
void anularDescTransaccion(StoreDb& store);
// Never throws: it runs while another failure is being reported.
void deshacerDescTransaccion(StoreDb& store) noexcept;

} // namespace brivon

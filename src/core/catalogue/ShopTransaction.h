#pragma once
// The run's shop transaction (id 100, read committed). The staging tables'
// create and drop statements commit on their own in MySQL; with autocommit
// off, whatever follows them stays inside a transaction again, so that a
// failing merge is rolled back instead of half applied.
namespace brivon {

class StoreDb;

void iniciarDescTransaccion(StoreDb& store);
void confirmarDescTransaccion(StoreDb& store);
// Never throws: it runs while another failure is being reported.
void deshacerDescTransaccion(StoreDb& store) noexcept;

} // namespace brivon

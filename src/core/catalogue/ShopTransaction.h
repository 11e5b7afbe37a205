#pragma once
// The run's shop transaction (id 100, read committed), and the named lock
// that lets one transfer run at a time work on a shop. The run creates its
// staging tables before the transaction starts, so that nothing inside it
// commits on its own: a failure anywhere rolls the whole run back.
namespace brivon {

class StoreDb;

void iniciarDescTransaccion(StoreDb& store);
void confirmarDescTransaccion(StoreDb& store);
// Never throws: it runs while another failure is being reported.
void deshacerDescTransaccion(StoreDb& store) noexcept;

// Takes the shop's transfer lock without waiting; false when another
// connection holds it. The lock ends with release or with the connection.
bool tomarBloqueoTraspaso(StoreDb& store);
void soltarBloqueoTraspaso(StoreDb& store) noexcept;

} // namespace brivon

#pragma once
// Which shop accounts are ERP customers': a mark on each customers row, set
// to 1 on every account the customer upload creates and every account the
// order download takes over for an ERP customer. The shop's own sign-ups
// leave it at its default, 0. An account is told apart by this recorded fact
// alone: customers rename themselves and change their e-mail in the shop.
//
// When the mark is added to a shop, the accounts already there take 1 below
// the shop's own numbering (kPrimerClienteTienda): on a shop prepared before
// the mark existed, an account holding an ERP customer's id is that
// customer's, while a number from the shop's range proves a sign-up.
#include <QStringList>
#include <QtGlobal>

namespace brivon {

class StoreDb;

// The numbers the shop gives to its own sign-ups start here, clear of the
// ERP's customer ids (see reservarNumeracionTienda).
inline constexpr qint64 kPrimerClienteTienda = 500000000;

// customers.cuenta_brivon
inline constexpr const char* kMarcaCuenta = "cuenta_brivon";

// The statements that bring the mark in. The column comes with the default 1,
// so the accounts already there hold it; the shop's range then goes to 0 and
// last the default becomes 0. Until that last statement has run the default
// reads 1, and the last two are run again (see pasosMarcaCuentas).
QStringList sentenciasMarcaCuentas();
// The statements still to run, given the mark's default on the shop (none
// when the column is missing).
QStringList pasosMarcaCuentas(const QString* defectoActual);

bool tieneMarcaCuentas(StoreDb& store);
// The statements the shop still lacks (none when the mark is whole).
QStringList pasosPendientesMarcaCuentas(StoreDb& store);
// Brings the mark in where the shop lacks it or an earlier attempt stopped
// half-way. DDL, which commits: never inside a transaction.
void asegurarMarcaCuentas(StoreDb& store);

} // namespace brivon

#pragma once
// Shop accounts and ERP customers share one numbering: an ERP customer's
// account carries the ERP id, its main address 1000000000 + that id and its
// delivery addresses the ERP's ids. A visitor who signs up in the shop gets
// the shop's next free numbers. These helpers keep the two apart, so that an
// account (with its password, orders and history) never passes from one
// person to another.
#include "staging/AccountMark.h"

#include <QString>

namespace brivon {

class Form;

// An account holding a staged ERP customer id is that customer's unless its
// mark (AccountMark.h) says the shop's sign-up made it: such an account is a
// visitor's and moves to the next free customer id in every table that
// refers to it, with a line in the error log. Names and e-mail decide
// nothing: the customer may have changed them in the shop. Reads clientesweb.
void apartarCuentasDeLaTienda(Form& form);

// A shop address holding an id the ERP gives to another customer's address
// (a staged main address, clientesweb, or delivery address, clientesenvioweb)
// moves to the next free address id, and its customer's default address
// follows it; one error-log line each.
void apartarDireccionesPrincipales(Form& form);
void apartarDireccionesDeEnvio(Form& form);

// Keeps the numbers the shop gives to sign-ups clear of the ERP's: customers
// from kPrimerClienteTienda, addresses from kPrimeraDireccionTienda (above
// every main address 1000000000 + id). Done without DDL, which would commit
// the run's transaction: a row with that id is inserted and deleted again,
// which moves the table's counter.
void reservarNumeracionTienda(Form& form);

inline constexpr qint64 kPrimeraDireccionTienda = 2000000000;

} // namespace brivon

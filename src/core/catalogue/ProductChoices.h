#pragma once
// The choices of the pages that decide what the articles stage reads and
// writes. A prices-and-stock-only run (second timer) takes its prices and
// stock from the timer's own buttons, so that what is staged and what is
// written always agree.
#include <QString>

namespace brivon {

class Control;
class Form;

// A process button of the transfer page: down and enabled.
bool activo(const Control& c);
// Prices of the articles are read and written.
bool preciosActivos(const Form& form);
// Stock of the articles is read and written.
bool stockActivo(const Form& form);
// "Selección de cliente" with XPricesPerProduct: the nine extra price columns.
bool preciosExtra(const Form& form);
// With "Una tarifa", the join condition that keeps the chosen tariff's rows
// ("and tarifasarticulos.tarifa=N "); empty with "Tarifas".
QString tarifaUnica(const Form& form);

} // namespace brivon

#pragma once
// "Vista previa" of the order download: the paid web orders a download would
// enter, each with its customer (linked to an ERP customer or registered),
// its lines and its total. Read only on both sides: no lock, no write.
namespace brivon {

class Form;

void btVistaPreviaPedidosClick(Form& form);
void registerOrderPreview(Form& form);

} // namespace brivon

#pragma once
// The radio buttons that switch between all records and one record, and the
// viewer labels that repeat the ERP choices on the transfer and order pages.
namespace brivon {

class Form;

void rbAlmacenesClick(Form& form);
void rbTarifasClick(Form& form);
void rbAgenteVentaPedidoDefClick(Form& form);
void rbPartNumberNoClick(Form& form);
void rbTraspasarTodoClick(Form& form);
void cbClientesAutomaticosClick(Form& form);
void cbProtecClick(Form& form);

void registerModeSwitches(Form& form);

} // namespace brivon

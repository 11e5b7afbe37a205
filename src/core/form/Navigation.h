#pragma once
// Sections, pages and the enabling rules that follow the connection state.
namespace brivon {

class Form;

// Hides the page control and every page's tab.
void OcultarPaginas(Form& form);
// Section buttons.
void btCfgClick(Form& form);
void btOpcionesClick(Form& form);
void btTraspasoClick(Form& form);
void btPedidosClick(Form& form);
void btUtilsClick(Form& form);
// Enables the connected-only pages when shop, ERP and FTP are all open and
// restores the disconnected state when none is; a mixed state changes nothing.
void ActualizarEstadoConexion(Form& form);
void ActualizarEstadoConexion(Form& form, bool store, bool erp, bool ftp);
// Copies company, series and order agent into the order page's viewer labels.
void MostrarSeleccionPedidos(Form& form);

void registerNavigation(Form& form);

} // namespace brivon

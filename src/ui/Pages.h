#pragma once
// The builders of the window's parts. Each fills the factory's parent: one
// page of the page control, the navigation column or the top strip.
namespace brivon {

class WidgetFactory;

void buildConexionPage(WidgetFactory& f);   // "Cfg. conexión"
void buildOsCommercePage(WidgetFactory& f); // "Cfg. OsCommerce"
void buildModulosPage(WidgetFactory& f);    // "Módulos OcCommerce"
void buildTraspasoIPage(WidgetFactory& f);  // "Cfg. Traspaso I"
void buildTraspasoIIPage(WidgetFactory& f); // "Cfg. Traspaso II"
void buildPedidosCfgPage(WidgetFactory& f); // "Cfg. Pedidos"
void buildOpcionesPage(WidgetFactory& f);   // "Opciones"
void buildCargaPage(WidgetFactory& f);      // "Traspaso de Datos a Ocommerce"
void buildDescargaPage(WidgetFactory& f);   // "Descarga de Pedidos a Brivon SQL"
void buildUtilidadesPage(WidgetFactory& f); // "Utilidades"

void buildNavigationColumn(WidgetFactory& f);
void buildTopStrip(WidgetFactory& f);

} // namespace brivon

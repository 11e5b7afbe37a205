/*
 * Maps each help button's control name to a fixed Spanish help text, and puts a password prompt in
 * front of a set of configuration pages. The table in textos() is built once and shared by
 * textoAyuda, which looks a text up by name, and by registerHelp, which wires one Click handler
 * per key plus a Change handler on the page control. On a page change, PageControl1Change asks for
 * the password only when the new page is guarded and protection is checked. On a wrong answer it
 * moves back to the page whose index is held in PaginaAnterior.
 */
#include "form/HelpTexts.h"

#include "form/Form.h"

#include <QHash>

namespace brivon {

namespace {

// Paragraphs are separated by "\r\r", the line break the help dialog reads. Each text is kept as
// UTF-8 bytes in a plain char array and converted with fromUtf8 when shown, so its accented
// letters survive. This one covers the access data for the shop's database: server, database name,
// user and password.
const char* const kMySql =
    "Se necesitan los datos de acceso a la tabla MySQL que contiene los datos de OsCommerce.\r\r"
    "Debe indicar la dirección IP o el nombre de dominio del servidor, el nombre de la base de datos de la "
    "tienda, el usuario y la contraseña.\r\r"
    "Al conectar, el programa indica si la conexión se ha realizado correctamente y, si no, el motivo.\r\r"
    "Recuerde guardar los cambios para que estén preparados en el siguiente inicio del programa.";

// Help for the FTP access: the server address, the user and password, the path to the shop's
// images folder when the login does not land in it, and an optional subfolder.
const char* const kFtp =
    "Debemos poner la IP (xxx.xxx.xxx.xxx) o el acceso FTP que tengamos en nuestro servidor web, el usuario y la "
    "contraseña para poder tener acceso y poder colocar las imágenes en su lugar correpondiente.\r\r"
    "Si al entrar por FTP no se accede directamente a la carpeta \"images\" de la tienda, se debe indicar la ruta "
    "de carpetas hasta llegar a ella.\r\r"
    "Se puede indicar también una subcarpeta dentro de \"images\" donde se guardarán las imágenes, "
    "independiente de las carpetas locales.\r\r"
    "Recuerde guardar los cambios.";

// Help for the management database: the login, the root folder of the article pictures, and the
// warehouse, tariff, company and document series, with a series reserved for web orders.
const char* const kBrivon =
    "Para realizar la conexión con BrivonSQL es necesario poner un usuario y contraseña para tener acceso a los "
    "datos necesario de nuestra base de datos de gestión.\r\r"
    "La ruta de imágenes debe ser la carpeta que contiene todas las imágenes de los artículos, la misma que se "
    "configura para la imagen reducida web de la ficha del artículo; sus subcarpetas se mantienen en la tienda.\r\r"
    "Se deben indicar el almacén, la tarifa, la empresa y la serie de documentos; es imprescindible una serie "
    "reservada para los pedidos de la web.\r\r"
    "Recuerde guardar los cambios.";

// Help for password protection and for saving or recovering named configurations.
const char* const kConex =
    "Se pueden proteger con contraseña las configuraciones pinchando en la casilla \"Protección con contraseña\" "
    "y escribiendo la contraseña.\r\r"
    "Con \"Recuperar config.\" se puede recuperar otra configuración guardada.\r\r"
    "\"Guardar config.\" guarda la configuración actual como la configuración por defecto y ofrece guardarla "
    "también con otro nombre. Los discriminantes y las zonas de transportes siguen a la configuración elegida.\r\r"
    "Recuerde guardar los cambios.";

// Help for shop preconfiguration and for the language in which data is loaded.
const char* const kOpGen =
    "La opción de \"Preconfigurar tienda\" debería realizarse antes de empezar a trabajar con la tienda, para poner "
    "unos valores óptimos de configuración que el cliente elegirá de una serie de opciones que el programa "
    "muestra.\r\r"
    "La lista de idiomas selecciona el idioma en el que se cargan los datos de Brivon SQL; por defecto, "
    "\"Español\".\r\r"
    "Recuerde guardar los cambios.";

// Shared by three buttons in the table below: image path, which picture is shown, price tariff,
// stock source and order options.
const char* const kGestion =
    "En opciones de imagen se debe poner la ruta inicial donde se guardar las imágenes.\r\r"
    "Elija qué imagen de Brivon SQL se mostrará en la tienda.\r\r"
    "Para los precios de la tienda elija la tarifa del cliente o una tarifa única; la tarifa del cliente necesita "
    "el módulo correspondiente en la tienda, si no la publicación fallará.\r\r"
    "El stock es la suma de todos los almacenes de la empresa o el de un almacén único.\r\r"
    "Para los pedidos elija la empresa y la serie, y si se mantiene el agente de venta del cliente.\r\r"
    "Recuerde guardar los cambios.";

// Help for order handling: company and series, the sales agent, how customers are created, and how
// they are matched to avoid duplicates.
const char* const kPedidos =
    "Para gestionar los pedidos que se realizan en OsCommerce a través de Brivon SQL se debe seleccionar la "
    "empresa y la serie de docuementos donde se descargarán los pedidos.\r\r"
    "Elija si se mantiene el agente de venta del cliente.\r\r"
    "Los clientes pueden gestionarse todos en Brivon SQL, o darse de alta en la tienda y crearse en Brivon SQL con "
    "su primer pedido, con el régimen de IVA, la tarifa, la forma de pago y el agente de venta por defecto.\r\r"
    "Para evitar duplicados, el enlace es el usuario web del cliente de Brivon SQL con el e-mail de la tienda, o "
    "el N.I.F. (que requiere modificar la tienda). Un cliente nuevo toma el código siguiente al último "
    "existente.\r\r"
    "Recuerde guardar los cambios.";

// Help for the automatic timer: the areas it runs, and an interval measured from the end of one
// run to the start of the next.
const char* const kTempo =
    "El temporizador se utiliza para tener la tienda actualizada constantemente.\r\r"
    "Las opciones marcadas son las áreas que se encargará de realizar el proceso automático, que se puede "
    "activar y desactivar.\r\r"
    "El intervalo en minutos cuenta desde el final de un proceso hasta el inicio del siguiente, tarde lo que "
    "tarde cada uno.\r\r"
    "No se muestran pantallas de resultados salvo que se produzca un error, en cuyo caso el programa se detiene "
    "hasta que el usuario lo solucione.";

// Help for the discriminant texts: a format whose remarks contain one of them is not uploaded as a
// sales option.
const char* const kDiscri =
    "Este campo se utiliza para seleccionar que formatos de artículos queremos que se suban a OsCommerce o no.\r\r"
    "Un formato cuyas \"Observaciones\" contengan uno de estos textos identificativos no se subirá como opción "
    "de venta.\r\r"
    "La lista se puede guardar y se carga en cada inicio del programa. Escriba un discriminante por línea.";

// Help for the shipping table, which must exist in the shop before codes are reassigned.
const char* const kPortes =
    "La tabla de portes debe crearse primeramente en OsCommerce configurando las zonas de impuestos y "
    "asignándolas a los portes correspondientes, así mismo se deberá asignar el tipo de IVA.\r\r"
    "Después, \"Reasignar portes\" carga las entradas de portes de la tienda; escriba los códigos de zona de "
    "transporte de Brivon SQL y guárdelos.";

// Help for the upload, including what "Vista previa" lists, what it leaves out, and that "Guardar"
// writes the list to CSV.
const char* const kCarga =
    "Dependiedo de la opciones seleccionadas, el programa cargará automáticamente los fabricantes, familias, "
    "artículos, etc... que tengan la opción \"Publicar en Web\" activa.\r\r"
    "Los artículos nuevos se crean y los existentes se actualizan; los que dejan de tener \"Publicar en Web\" se "
    "desactivan, no se borran, para conservar las estadísticas.\r\r"
    "Si no se marca \"precios\", se mantienen los precios de la web (y los artículos nuevos tampoco tendrán "
    "precio).\r\r"
    "La opción de imágenes sube las imágenes por FTP; sólo es necesaria para artículos nuevos o imágenes "
    "cambiadas.\r\r"
    "Los clientes con acceso a la venta web necesitan un e-mail como usuario en Brivon SQL; su primera "
    "contraseña figura en el manual de usuario.\r\r"
    "\"Vista previa\" hace el traspaso de los procesos elegidos sin escribir nada: lista lo que cambiaría en la "
    "tienda (artículos, precios, categorías, clientes... nuevos, cambiados, desactivados o borrados, con el valor "
    "de ahora y el de después) y lo deshace todo; no sube imágenes ni el XML. Sirve también para ver diferencias: "
    "en una tienda al día no lista nada, y un precio cambiado a mano en la tienda aparece como un cambio de vuelta "
    "al valor de Brivon SQL. \"Guardar\" escribe la lista en un fichero CSV para la hoja de cálculo.\r\r"
    "Para más información sobre este asunto contacte con su distribuidor.";

// Help for downloading paid web orders into the management database.
const char* const kDescarga =
    "Aquí se gestionan los pedidos generados desde la web ya pagados por el cliente desde OsCommerce.\r\r"
    "Se busca la dirección de envío del pedido y se asigna al albarán; si no existe, se crea.\r\r"
    "El pedido conserva su número de la tienda en la serie y la empresa configuradas.\r\r"
    "A medida que Brivon SQL lo procesa, su estado se actualiza y el cliente lo ve en la tienda.";

// Help for the deletion utilities, warning that they cannot be undone.
const char* const kUtils = "Con esta opción de borrarán los datos de OsCommerce según la opción pulsada.\r\rEsta "
                           "opción no tiene vuelta atrás.";

// A function-local static, so the table is built on the first call and the returned reference
// stays valid for the rest of the program.
const QHash<QString, const char*>& textos() {
    // Keys are the help buttons' control names. kGestion sits under three keys, so those three
    // buttons show the same text. QHash gives no iteration order, so registerHelp wires the
    // buttons in no fixed order.
    static const QHash<QString, const char*> table = {
        {QStringLiteral("sbAMySql"), kMySql},    {QStringLiteral("sbAFtp"), kFtp},
        {QStringLiteral("sbABrivon"), kBrivon},  {QStringLiteral("sbConex"), kConex},
        {QStringLiteral("sbAOpGen"), kOpGen},    {QStringLiteral("SpeedButton1"), kGestion},
        {QStringLiteral("sbGestion"), kGestion}, {QStringLiteral("SpeedButton3"), kGestion},
        {QStringLiteral("sbPedidos"), kPedidos}, {QStringLiteral("sbATempo"), kTempo},
        {QStringLiteral("sbADiscri"), kDiscri},  {QStringLiteral("sbAPortes"), kPortes},
        {QStringLiteral("sbACarga"), kCarga},    {QStringLiteral("sbADescarga"), kDescarga},
        {QStringLiteral("sbUtils"), kUtils},
    };
    return table;
}

// The error shown by passwordMatches, under the caption "Error", when the typed password differs.
const QString kClaveErronea =
    QStringLiteral("La contraseña introducida no coincide.\rPor favor, contacte con su administrador.");

} // namespace

// A name not in the table yields the nullptr default and so an empty QString. For example,
// "sbGestion" and "SpeedButton1" both return the kGestion text.
QString textoAyuda(const QString& helpButton) {
    const char* text = textos().value(helpButton, nullptr);
    return text ? QString::fromUtf8(text) : QString();
}

// Exact, case-sensitive match against seven page names. Navigation's mayOpen uses the same list
// for section buttons.
bool isGuardedPage(const QString& pageName) {
    static const QStringList guarded = {QStringLiteral("tsConf"),      QStringLiteral("tsParamOsc"),
                                        QStringLiteral("tsGestion"),   QStringLiteral("tsGestion2"),
                                        QStringLiteral("tsUtil"),      QStringLiteral("tsPedidos"),
                                        QStringLiteral("tsModulosOcS")};
    return guarded.contains(pageName);
}

// Compares the dialog's answer with edPass's text exactly. On a mismatch it shows the error box
// and returns false, leaving it to the caller to undo the page change.
bool passwordMatches(Form& form) {
    if (form.ui().askPassword() == form.edPass.text()) return true;
    form.showError(QStringLiteral("Error"), kClaveErronea);
    return false;
}

// Returns at once, asking nothing, for an unguarded page or when the protection box is unchecked.
void PageControl1Change(Form& form) {
    if (!isGuardedPage(form.activePage()) || !form.cbProtec.checked()) return;
    // While the question is open the two connection pages show nothing.
    form.pnContenidoConf.setVisible(false);
    form.pnContenidoParamOsc.setVisible(false);
    // A wrong answer moves back only when PaginaAnterior is a valid index into pages().
    if (!passwordMatches(form)) {
        const std::vector<Control*> pages = form.pages();
        if (form.PaginaAnterior >= 0 && form.PaginaAnterior < int(pages.size()))
            form.setActivePage(pages[form.PaginaAnterior]->name());
    }
    // Both panels are shown again whatever the answer was.
    form.pnContenidoConf.setVisible(true);
    form.pnContenidoParamOsc.setVisible(true);
}

// The text is converted once per entry and captured by value. The Form is captured by reference,
// so it must outlive the handlers.
void registerHelp(Form& form) {
    for (auto it = textos().cbegin(); it != textos().cend(); ++it) {
        const QString text = QString::fromUtf8(it.value());
        form.on(it.key(), ControlEvent::Click, [&form, text](const QString&) { form.ui().showHelp(text); });
    }
    // The page control's Change event runs the password gate above.
    form.on(QStringLiteral("PageControl1"), ControlEvent::Change,
            [&form](const QString&) { PageControl1Change(form); });
}

} // namespace brivon

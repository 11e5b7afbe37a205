#include "transfer/TransferRun.h"

#include "form/ErrorLog.h"
#include "catalogue/ProductChoices.h"
#include "form/Form.h"
#include "form/ShopWriter.h"
#include "staging/AccountMark.h"
#include "staging/ErpFilters.h"
#include "staging/ShopChanges.h"
#include "staging/ShopTransaction.h"
#include "staging/StagingTables.h"
#include "staging/TransferContext.h"
#include "transfer/TransferMessages.h"
#include "transfer/TransferStages.h"
#include "config/Configuration.h"
#include "clients/store/StoreDb.h"
#include "form/EngineWarnings.h"
#include "util/Errors.h"

#include <optional>

namespace brivon {

namespace {

const QString kArtWeb = QStringLiteral("btArtWeb");
const QString kCliWeb = QStringLiteral("btCliWeb");
const QString kTraspasarTodo = QStringLiteral("btTraspasarTodo");
// The preview runs what "Traspasar todo" runs and then rolls it back.
const QString kVistaPrevia = QStringLiteral("btVistaPrevia");
const QString kAvisoVistaPreviaSinMarca =
    QStringLiteral("Los clientes no se incluyen: la tienda aún no tiene la marca de las cuentas de los clientes de "
                   "Brivon SQL, que añaden el primer traspaso de clientes y \"Scripts OsC\".");

bool catalogo(const QString& sender) { return sender == kArtWeb || sender == kTraspasarTodo || sender == kVistaPrevia; }
bool clientes(const QString& sender) { return sender == kCliWeb || sender == kTraspasarTodo || sender == kVistaPrevia; }

// The "from" moment of the pickers: the date of one at the time of the other, to the second.
QDateTime fechaDeLosSelectores(const Form& form) {
    const QTime t = form.dtpHoraTraspaso.dateTime().time();
    return QDateTime(form.dtpFechaTraspaso.dateTime().date(), QTime(t.hour(), t.minute(), t.second()));
}

// Writes the run's log lines so far; the failure's text (the file and the
// system's reason) when the file could not be written.
std::optional<QString> guardarRegistro(Form& form) {
    try {
        saveErrorLog(form, kErrorLogFile);
        return std::nullopt;
    } catch (const FileError& e) {
        return e.message();
    }
}

// A run that logged lines says so in its closing message, so that a cut
// value or a left-out record is not hidden behind "Correcto". The lines are
// written first: a message never claims a line the file does not hold.
QString lineaRegistro(const TransferContext& ctx) {
    const qsizetype n = ctx.form.mmErrLog.lines().size() - ctx.lineasRegistroPrevias;
    if (n <= 0) return {};
    const QString fichero = QStringLiteral(" en ") + kErrorLogFile + QLatin1Char('.');
    if (guardarRegistro(ctx.form))
        return n == 1 ? QStringLiteral("\r\rNo se ha podido anotar 1 línea") + fichero
                      : QStringLiteral("\r\rNo se han podido anotar %1 líneas").arg(n) + fichero;
    return n == 1 ? QStringLiteral("\r\rSe ha anotado 1 línea") + fichero
                  : QStringLiteral("\r\rSe han anotado %1 líneas").arg(n) + fichero;
}

void mostrarCorrecto(TransferContext& ctx, const QString& text) {
    QString linea = lineaRegistro(ctx);
    if (text.endsWith(QLatin1String("\r\r"))) linea = linea.mid(2); // the statistics end in a blank line already
    ctx.form.showInfo(QStringLiteral("Correcto"), text + linea);
}

// The shop's tables without transactions that a run may write: all but the
// staging tables, which are dropped at its end anyway.
NonTransactionalTables tablasDeTiendaSinTransacciones(StoreDb& store) {
    NonTransactionalTables todas = nonTransactionalTables(store);
    QStringList staging;
    for (const StagingTable* t : tablasDelTraspaso()) staging << t->name.toLower();
    staging << kPortesWeb.name.toLower();
    NonTransactionalTables out;
    for (const QString& t : todas.tables)
        if (!staging.contains(t.toLower())) out.tables << t;
    if (!out.tables.isEmpty()) out.engines = todas.engines;
    return out;
}

// Whether the pictures go up after the commit; the statistics come with the question.
bool preguntarImagenes(TransferContext& ctx) {
    Form& form = ctx.form;
    if (form.cbTempo.checked() || form.cbTempo2.checked()) return false;
    if (form.cbOmitirPreguntas.checked()) return true;
    const QString text =
        mensajeEstadisticas(ctx.counters) + lineaRegistro(ctx) + QStringLiteral("\r\r\r") + preguntaImagenes();
    return form.ask(QStringLiteral("Correcto"), text, MsgIcon::Information, MsgButtons::OkCancel) == MsgResult::Ok;
}

// The picture uploads after the commit, with their own error handler; only
// the kinds whose upload exists take part.
void subirImagenes(TransferContext& ctx) {
    Form& form = ctx.form;
    std::vector<const FilaImagenes*> filas;
    for (const FilaImagenes& fila : tablaImagenes())
        if (fila.subir && fila.seleccionada(form)) filas.push_back(&fila);
    if (filas.empty()) return;

    int tipo = 0;
    try {
        form.click(QStringLiteral("btConectarFTP"), QStringLiteral("btConectarTodo"));
        for (const FilaImagenes* fila : filas) {
            tipo = fila->tipo;
            form.lblproceso.setText(claseImagenes(tipo).proceso);
            form.Unidades.setPosition(0);
            form.ui().processEvents();
            ctx.EtapaTraspaso = 9;
            fila->subir(ctx);
            form.Unidades.setPosition(form.Unidades.maximum());
            form.Procesos.setPosition(form.Procesos.position() + 1);
            form.ui().processEvents();
        }
        form.click(QStringLiteral("btDesconFTP"), QStringLiteral("btDesconectarTodo"));
        if (!ctx.imagenesPorEnviar && !form.cbTempo.checked() && !form.cbOmitirPreguntas.checked())
            mostrarCorrecto(ctx, mensajeImagenes(ctx.counters));
    } catch (const std::exception& e) {
        form.click(QStringLiteral("btDesconFTP"), QStringLiteral("btDesconectarTodo"));
        form.showError(QStringLiteral("Error"), claseImagenes(tipo).error + errorText(e));
    }
}

// The XML export comes after the commit: a failure costs the export, not the
// uploaded data, and is told like the pictures' (its box, a log line); false then.
bool exportarXmlDelTraspaso(Form& form) {
    try {
        exportarXml(form);
        return true;
    } catch (const std::exception& e) {
        const QString texto = errorText(e);
        QStringList lineas = form.mmErrLog.lines();
        lineas << logLine(QStringLiteral("Exportación XML: ") + texto);
        form.mmErrLog.setLines(lineas);
        if (dynamic_cast<const FtpError*>(&e))
            form.click(QStringLiteral("btDesconFTP"), QStringLiteral("btDesconectarTodo"));
        form.showError(QStringLiteral("Error"),
                       QStringLiteral("Se ha producido un error en la exportación XML.\r\r") + texto);
        return false;
    }
}

bool algunaImagen(const TransferCounters& c) {
    for (const ClaseImagenes& clase : clasesImagenes())
        if (c.*clase.contador != 0) return true;
    return false;
}

// The preview's end: nothing was sent, exported or saved; the list goes to the window
// (or, headless, to the counts and the CSV in the program folder).
void terminarVistaPrevia(TransferContext& ctx, VistaPrevia vista) {
    Form& form = ctx.form;
    vista.titulo = QStringLiteral("Vista previa del traspaso");
    form.Procesos.setPosition(form.Procesos.maximum());
    form.Unidades.setPosition(form.Unidades.maximum());
    form.lblProgArt.setText(QString());
    form.lblproceso.setText(QStringLiteral("Vista previa terminada: no se ha escrito nada en la tienda."));
    form.lblunidades.setText(QString());
    form.ui().showPreview(vista, form.programFile(kVistaPreviaCsv));
}

// Steps after the checks: the stages in one shop transaction, then the rest
// of a successful run. Any failure goes to the caller's handler. The staging
// tables are created before the transaction and dropped after it, so that no
// statement inside it commits on its own.
void traspasar(TransferContext& ctx, const QString& sender) {
    Form& form = ctx.form;
    StoreDb& store = form.store();
    const bool previa = sender == kVistaPrevia;
    // The customer block tells the ERP customers' accounts by their mark. A
    // preview writes nothing: on a shop still without the mark it leaves the
    // customers out and says so.
    const bool clientesSinMarca = previa && !pasosPendientesMarcaCuentas(store).isEmpty();
    const auto seRealiza = [&](const FilaEtapa& fila) {
        const bool alcance = fila.clientes ? clientes(sender) && !clientesSinMarca : catalogo(sender);
        return alcance && fila.ejecutar && fila.seleccionada(form);
    };
    // Only the staging tables of the stages that run: each create and drop
    // costs the shop a table file.
    std::vector<const StagingTable*> tablas;
    for (const FilaEtapa& fila : tablaEtapas())
        if (seRealiza(fila)) tablas.insert(tablas.end(), fila.tablas.begin(), fila.tablas.end());
    crearTablasDelTraspaso(store, tablas);
    if (clientes(sender) && !previa) asegurarMarcaCuentas(store);
    // A preview copies what the stages write before they start, inside the
    // same session, and compares after the merges.
    std::optional<CambiosTienda> cambios;
    if (previa) cambios.emplace(store);
    iniciarDescTransaccion(store);
    form.lblunidades.setText(QStringLiteral("Realizando proceso."));

    for (const FilaEtapa& fila : tablaEtapas()) {
        if (seRealiza(fila)) {
            fila.ejecutar(ctx);
            // A stage counts its steps against a maximum it guesses at its
            // start; done, its bar shows it whole.
            form.Unidades.setPosition(form.Unidades.maximum());
        }
    }
    if (previa) {
        VistaPrevia vista = cambios->leer();
        if (clientesSinMarca && activo(form.cbclientes)) vista.avisos << kAvisoVistaPreviaSinMarca;
        anularDescTransaccion(store);
        cambios.reset();
        borrarTablasDelTraspaso(store);
        // The pictures a run would send, from the upload's own comparison with the server's listing.
        ctx.imagenesPorEnviar = &vista;
        if (!form.SoloPreciosStock) subirImagenes(ctx);
        ctx.imagenesPorEnviar = nullptr;
        terminarVistaPrevia(ctx, std::move(vista));
        return;
    }
    if (store.inTransaction()) confirmarDescTransaccion(store);
    borrarTablasDelTraspaso(store);

    const bool respuestaImagenes = preguntarImagenes(ctx);
    if (!form.SoloPreciosStock && (form.cbTempo.checked() || form.cbTempo2.checked() || respuestaImagenes) &&
        catalogo(sender))
        subirImagenes(ctx);

    const bool xmlHecho = !form.cbXML.checked() || !exportarXml || exportarXmlDelTraspaso(form);

    form.Procesos.setPosition(form.Procesos.maximum());
    form.Unidades.setPosition(form.Unidades.maximum());
    form.lblProgArt.setText(QString());
    form.lblproceso.setText(QStringLiteral("Traspaso de procesos finalizado correctamente."));
    form.lblunidades.setText(QStringLiteral("Traspaso de subprocesos finalizado correctamente."));

    // A failed export keeps the "from" date where it was, as a failed run
    // does: the next "Según Fechas" run then takes this run's changes again
    // and ends with the export.
    if (xmlHecho) {
        form.FechaUltimoTraspaso = form.InicioTraspaso;
        GuardarFechaActualizacion(form);
    }
    // The shop is up to date; the log's own failure is told as such.
    if (const auto fallo = guardarRegistro(form))
        form.showError(QStringLiteral("Error"),
                       QStringLiteral("No se ha podido guardar el fichero de errores:\r") + *fallo);

    if (!form.cbTempo.checked() && !form.cbTempo2.checked() && form.cbOmitirPreguntas.checked()) {
        QString text = mensajeEstadisticas(ctx.counters) + QStringLiteral("\r\r");
        if (algunaImagen(ctx.counters)) text += mensajeImagenes(ctx.counters);
        mostrarCorrecto(ctx, text);
    }
}

void informarError(TransferContext& ctx, const std::exception& e, const NonTransactionalTables& sinTransacciones,
                   bool previa) {
    Form& form = ctx.form;
    form.TraspasoIncompleto = true;
    deshacerDescTransaccion(form.store());
    borrarTablasDelTraspaso(form.store());
    try {
        // The log file is the last real run's; a preview leaves it alone.
        if (!previa) saveErrorLog(form, kErrorLogFile);
    } catch (const Error&) {
        // The stage's own message below matters more than the log file.
    }
    form.lblProgArt.setText(QString());
    form.lblproceso.setText(QStringLiteral("Error producido en el traspaso de procesos."));
    form.lblunidades.setText(QStringLiteral("Error producido en el traspaso de subprocesos."));
    const QString text = mensajeErrorEtapa(ctx.EtapaTraspaso);
    // On MyISAM the stages before the failure stay in the shop.
    const QString aviso = ctx.EtapaTraspaso > 0 && !sinTransacciones.empty()
                              ? QStringLiteral("\r") + avisoFalloSinTransacciones(sinTransacciones)
                              : QString();
    if (ctx.EtapaTraspaso != 9) form.showError(QStringLiteral("Error"), text + errorText(e) + aviso);
}

QString mensajeVistaPreviaSinTransacciones(const NonTransactionalTables& t);

} // namespace

void PrepararProgreso(Form& form, const QString& sender) {
    form.Procesos.setPosition(0);
    form.Unidades.setPosition(0);
    if (form.SoloPreciosStock) {
        form.Procesos.setMaximum(1);
        form.Unidades.setMaximum(0);
        return;
    }
    int procesos = 0;
    if (catalogo(sender)) {
        const std::pair<const Control*, int> pesos[] = {
            {&form.cbFabricantes, 1}, {&form.cbFamilias, 2}, {&form.cbGamas, 1},       {&form.cbArticulos, 2},
            {&form.cbFormatos, 1},    {&form.cbImagenes, 1}, {&form.cbPropiedades, 1}, {&form.cbPropiedadesImgs, 1},
            {&form.cbArtProp, 1},     {&form.cbArtRelac, 1}, {&form.cbArtImg, 1},
        };
        for (const auto& [button, peso] : pesos)
            if (activo(*button)) procesos += peso;
        if (activo(form.cbFabricantes) && activo(form.cbImagenes)) procesos += 1; // the manufacturers' logos
    }
    if (clientes(sender) && activo(form.cbclientes)) procesos += 1;
    form.Procesos.setMaximum(procesos);
    form.Unidades.setMaximum(0);
}

std::optional<QString> comprobarSelecciones(const Form& form) {
    const std::pair<const QString*, const char*> requeridos[] = {
        {&form.IdIdioma, "Falta idioma"},
        {&form.IdAlmacen, "Falta almacén"},
        {&form.CodActividadInicial, "Falta actividad inicial"},
        {&form.CodActividadFinal, "Falta actividad final"},
        {&form.IdTarifa, "Falta tarifa"},
    };
    for (const auto& [campo, mensaje] : requeridos)
        if (campo->isEmpty()) return QString::fromUtf8(mensaje);
    // The activity codes go into the ERP selects as they stand.
    return comprobarCodigosActividad(form);
}

void btArtWebClick(Form& form, const QString& sender) {
    form.TraspasoIncompleto = true;
    if (ShopWriter::refusedHere(form)) return;
    form.click(QStringLiteral("btDesconectarTodo"));
    form.click(QStringLiteral("btConectarTodo"));
    form.FechaUltimoTraspaso = fechaDeLosSelectores(form);
    form.InicioTraspaso = form.clock().now();
    PrepararProgreso(form, sender);
    if (const auto falta = comprobarSelecciones(form)) {
        form.showMessage(*falta);
        return;
    }

    TransferContext ctx(form);
    NonTransactionalTables sinTransacciones;
    // One writer at a time per shop: a second run would empty and drop the
    // staging tables of the first, and an order download registering
    // customers would race the customer merge. Held until the failure
    // handler has rolled back.
    std::optional<ShopWriter> writer;
    bool tomada = false;
    try {
        writer.emplace(form, RunHistory::processName(sender));
        tomada = writer->taken();
        if (tomada) {
            // The error log holds this run's lines only.
            form.mmErrLog.setLines({});
            ctx.lineasRegistroPrevias = 0;
            sinTransacciones = tablasDeTiendaSinTransacciones(form.store());
            const NonTransactionalTables sinDeshacer =
                nonTransactionalTables(form.store(), tablasEscritasPorElTraspaso());
            if (sender == kVistaPrevia && !sinDeshacer.empty()) {
                form.refuse(mensajeVistaPreviaSinTransacciones(sinDeshacer));
                writer.reset();
                form.click(QStringLiteral("btDesconectarTodo"));
                return;
            }
            traspasar(ctx, sender);
            form.TraspasoIncompleto = false;
        }
    } catch (const std::exception& e) {
        informarError(ctx, e, sinTransacciones, sender == kVistaPrevia);
    }
    if (tomada) form.history().summary(resumenTraspaso(ctx.counters, form.mmErrLog.lines().size()));
    writer.reset();
    form.click(QStringLiteral("btDesconectarTodo"));
}

void btTraspasarTodoClick(Form& form) { form.click(kArtWeb, kTraspasarTodo); }

namespace {

QString mensajeVistaPreviaSinTransacciones(const NonTransactionalTables& t) {
    const QString nombres = t.tables.size() <= 6
                                ? QStringLiteral(" (") + t.tables.join(QStringLiteral(", ")) + QLatin1Char(')')
                                : QString();
    return QStringLiteral("La vista previa no es posible en esta tienda: tiene tablas ") +
           t.engines.join(QStringLiteral(", ")) + nombres +
           QStringLiteral(" que no deshacen cambios, y la vista previa prueba el traspaso y lo deshace. No se ha "
                          "escrito nada.\r\"Scripts OsC\" (en \"Utilidades\") puede pasar esas tablas a InnoDB; haga "
                          "antes una copia de seguridad de la base de datos.");
}

} // namespace

void btVistaPreviaClick(Form& form) {
    // A preview is no run: the state the timers and the next run read stays as it was.
    const bool incompleto = form.TraspasoIncompleto;
    const QStringList registro = form.mmErrLog.lines();
    btArtWebClick(form, kVistaPrevia);
    form.TraspasoIncompleto = incompleto;
    form.mmErrLog.setLines(registro);
}

void registerTransfer(Form& form) {
    for (const QString& button : {kArtWeb, kCliWeb})
        form.on(button, ControlEvent::Click, [&form](const QString& sender) { btArtWebClick(form, sender); });
    for (const QString& button : {QStringLiteral("btTraspasarTodo"), QStringLiteral("Label41")})
        form.on(button, ControlEvent::Click, [&form](const QString&) { btTraspasarTodoClick(form); });
    form.on(kVistaPrevia, ControlEvent::Click, [&form](const QString&) { btVistaPreviaClick(form); });
}

} // namespace brivon

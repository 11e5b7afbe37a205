#include "transfer/TransferRun.h"

#include "form/ErrorLog.h"
#include "catalogue/ProductChoices.h"
#include "form/Form.h"
#include "form/ShopWriter.h"
#include "staging/ErpFilters.h"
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

bool catalogo(const QString& sender) { return sender == kArtWeb || sender == kTraspasarTodo; }
bool clientes(const QString& sender) { return sender == kCliWeb || sender == kTraspasarTodo; }

// The "from" moment of the pickers: the date of one at the time of the other, to the second.
QDateTime fechaDeLosSelectores(const Form& form) {
    const QTime t = form.dtpHoraTraspaso.dateTime().time();
    return QDateTime(form.dtpFechaTraspaso.dateTime().date(), QTime(t.hour(), t.minute(), t.second()));
}

// A run that logged lines says so in its closing message, so that a cut
// value or a left-out record is not hidden behind "Correcto".
QString lineaRegistro(const TransferContext& ctx) {
    const qsizetype n = ctx.form.mmErrLog.lines().size() - ctx.lineasRegistroPrevias;
    if (n <= 0) return {};
    return n == 1 ? QStringLiteral("\r\rSe ha anotado 1 línea en ") + kErrorLogFile + QLatin1Char('.')
                  : QStringLiteral("\r\rSe han anotado %1 líneas en ").arg(n) + kErrorLogFile + QLatin1Char('.');
}

void mostrarCorrecto(TransferContext& ctx, const QString& text) {
    QString linea = lineaRegistro(ctx);
    if (text.endsWith(QLatin1String("\r\r"))) linea = linea.mid(2);  // the statistics end in a blank line already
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
            form.Procesos.setPosition(form.Procesos.position() + 1);
            form.ui().processEvents();
        }
        form.click(QStringLiteral("btDesconFTP"), QStringLiteral("btDesconectarTodo"));
        if (!form.cbTempo.checked() && !form.cbOmitirPreguntas.checked()) mostrarCorrecto(ctx, mensajeImagenes(ctx.counters));
    } catch (const std::exception& e) {
        form.click(QStringLiteral("btDesconFTP"), QStringLiteral("btDesconectarTodo"));
        form.showError(QStringLiteral("Error"), claseImagenes(tipo).error + errorText(e));
    }
}

// The XML export comes after the commit: a failure costs the export, not the
// uploaded data, and is told like the pictures' (its box, a log line).
void exportarXmlDelTraspaso(Form& form) {
    try {
        exportarXml(form);
    } catch (const std::exception& e) {
        const QString texto = errorText(e);
        QStringList lineas = form.mmErrLog.lines();
        lineas << logLine(QStringLiteral("Exportación XML: ") + texto);
        form.mmErrLog.setLines(lineas);
        if (dynamic_cast<const FtpError*>(&e)) form.click(QStringLiteral("btDesconFTP"), QStringLiteral("btDesconectarTodo"));
        form.showError(QStringLiteral("Error"), QStringLiteral("Se ha producido un error en la exportación XML.\r\r") + texto);
    }
}

bool algunaImagen(const TransferCounters& c) {
    for (const ClaseImagenes& clase : clasesImagenes())
        if (c.*clase.contador != 0) return true;
    return false;
}

// Steps after the checks: the stages in one shop transaction, then the rest
// of a successful run. Any failure goes to the caller's handler. The staging
// tables are created before the transaction and dropped after it, so that no
// statement inside it commits on its own.
void traspasar(TransferContext& ctx, const QString& sender) {
    Form& form = ctx.form;
    StoreDb& store = form.store();
    crearTablasDelTraspaso(store);
    iniciarDescTransaccion(store);
    form.lblunidades.setText(QStringLiteral("Realizando proceso."));

    for (const FilaEtapa& fila : tablaEtapas()) {
        const bool alcance = fila.clientes ? clientes(sender) : catalogo(sender);
        if (alcance && fila.ejecutar && fila.seleccionada(form)) fila.ejecutar(ctx);
    }
    if (store.inTransaction()) confirmarDescTransaccion(store);
    borrarTablasDelTraspaso(store);

    const bool respuestaImagenes = preguntarImagenes(ctx);
    if (!form.SoloPreciosStock && (form.cbTempo.checked() || form.cbTempo2.checked() || respuestaImagenes) &&
        catalogo(sender))
        subirImagenes(ctx);

    if (form.cbXML.checked() && exportarXml) exportarXmlDelTraspaso(form);

    form.Procesos.setPosition(form.Procesos.maximum());
    form.Unidades.setPosition(form.Unidades.maximum());
    form.lblProgArt.setText(QString());
    form.lblproceso.setText(QStringLiteral("Traspaso de procesos finalizado correctamente."));
    form.lblunidades.setText(QStringLiteral("Traspaso de subprocesos finalizado correctamente."));

    form.FechaUltimoTraspaso = form.InicioTraspaso;
    GuardarFechaActualizacion(form);
    try {
        saveErrorLog(form, kErrorLogFile);
    } catch (const FileError& e) {
        // The shop is up to date; the log's own failure is told as such.
        form.showError(QStringLiteral("Error"), QStringLiteral("No se ha podido guardar el fichero de errores:\r") + e.message());
    }

    if (!form.cbTempo.checked() && !form.cbTempo2.checked() && form.cbOmitirPreguntas.checked()) {
        QString text = mensajeEstadisticas(ctx.counters) + QStringLiteral("\r\r");
        if (algunaImagen(ctx.counters)) text += mensajeImagenes(ctx.counters);
        mostrarCorrecto(ctx, text);
    }
}

void informarError(TransferContext& ctx, const std::exception& e, const NonTransactionalTables& sinTransacciones) {
    Form& form = ctx.form;
    form.TraspasoIncompleto = true;
    deshacerDescTransaccion(form.store());
    borrarTablasDelTraspaso(form.store());
    try {
        saveErrorLog(form, kErrorLogFile);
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
            {&form.cbFabricantes, 1}, {&form.cbFamilias, 2},        {&form.cbGamas, 1},
            {&form.cbArticulos, 2},   {&form.cbFormatos, 1},        {&form.cbImagenes, 1},
            {&form.cbPropiedades, 1}, {&form.cbPropiedadesImgs, 1}, {&form.cbArtProp, 1},
            {&form.cbArtRelac, 1},    {&form.cbArtImg, 1},
        };
        for (const auto& [button, peso] : pesos)
            if (activo(*button)) procesos += peso;
        if (activo(form.cbFabricantes) && activo(form.cbImagenes)) procesos += 1;  // the manufacturers' logos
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
    try {
        writer.emplace(form, RunHistory::processName(sender));
        if (writer->taken()) {
            // The error log holds this run's lines only.
            form.mmErrLog.setLines({});
            ctx.lineasRegistroPrevias = 0;
            sinTransacciones = tablasDeTiendaSinTransacciones(form.store());
            traspasar(ctx, sender);
            form.TraspasoIncompleto = false;
        }
    } catch (const std::exception& e) {
        informarError(ctx, e, sinTransacciones);
    }
    writer.reset();
    form.click(QStringLiteral("btDesconectarTodo"));
}

void btTraspasarTodoClick(Form& form) { form.click(kArtWeb, kTraspasarTodo); }

void registerTransfer(Form& form) {
    for (const QString& button : {kArtWeb, kCliWeb})
        form.on(button, ControlEvent::Click, [&form](const QString& sender) { btArtWebClick(form, sender); });
    for (const char* button : {"btTraspasarTodo", "Label41"})
        form.on(button, ControlEvent::Click, [&form](const QString&) { btTraspasarTodoClick(form); });
}

} // namespace brivon

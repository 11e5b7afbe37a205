/*
 * Runs the download's shop and ERP statements through caches keyed by SQL text or procedure name,
 * and fits values for both sides. Each cached procedure gets alCambiar wired to avisar, so any
 * input that set changes is logged against pedidoActual. paraErp and paraTienda fit a text and
 * report what changed, while comoTienda fits without reporting. Shop column definitions are read
 * on the first fitting and kept for the whole run. Every statement and commit first passes through
 * punto.
 */
#include "orders/DownloadContext.h"

#include "staging/ShopColumns.h"
#include "staging/ValueFitting.h"
#include "clients/erp/ErpDb.h"
#include "form/Form.h"

namespace brivon {

Descarga::Descarga(Form& f) : form(f), store(f.store()), erp(f.erp()) {}
Descarga::~Descarga() = default;

StoreResult Descarga::consultaTienda(const QString& sql, Valores valores) {
    punto(QStringLiteral("tienda:") + sql);
    auto& st = tienda_[sql];
    if (!st) st = std::make_shared<StoreStatement>(store.prepare(sql));
    for (const auto& [name, value] : valores) st->bind(QString::fromUtf8(name), value);
    return st->query();
}

quint64 Descarga::ejecutarTienda(const QString& sql, Valores valores) {
    // A shop write on tables that cannot roll back stays whatever follows, so
    // the ERP work it rests on (a registered customer, an address, the order
    // itself) is committed first; the order's savepoint starts again after it.
    if (tiendaSinTransacciones && erpSinConfirmar && erp.inTransaction()) {
        confirmarErp();
        erp.execute(QStringLiteral("savepoint pedido"));
    }
    punto(QStringLiteral("tienda:") + sql);
    auto& st = tienda_[sql];
    if (!st) st = std::make_shared<StoreStatement>(store.prepare(sql));
    for (const auto& [name, value] : valores) st->bind(QString::fromUtf8(name), value);
    return st->execute();
}

ErpQuery& Descarga::consultaErp(const QString& sql, Valores valores) {
    punto(QStringLiteral("erp:") + sql);
    auto& q = erpConsultas_[sql];
    if (!q) q = std::make_shared<ErpQuery>(erp.query(sql));
    q->close();
    for (const auto& [name, value] : valores) {
        const QVariant fitted = value.typeId() == QMetaType::QString ? QVariant(textoParaErp(value.toString())) : value;
        q->bind(QString::fromUtf8(name), fitted);
    }
    return *q;
}

QVariant Descarga::valorErp(const QString& sql, Valores valores) {
    ErpQuery& q = consultaErp(sql, valores);
    q.open();
    QVariant result;
    if (q.next()) result = q.value(0);
    q.close();
    return result;
}

QList<QVariantList> Descarga::filasErp(const QString& sql, Valores valores) {
    ErpQuery& q = consultaErp(sql, valores);
    q.open();
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.columnCount(); ++i) row << q.value(i);
        rows << row;
    }
    q.close();
    return rows;
}

qint64 Descarga::ejecutarErp(const QString& sql, Valores valores) { return consultaErp(sql, valores).execute(); }

ProcedimientoErp& Descarga::cargarProcedimiento(const QString& name) {
    auto& p = procedimientos_[name];
    if (!p) {
        p = std::make_shared<ProcedimientoErp>(erp.procedure(name));
        // The callback captures this, and the procedure is kept in this object's procedimientos_.
        p->alCambiar = [this](const QString& campo, const QStringList& cambios) { avisar(campo, cambios); };
    }
    return *p;
}

ProcedimientoErp& Descarga::procedimiento(const QString& name) {
    ProcedimientoErp& p = cargarProcedimiento(name);
    // Clearing happens only here. The procedure is looked up without clearing so that earlier
    // inputs survive a width lookup.
    p.clear();
    punto(QStringLiteral("proc:") + name);
    return p;
}

qsizetype Descarga::anchoParametro(const QString& procedure, const QString& input) {
    // Reading a width does not clear the inputs already set on the procedure.
    return cargarProcedimiento(procedure).ancho(input);
}

void Descarga::avisar(const QString& campo, const QStringList& cambios) {
    // For example, order 123 with the changes "recortado a 40 caracteres" and a second change
    // gives "Pedido web 123: nombre recortado a 40 caracteres, ..." with the changes joined by
    // commas.
    const QString linea = QStringLiteral("Pedido web ") + QString::number(pedidoActual) + QStringLiteral(": ") + campo +
                          QLatin1Char(' ') + cambios.join(QStringLiteral(", "));
    // One value may go to two inputs (name and company name).
    if (!cambiosPedido.contains(linea)) cambiosPedido << linea;
}

QString Descarga::paraErp(const QString& texto, const QString& campo, qsizetype maxLength) {
    // A maxLength of -1 means no cut, and the character set is WIN1252.
    TextoErp t = ajustarTextoErp(texto, maxLength);
    if (!t.cambios.isEmpty()) avisar(campo, t.cambios);
    return t.texto;
}

namespace {

FittedValue ajustarTienda(std::optional<ShopColumns>& columnas, StoreDb& store, const QString& texto,
                          const QString& tabla, const QString& columna) {
    // Only the customers and address_book columns are read, once per Descarga, and later calls
    // reuse them.
    if (!columnas) columnas = readShopColumns(store, {QStringLiteral("customers"), QStringLiteral("address_book")});
    const auto it = columnas->constFind(tabla + u'.' + columna);
    // A column outside the catalogue gets the text back unchanged, with no change reported.
    if (it == columnas->constEnd()) return {texto, {}, {}};
    return fitValue(texto, *it, QueEs::Valor);
}

} // namespace

QString Descarga::paraTienda(const QString& texto, const QString& tabla, const QString& columna) {
    const FittedValue v = ajustarTienda(columnasTienda_, store, texto, tabla, columna);
    if (!v.changes.isEmpty()) avisar(columna, v.changes);
    return v.value.toString();
}

QString Descarga::comoTienda(const QString& texto, const QString& tabla, const QString& columna) {
    // Same fitting as paraTienda, but nothing reaches cambiosPedido because the value is only
    // compared.
    return ajustarTienda(columnasTienda_, store, texto, tabla, columna).value.toString();
}

void Descarga::confirmarErp() {
    punto(QStringLiteral("commit:erp"));
    erp.commit();
    // With the flag cleared, the next shop write does not commit the ERP again.
    erpSinConfirmar = false;
}

void Descarga::confirmarTienda() {
    punto(QStringLiteral("commit:tienda"));
    store.commit();
}

// The shop gets year-first text, while the ERP procedures take day/month/year.
QString Descarga::ahoraTienda() const { return form.clock().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

QString Descarga::ahoraErp() const { return form.clock().now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")); }

} // namespace brivon

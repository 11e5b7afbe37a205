/*
 * Runs the download's statements on the shop and the ERP through caches keyed by SQL text or
 * procedure name. Each statement is prepared once and rebound for every order. Every statement,
 * procedure call and commit first passes through punto, which flags ERP writes and calls the test
 * hook. ERP text parameters are fitted by textoParaErp before they are bound.
 */
#include "orders/Descarga.h"

#include "clients/erp/ErpDb.h"
#include "form/Form.h"

namespace brivon {

Descarga::Descarga(Form& f) : form(f), store(f.store()), erp(f.erp()) {}
Descarga::~Descarga() = default;

StoreResult Descarga::consultaTienda(const QString& sql, Valores valores) {
    punto(QStringLiteral("tienda:") + sql);
    auto& st = tienda_[sql];
    // The reference into tienda_ keeps the cached pointer, so preparing happens only when the
    // entry is new.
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
        // The savepoint is recreated after the commit so that the order's remaining ERP work can
        // still be rolled back to this point.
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
    // Closing first lets a cached query that was left open, or part-way through its rows, be
    // rebound and reused.
    q->close();
    for (const auto& [name, value] : valores) {
        // Only string values are fitted; every other type is bound unchanged.
        const QVariant fitted = value.typeId() == QMetaType::QString ? QVariant(textoParaErp(value.toString())) : value;
        q->bind(QString::fromUtf8(name), fitted);
    }
    return *q;
}

QVariant Descarga::valorErp(const QString& sql, Valores valores) {
    ErpQuery& q = consultaErp(sql, valores);
    q.open();
    QVariant result;
    // Only the first row is read. An empty result leaves an invalid QVariant.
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

ProcedimientoErp& Descarga::procedimiento(const QString& name) {
    auto& p = procedimientos_[name];
    if (!p) p = std::make_shared<ProcedimientoErp>(erp.procedure(name));
    // Inputs from the previous call are cleared so that none carries over to the next order.
    p->clear();
    punto(QStringLiteral("proc:") + name);
    return *p;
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

QString Descarga::ahoraTienda() const {
    return form.clock().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString Descarga::ahoraErp() const { return form.clock().now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")); }

} // namespace brivon

#include "staging/StageRunner.h"

#include "form/Form.h"
#include "staging/ShopColumns.h"
#include "staging/SqlOrder.h"
#include "staging/ShopFieldNames.h"
#include "staging/StagingBatch.h"
#include "staging/ValueFitting.h"
#include "clients/erp/ErpDb.h"
#include "clients/store/StoreDb.h"
#include "util/Errors.h"

namespace brivon {

namespace {

const QString kFallado = QStringLiteral(" ha fallado");

// The select without its final top-level "order by": the order does not
// change the count, and sorting every row only to count them costs as much
// as the select itself.
QString sinOrdenFinal(const QString& sql) {
    const qsizetype orden = posicionOrdenFinal(sql);
    return orden < 0 ? sql : sql.left(orden);
}

// The number of rows the select returns, counted by the server without
// holding them. A failure (a lost connection) is the stage's, as any other.
int contarFilas(Form& form, const QString& sql) {
    ErpQuery count =
        form.erp().query(QStringLiteral("select count(*) from (") + sinOrdenFinal(sql) + QStringLiteral(") t"));
    count.open();
    const int total = count.next() ? count.value(0).toInt() : 0;
    count.close();
    return total;
}

QString tablaDe(const QString& destino) { return destino.section(QLatin1Char('.'), 0, 0); }

// How one parameter is fitted: its staging column, then each shop column it ends in.
struct Ajuste {
    struct Columna {
        QString nombre; // as the log names the column
        ShopColumn columna;
    };
    std::vector<Columna> columnas;
    QueEs que = QueEs::Valor;
    QString siNoCabe;
};

// Whether the text is longer than one of the text columns it passes through.
bool noCabe(const QVariant& valor, const std::vector<Ajuste::Columna>& columnas) {
    if (valor.typeId() != QMetaType::QString) return false;
    const qsizetype largo = valor.toString().size();
    for (const Ajuste::Columna& c : columnas)
        if (c.columna.kind == ShopColumn::Kind::Text && c.columna.maxChars > 0 && largo > c.columna.maxChars)
            return true;
    return false;
}

std::vector<Ajuste> planDeAjuste(StoreDb& store, const StagingBatch& lote, const StagingLoad& carga) {
    QStringList tablas{lote.table()};
    for (const DestinoStaging& d : carga.destinos)
        if (!d.destino.isEmpty()) tablas << tablaDe(d.destino);
    tablas.removeDuplicates();
    const ShopColumns columnas = readShopColumns(store, tablas);

    std::vector<Ajuste> plan;
    for (const QString& parametro : lote.parameters()) {
        Ajuste a;
        const QString columna = lote.columnOf(parametro);
        if (!columna.isEmpty())
            a.columnas.push_back({columna, columnas.value(lote.table().toLower() + QLatin1Char('.') + columna)});
        for (const DestinoStaging& d : carga.destinos) {
            if (columna.isEmpty() || d.columna.compare(columna, Qt::CaseInsensitive) != 0) continue;
            a.que = std::max(a.que, d.que);
            if (!d.siNoCabe.isEmpty()) a.siNoCabe = d.siNoCabe;
            const auto it = columnas.constFind(d.destino.toLower());
            if (it != columnas.constEnd()) a.columnas.push_back({campoTienda(d.destino), *it});
        }
        plan.push_back(a);
    }
    return plan;
}

// Fits every value of the row; returns the reason to leave it out, if any,
// and adds the changes made to cambios.
QString ajustarFila(StagingRow& fila, const std::vector<Ajuste>& plan, QStringList& cambios) {
    QList<QVariant>& valores = fila.values();
    for (size_t i = 0; i < plan.size(); ++i) {
        QVariant valor = valores[qsizetype(i)];
        if (plan[i].que == QueEs::Clave && valor.isNull()) {
            const QString nombre =
                plan[i].columnas.empty() ? fila.names().value(qsizetype(i)) : plan[i].columnas.back().nombre;
            return nombre + QStringLiteral(" le falta el valor");
        }
        if (!plan[i].siNoCabe.isEmpty() && noCabe(valor, plan[i].columnas)) {
            cambios << plan[i].columnas.back().nombre + QStringLiteral(" no admite \"") + valor.toString() +
                           QStringLiteral("\" por largo: se usa ") + plan[i].siNoCabe +
                           QStringLiteral(" (\"Scripts OsC\" ensancha la columna)");
            valor = plan[i].siNoCabe;
        }
        // One line per changed value: the shop column it ends in and every change made.
        QStringList hechos;
        QString recorte;
        for (const Ajuste::Columna& c : plan[i].columnas) {
            const FittedValue v = fitValue(valor, c.columna, plan[i].que);
            // Named by the shop column the value was meant for.
            if (!v.refusal.isEmpty()) return plan[i].columnas.back().nombre + QLatin1Char(' ') + v.refusal;
            for (const QString& cambio : v.changes) {
                if (cambio.startsWith(QLatin1String("recortado"))) recorte = cambio;
                else if (!hechos.contains(cambio)) hechos << cambio;
            }
            valor = v.value;
        }
        if (!recorte.isEmpty()) hechos << recorte;
        if (!hechos.isEmpty())
            cambios << plan[i].columnas.back().nombre + QLatin1Char(' ') + hechos.join(QStringLiteral(", "));
        valores[qsizetype(i)] = valor;
    }
    return {};
}

QString registroPorDefecto(const QString& fallo) {
    QString text = fallo.endsWith(kFallado) ? fallo.left(fallo.size() - kFallado.size()) : fallo;
    return text.trimmed();
}

} // namespace

void crearStaging(Form& form, const StagingTable& tabla) {
    StoreDb& store = form.store();
    if (!store.inTransaction()) {
        store.exec(tabla.drop());
        store.exec(tabla.createWithIndices());
    }
    store.exec(tabla.empty());
}

void cargarStaging(Form& form, ErpQuery& cursor, const StagingLoad& carga) {
    StoreDb& store = form.store();
    StagingBatch lote(store, carga.insert, [&form](const QString& fallo, const QString& textoTienda) {
        form.mmErrLog.addLine(fallo + QStringLiteral(": ") + textoTienda);
        form.showMessage(fallo);
    });
    const std::vector<Ajuste> plan = planDeAjuste(store, lote, carga);
    StagingRow fila(lote.parameters());

    const bool progreso = !carga.prefijoProgreso.isEmpty();
    QString total;
    if (progreso) total = QString::number(carga.total ? carga.total(form) : contarFilas(form, cursor.sql()));
    // The record bound so far is checked, fitted and queued for the shop.
    bool pendiente = false;
    auto enviar = [&] {
        pendiente = false;
        if (carga.completar) carga.completar(fila);
        const QString sinValor = fila.unbound();
        if (!sinValor.isEmpty()) throw Error(QStringLiteral("El parámetro :%1 no tiene valor.").arg(sinValor));
        const QString fallo = carga.fallo(cursor);
        QStringList cambios;
        QString rechazo = ajustarFila(fila, plan, cambios);
        if (rechazo.isEmpty() && carga.rechazo) rechazo = carga.rechazo(fila);
        if (!rechazo.isEmpty() || !cambios.isEmpty()) {
            const QString registro = carga.registro ? carga.registro(cursor) : registroPorDefecto(fallo);
            if (!rechazo.isEmpty()) {
                form.mmErrLog.addLine(registro + QStringLiteral(": no se ha enviado, ") + rechazo);
                form.showMessage(fallo);
                if (carga.alDejarFuera) carga.alDejarFuera(cursor);
                return;
            }
            for (const QString& c : cambios) form.mmErrLog.addLine(registro + QStringLiteral(": ") + c);
        }
        lote.add(fila.values(), fallo);
    };

    int recordNumber = 0;
    int registros = 0; // records begun, when one gathers several rows
    while (cursor.next()) {
        ++recordNumber;
        if (carga.incluir && !carga.incluir(cursor)) continue;
        bool nuevo = !pendiente;
        if (pendiente && !carga.mismoRegistro(cursor)) {
            enviar();
            nuevo = true;
        }
        if (!pendiente) fila.clear();
        carga.bind(cursor, fila, recordNumber);
        pendiente = true;
        if (!carga.mismoRegistro) enviar();
        // The label counts rows, or records where one gathers several rows.
        if (nuevo) ++registros;
        const int cuenta = carga.mismoRegistro ? registros : recordNumber;
        if (progreso && (nuevo || !carga.mismoRegistro) && cuenta % 100 == 0) {
            form.lblProgArt.setText(carga.prefijoProgreso + QString::number(cuenta) + QStringLiteral(" de ") + total);
            form.ui().processEvents();
        }
    }
    if (pendiente) enviar();
    lote.flush();
    if (progreso) form.lblProgArt.setText(QString());
}

void ejecutarStaging(Form& form, const StagingStep& paso) {
    const QString sql = paso.consulta(form);
    form.SentenciaSQL = sql; // shown by --print SentenciaSQL; nothing reads it back
    ErpQuery cursor = form.erp().query(sql);
    cursor.open();
    paso.crear(form);
    cargarStaging(form, cursor, paso.carga);
    cursor.close();
}

qint32 ejecutarMerge(Form& form, const QString& sql) { return static_cast<qint32>(form.store().exec(sql)); }

void borrarStaging(Form& form, std::initializer_list<const StagingTable*> tablas) {
    if (form.store().inTransaction()) return;
    for (const StagingTable* tabla : tablas) form.store().exec(tabla->drop());
}

} // namespace brivon

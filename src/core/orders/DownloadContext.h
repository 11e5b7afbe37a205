#pragma once
// What one order download run shares between its steps: the form, the two
// connections, the counters, the per-order error lines, values read once per
// run, and the statements, each prepared once and run for every order.
#include "staging/ShopColumns.h"
#include "clients/erp/ErpQuery.h"
#include "clients/store/StoreDb.h"
#include "orders/ErpFit.h"
#include "orders/OrderAmounts.h"

#include <QHash>
#include <functional>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace brivon {

class Form;
class ErpDb;

using Valores = std::initializer_list<std::pair<const char*, QVariant>>;

class Descarga {
public:
    explicit Descarga(Form& form);
    ~Descarga();
    Descarga(const Descarga&) = delete;
    Descarga& operator=(const Descarga&) = delete;

    Form& form;
    StoreDb& store;
    ErpDb& erp;

    // The shop tables the download writes keep no transactions (MyISAM):
    // every shop write is then preceded by an ERP commit.
    bool tiendaSinTransacciones = false;
    // The ERP has been written since its last commit.
    bool erpSinConfirmar = false;

    int PedidosNuevos = 0;
    int PedidosActualizados = 0;
    // One line per web order that could not be downloaded in this run.
    QStringList fallos;
    // The run's log: the failures and every value changed on its way.
    QStringList registro;

    // The web order being downloaded, and the changes made to its values so
    // far; they reach the log when the order is entered.
    qint64 pedidoActual = 0;
    QStringList cambiosPedido;
    // The changes of the batch's entered orders, logged once it is committed.
    QStringList cambiosLote;
    // "Pedido web N: <campo> <cambios>" for the current order.
    void avisar(const QString& campo, const QStringList& cambios);
    // A text for the ERP, fitted by the one rule, its changes reported.
    QString paraErp(const QString& texto, const QString& campo, qsizetype maxLength = -1);
    // A text for a shop column, fitted by the catalogue's rule, its changes reported.
    QString paraTienda(const QString& texto, const QString& tabla, const QString& columna);
    // The same fitting for a value compared with a shop column: what the shop
    // stored of the same text (a latin1 column of a shop whose order tables
    // are utf8mb4 would otherwise refuse the comparison).
    QString comoTienda(const QString& texto, const QString& tabla, const QString& columna);

    // Shop statements with :name parameters, prepared on first use.
    StoreResult consultaTienda(const QString& sql, Valores valores = {});
    quint64 ejecutarTienda(const QString& sql, Valores valores = {});

    // ERP statements with :name parameters, prepared on first use. The first
    // column of the first row, or null when there is no row.
    QVariant valorErp(const QString& sql, Valores valores = {});
    // Every row of a select, as lists of column values.
    QList<QVariantList> filasErp(const QString& sql, Valores valores = {});
    qint64 ejecutarErp(const QString& sql, Valores valores = {});
    // A stored procedure about to be called, with its inputs read once per run.
    ProcedimientoErp& procedimiento(const QString& name);
    // The declared width of a text input of a procedure; -1 for other inputs.
    qsizetype anchoParametro(const QString& procedure, const QString& input);

    // "now" as the shop's literal text and as the ERP procedures take it.
    QString ahoraTienda() const;
    QString ahoraErp() const;

    // Called before every statement and commit of the run with "tienda:" or
    // "erp:" and the SQL text, "proc:" and the procedure's name, or
    // "commit:erp" / "commit:tienda"; fault-injection tests fail the run there.
    static inline std::function<void(Descarga&, const QString&)> antesDe;
    // Orders are committed in batches of this many, or after this long.
    static inline int pedidosPorLote = 50;
    static inline int msPorLote = 2000;
    void punto(const QString& que) {
        if (que.startsWith(QLatin1String("proc:")) ||
            (que.startsWith(QLatin1String("erp:")) &&
             !que.startsWith(QLatin1String("erp:select"), Qt::CaseInsensitive)))
            erpSinConfirmar = true;
        if (antesDe) antesDe(*this, que);
    }
    void confirmarErp();
    void confirmarTienda();

    // Values read once per run.
    QHash<QString, QVariant> formasPago;
    QVariant cartera;
    bool carteraLeida = false;
    QString ultimoCodigoCliente;
    bool ultimoCodigoLeido = false;
    QHash<qint64, bool> articulos;          // article id -> the ERP has it
    std::optional<qint64> anchoValorPedido; // width of orders_products_attributes.products_options_values

private:
    ProcedimientoErp& cargarProcedimiento(const QString& name);
    std::optional<ShopColumns> columnasTienda_;
    ErpQuery& consultaErp(const QString& sql, Valores valores);

    QHash<QString, std::shared_ptr<StoreStatement>> tienda_;
    QHash<QString, std::shared_ptr<ErpQuery>> erpConsultas_;
    QHash<QString, std::shared_ptr<ProcedimientoErp>> procedimientos_;
};

} // namespace brivon

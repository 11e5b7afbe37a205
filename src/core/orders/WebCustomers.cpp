#include "orders/WebCustomers.h"
#include "staging/CustomerReferences.h"

#include "staging/AccountMark.h"
#include "staging/AddressIds.h"
#include "form/Form.h"
#include "orders/CustomerCode.h"
#include "orders/DownloadContext.h"
#include "orders/WebOrders.h"
#include "util/Errors.h"

#include <QDateTime>

namespace brivon {

namespace {

constexpr qsizetype kUsuarioWeb = 35;

QString emailDe(const PedidoWeb& p) { return p.texto(QStringLiteral("customers_email_address")); }

// The account now holding the ERP customer's id is that customer's: the
// customer upload updates it and never moves it aside (AccountMark.h). A
// shop without the mark gets it at the next customer upload, which then
// counts every account below the shop's own numbering as an ERP customer's.
void marcarCuentaDelCliente(Descarga& d, qint64 id) {
    if (!tieneMarcaCuentas(d.store)) return;
    d.ejecutarTienda(
        QStringLiteral("update customers set %1 = 1 where customers_id = :id").arg(QLatin1String(kMarcaCuenta)),
        {{"id", id}});
}

bool cuentaMarcada(Descarga& d, qint64 id) {
    if (!tieneMarcaCuentas(d.store)) return false;
    const StoreResult r = d.consultaTienda(
        QStringLiteral("select %1 from customers where customers_id = :id").arg(QLatin1String(kMarcaCuenta)),
        {{"id", id}});
    return !r.isEmpty() && r.value(0, 0).toInt() == 1;
}

// The ERP customer of the order's customer, by web user or tax number.
struct Busqueda {
    bool claveVacia = false; // the order has no e-mail, or no tax number
    std::optional<qint64> id;
};

Busqueda buscarClienteErp(Descarga& d, const PedidoWeb& p) {
    Busqueda b;
    QVariant id;
    if (d.form.rbEnlaceEmail.checked()) {
        if (emailDe(p).trimmed().isEmpty()) {
            b.claveVacia = true;
            return b;
        }
        // Both sides upper-cased: web users registered from the shop are kept
        // in lower case, those of ERP customers as the ERP has them.
        id = d.valorErp(
            QStringLiteral("select idclientes from clientes where upper(nombre_usuario_web) = upper(:usuario)"),
            {{"usuario", textoParaErp(emailDe(p), kUsuarioWeb)}});
    } else {
        const QString nif = p.texto(QStringLiteral("customers_nif")).trimmed();
        if (nif.isEmpty()) {
            b.claveVacia = true;
            return b;
        }
        id = d.valorErp(QStringLiteral("select idclientes from clientes where nif = :nif"),
                        {{"nif", textoParaErp(nif, 20)}});
    }
    if (!id.isNull()) b.id = id.toLongLong();
    return b;
}

bool clienteErpExiste(Descarga& d, qint64 id) {
    return !d.valorErp(QStringLiteral("select idclientes from clientes where idclientes = :id"), {{"id", id}}).isNull();
}

bool clienteTiendaExiste(Descarga& d, qint64 id) {
    return !d.consultaTienda(QStringLiteral("select customers_id from customers where customers_id = :id"),
                             {{"id", id}})
                .isEmpty();
}

// A shop customer that holds the id the order's customer must take moves to
// a new id first.
void apartarClienteTienda(Descarga& d, qint64 id, qint64 cliente, const PedidoWeb& p) {
    if (id == cliente || !clienteTiendaExiste(d, id)) return;
    const StoreResult max = d.consultaTienda(QStringLiteral("select max(customers_id) from customers"));
    const qint64 nuevo = max.value(0, 0).toLongLong() + 1;
    RenumerarClienteWeb(d, nuevo, id, p, std::nullopt);
}

QString siguienteCodigoCliente(Descarga& d) {
    if (!d.ultimoCodigoLeido) {
        // Numeric codes compare by value; other codes in the ERP's order.
        QVariant ultimo = d.valorErp(QStringLiteral(
            "select first 1 codigo from clientes where codigo similar to '[0-9]+' "
            "order by char_length(trim(leading '0' from codigo)) desc, trim(leading '0' from codigo) desc"));
        if (ultimo.isNull())
            ultimo = d.valorErp(QStringLiteral("select first 1 codigo from clientes order by codigo desc"));
        d.ultimoCodigoCliente = ultimo.toString().trimmed();
        d.ultimoCodigoLeido = true;
    }
    QString codigo = SiguienteCodigo(d.ultimoCodigoCliente);
    // Never a code that exists already, whatever the order of the codes.
    while (!codigo.isEmpty() &&
           !d.valorErp(QStringLiteral("select idclientes from clientes where codigo = :codigo"), {{"codigo", codigo}})
                .isNull())
        codigo = SiguienteCodigo(codigo);
    d.ultimoCodigoCliente = codigo;
    return codigo;
}

QVariant carteraSinCache(Descarga& d) {
    QVariant cartera = d.valorErp(QStringLiteral("select cartera from formaspago where idformaspago = :forma"),
                                  {{"forma", d.form.IdFormaPago}});
    if (!cartera.isNull()) return cartera;
    return d.valorErp(QStringLiteral("select idcarteras from carteras order by idcarteras"));
}

// The same for every customer of the run: read once.
QVariant carteraDeFormaPago(Descarga& d) {
    if (d.carteraLeida) return d.cartera;
    d.cartera = carteraSinCache(d);
    d.carteraLeida = true;
    return d.cartera;
}

QVariant textoONulo(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// The person name of a registered customer: the order's name, or the shop's
// "last name, first name".
QString personaDe(Descarga& d, const PedidoWeb& p) {
    QString persona = p.texto(QStringLiteral("customers_name"));
    if (d.form.rbApellidosNombre.checked()) {
        const StoreResult n = d.consultaTienda(
            QStringLiteral("select customers_firstname, customers_lastname from customers where customers_id = :id"),
            {{"id", p.cliente()}});
        if (!n.isEmpty()) persona = n.value(0, 1).toString() + QStringLiteral(", ") + n.value(0, 0).toString();
    }
    return persona;
}

// The registered name: the company's for a company, else the person's.
QString razonDe(const PedidoWeb& p, const QString& persona) {
    return esEmpresa(p.texto(QStringLiteral("customers_nif"))) ? p.texto(QStringLiteral("customers_company")) : persona;
}

QString campoRazon(const PedidoWeb& p) {
    return esEmpresa(p.texto(QStringLiteral("customers_nif"))) ? QStringLiteral("customers_company")
                                                               : QStringLiteral("customers_name");
}

// Whether the ERP customer was registered from this order: it holds what a
// registration from it writes and was registered after the order was placed.
// Then an earlier run, cut short before its shop commit, registered it, and
// the shop takes the names a registration gives.
bool registradoDesde(Descarga& d, qint64 erp, const PedidoWeb& p, const QString& persona) {
    const QList<QVariantList> filas =
        d.filasErp(QStringLiteral("select nombre, nombre_usuario_web, fechaalta from clientes where idclientes = :id"),
                   {{"id", erp}});
    if (filas.isEmpty()) return false;
    const QDateTime registrado = filas.first().value(2).toDateTime();
    const QDateTime compra = p.valor(QStringLiteral("date_purchased")).toDateTime();
    if (!registrado.isValid() || !compra.isValid() || registrado < compra) return false;
    const QString alta = QStringLiteral("PRALTACLIENTEWEB");
    const QString nombre = textoParaErp(razonDe(p, persona), d.anchoParametro(alta, QStringLiteral("AUXNOMBRE")));
    const QString usuario = textoParaErp(emailDe(p).left(kUsuarioWeb).toLower(),
                                         d.anchoParametro(alta, QStringLiteral("AUXNOMBRE_USUARIO_WEB")));
    auto igual = [](const QVariant& v, const QString& t) {
        QString a = v.toString();
        while (a.endsWith(u' ')) a.chop(1);
        QString b = t;
        while (b.endsWith(u' ')) b.chop(1);
        return !v.isNull() && a == b;
    };
    return igual(filas.first().value(0), nombre) && igual(filas.first().value(1), usuario);
}

// Registers the order's customer in the ERP; returns its new id and the
// person name the shop takes.
std::pair<qint64, QString> AltaClienteBrivon(Descarga& d, const PedidoWeb& p) {
    Form& f = d.form;
    const QString codigo = siguienteCodigoCliente(d);
    const QString nif = p.texto(QStringLiteral("customers_nif"));
    const QString persona = personaDe(d, p);
    const QString razon = razonDe(p, persona);
    const QString email = emailDe(p);
    const QString correo = QStringLiteral("customers_email_address");

    ProcedimientoErp& alta = d.procedimiento(QStringLiteral("PRALTACLIENTEWEB"));
    alta.set(QStringLiteral("AUXCODIGO"), codigo);
    alta.set(QStringLiteral("AUXNOMBRE"), razon, campoRazon(p));
    alta.set(QStringLiteral("AUXRAZONSOCIAL"), razon, campoRazon(p));
    for (const auto& [parametro, columna] : {std::pair{"AUXDIRECCION", "customers_street_address"},
                                             {"AUXLOCALIDAD", "customers_city"},
                                             {"AUXCODIGOPOSTAL", "customers_postcode"},
                                             {"AUXPROVINCIA", "customers_state"},
                                             {"AUXPAIS", "customers_country"},
                                             {"AUXTELEFONO1", "customers_telephone"}})
        alta.set(QString::fromLatin1(parametro), p.texto(QString::fromLatin1(columna)), QString::fromLatin1(columna));
    alta.set(QStringLiteral("AUXNOMBRE_USUARIO_WEB"), email.left(kUsuarioWeb).toLower(), correo);
    alta.set(QStringLiteral("AUXEMAIL1"), email.toLower(), correo);
    alta.set(QStringLiteral("AUXNIF"), nif, QStringLiteral("customers_nif"));
    alta.set(QStringLiteral("AUXTIPOCLIENTE"), textoONulo(f.IdTipoClienteFact));
    alta.set(QStringLiteral("AUXGRUPOEMPRESAS"), textoONulo(f.GrupoEmpresas));
    alta.set(QStringLiteral("AUXMONEDA"), textoONulo(f.MonedaBase));
    alta.set(QStringLiteral("AUXREGIMENIVA"), f.IdRegimenIVA);
    alta.set(QStringLiteral("AUXTARIFA"), f.IdTarifaCliente);
    alta.set(QStringLiteral("AUXFORMAPAGO"), f.IdFormaPago);
    alta.set(QStringLiteral("AUXAGENTEVENTA"), textoONulo(f.IdAgenteCliente));
    alta.set(QStringLiteral("AUXCARTERA"), carteraDeFormaPago(d));
    alta.set(QStringLiteral("AUXFECHAALTACLIENTE"), d.ahoraErp());
    for (const char* uno : {"AUXALBARANVALORADO", "AUXFACTURAAGRUPADA", "AUXACCESO_WEB", "AUXAUTORIZACION_EMAIL"})
        alta.set(QString::fromLatin1(uno), 1);
    for (const char* cero : {"AUXMINIMOAFACTURAR",
                             "AUXRIESGOCONCEDIDO",
                             "AUXPENDIENTEFACTURAR",
                             "AUXNUESTRAREFERENCIA",
                             "AUXANTICIPOSPENDIENTES",
                             "AUXNIF_EXTRANJERO",
                             "AUXBLOQUEADO_SN",
                             "AUXFACTURAACUMULADA",
                             "AUXFACTURAPORALBARAN",
                             "AUXTRANSPORTEINCLUIDO",
                             "AUXCLIENTEFUTURO",
                             "AUXCOPIASFACTURA",
                             "AUXCLIENTEX",
                             "AUXTERCERO_TITULARSN",
                             "AUXFACTURACION_DIRECCION_ENVIO",
                             "AUXEFACTURA_EMAILSN",
                             "AUXEFACTURA_TIPOENTIDAD",
                             "AUXAPLICARDTOSOBREIVA",
                             "AUXAPLICARFINCSOBREIVA",
                             "AUXPRECIOSIVAINCLUIDOSN"})
        alta.set(QString::fromLatin1(cero), 0);
    for (const char* ceroReal :
         {"AUXDESCUENTO1", "AUXDESCUENTO2", "AUXCOMISION", "AUXDTOTOTALPIEFACTURA", "AUXTERCERO_SALARIOMENSUAL"})
        alta.set(QString::fromLatin1(ceroReal), 0.0);
    alta.execute();
    const QVariant id = alta.output(QStringLiteral("AUXIDCLIENTES"));
    if (id.isNull()) throw ErpError(QStringLiteral("PRALTACLIENTEWEB no ha devuelto el cliente."));
    return {id.toLongLong(), persona};
}

} // namespace

bool esEmpresa(const QString& nif) {
    if (nif.isEmpty()) return false;
    const QChar first = nif.front().toUpper();
    if (first < u'A' || first > u'Z') return false;
    bool ok = false;
    nif.mid(1).toInt(&ok);
    return ok;
}

void RenumerarClienteWeb(Descarga& d, qint64 nuevo, qint64 viejo, const PedidoWeb& p,
                         const std::optional<QString>& nombre) {
    for (const ReferenciaCliente& c : kReferenciasCliente) {
        const QString tabla = QString::fromLatin1(c.tabla);
        if (tabla == QLatin1String("customers_points_pending") && !d.form.cbModMulTar2.checked()) continue;
        const QString columna = QString::fromLatin1(c.columna);
        d.ejecutarTienda(QStringLiteral("update ") + tabla + QStringLiteral(" set ") + columna +
                             QStringLiteral(" = :nuevo where ") + columna + QStringLiteral(" = :viejo"),
                         {{"nuevo", nuevo}, {"viejo", viejo}});
    }
    if (nombre) {
        const QString primero =
            d.form.rbNombreApellidos.checked() ? p.texto(QStringLiteral("customers_name")) : *nombre;
        d.ejecutarTienda(
            QStringLiteral("update customers set customers_firstname = :nombre where customers_id = :id"),
            {{"nombre", d.paraTienda(primero, QStringLiteral("customers"), QStringLiteral("customers_firstname"))},
             {"id", nuevo}});
        d.ejecutarTienda(QStringLiteral("update customers set customers_lastname = '' where customers_id = :id"),
                         {{"id", nuevo}});
    }
    const qint64 principal = IdDireccionPrincipal(QString::number(nuevo));
    const QString donde = QStringLiteral(
        " where address_book_id = (select customers_default_address_id from customers where customers_id= :cliente)");
    if (nombre)
        d.ejecutarTienda(
            QStringLiteral("update address_book set address_book_id = :principal, entry_firstname = :nombre, "
                           "entry_lastname = \"\"") +
                donde,
            {{"principal", principal},
             {"nombre", d.paraTienda(*nombre, QStringLiteral("address_book"), QStringLiteral("entry_firstname"))},
             {"cliente", nuevo}});
    else
        d.ejecutarTienda(QStringLiteral("update address_book set address_book_id = :principal") + donde,
                         {{"principal", principal}, {"cliente", nuevo}});
    d.ejecutarTienda(
        QStringLiteral("update customers set customers_default_address_id = :principal where customers_id = :cliente"),
        {{"principal", principal}, {"cliente", nuevo}});
}

std::optional<qint64> ClienteErpEnlazado(Descarga& d, const PedidoWeb& p) {
    const Busqueda b = buscarClienteErp(d, p);
    if (b.claveVacia && clienteErpExiste(d, p.cliente())) return p.cliente();
    return b.id;
}

qint64 PasoCliente(Descarga& d, const PedidoWeb& p, bool completando) {
    const qint64 tienda = p.cliente();
    // An account the program created or took over is its ERP customer's,
    // whatever name or e-mail the customer has given it in the shop since.
    if (cuentaMarcada(d, tienda) && clienteErpExiste(d, tienda)) return tienda;
    const Busqueda b = buscarClienteErp(d, p);
    // An empty key names no one: the order's customer stays when the ERP has
    // a customer with its id (a customer uploaded without a tax number or
    // e-mail), and is registered only otherwise.
    if (b.claveVacia && clienteErpExiste(d, tienda)) return tienda;
    if (const auto erp = b.id) {
        // On a shop without transactions an earlier run may have committed
        // the registration in the ERP and part of its shop renumbering.
        const bool repasar = completando || d.tiendaSinTransacciones;
        if (*erp == tienda) {
            if (repasar) {
                const QString persona = personaDe(d, p);
                if (registradoDesde(d, *erp, p, persona)) RenumerarClienteWeb(d, *erp, tienda, p, persona);
            }
            marcarCuentaDelCliente(d, tienda);
            return tienda;
        }
        apartarClienteTienda(d, *erp, tienda, p);
        d.ejecutarErp(
            QStringLiteral("update clientes set  nombre_usuario_web = :usuario where idclientes = :id"),
            {{"usuario", d.paraErp(emailDe(p).left(kUsuarioWeb).toLower(), QStringLiteral("customers_email_address"))},
             {"id", *erp}});
        std::optional<QString> nombre;
        if (repasar) {
            const QString persona = personaDe(d, p);
            if (registradoDesde(d, *erp, p, persona)) nombre = persona;
        }
        RenumerarClienteWeb(d, *erp, tienda, p, nombre);
        marcarCuentaDelCliente(d, *erp);
        return *erp;
    }
    const auto [nuevo, persona] = AltaClienteBrivon(d, p);
    apartarClienteTienda(d, nuevo, tienda, p);
    RenumerarClienteWeb(d, nuevo, tienda, p, persona);
    marcarCuentaDelCliente(d, nuevo);
    return nuevo;
}

} // namespace brivon

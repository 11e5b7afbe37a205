#include "customers/CustomersStage.h"

#include "staging/AddressIds.h"
#include "staging/ErpFilters.h"
#include "staging/StagingTables.h"
#include "staging/TransferContext.h"
#include "clients/erp/ErpQuery.h"
#include "clients/store/StoreDb.h"
#include "customers/AccountSeparation.h"
#include "customers/CountryLookup.h"
#include "customers/WebPassword.h"
#include "form/Form.h"

namespace brivon {

namespace {

// A text field of the ERP row, blanks at the ends removed; empty for NULL.
// The run's fitting rule cuts it to its columns, with a line in the log.
QString texto(const ErpQuery& row, const char* column) { return row.text(QLatin1String(column)).trimmed(); }

// The shop login: the ERP web user name with the letters a to z in capitals.
QString mailWeb(const QString& usuario) {
    QString mail = usuario.trimmed();
    for (QChar& c : mail)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = c.toUpper();
    return mail;
}

// The shop group of the staged ERP tariff: the group whose tarifa_brivon_id
// is that tariff (the lowest when several), 0 when none is.
QString grupoDeTarifa(const char* grupoId) {
    return QStringLiteral("coalesce((select min(customers_groups.%1) from customers_groups where "
                          "customers_groups.tarifa_brivon_id=clientesweb.tarifa and clientesweb.tarifa<>0),0)")
        .arg(QLatin1String(grupoId));
}

// The zone of an address: the zone whose code is the province, one of the
// address's own country when there is one (the lowest id first), else one of
// any country. One row per zone code and country and one per code, read into
// derived tables that the server keys, joined on the province; the value is
// zonaElegida().
QString unirZonas(const char* tabla) {
    return QStringLiteral(" left join (select zone_code, zone_country_id, min(zone_id) as zone_id from zones group by "
                          "zone_code, zone_country_id) zonapais on zonapais.zone_code=%1.provincia and "
                          "zonapais.zone_country_id=%1.pais left join (select zone_code, min(zone_id) as zone_id from "
                          "zones group by zone_code) zona on zona.zone_code=%1.provincia ")
        .arg(QLatin1String(tabla));
}
QString zonaElegida() { return QStringLiteral("coalesce(zonapais.zone_id,zona.zone_id,0)"); }

// Staged addresses whose province is the code of several zones of their own
// country, or of none of it and several of others.
QString provinciasAmbiguas(const char* tabla) {
    return QStringLiteral("select codigo, provincia from %1 where (select count(*) from zones where "
                          "zones.zone_code=%1.provincia and zones.zone_country_id=%1.pais)>1 or ((select count(*) "
                          "from zones where zones.zone_code=%1.provincia and zones.zone_country_id=%1.pais)=0 and "
                          "(select count(*) from zones where zones.zone_code=%1.provincia)>1) order by codigo")
        .arg(QLatin1String(tabla));
}

// One error-log line for each staged address whose province is the code of
// several shop zones: the address takes the first of them.
void avisarProvinciasAmbiguas(Form& form, const QString& select, const QString& quien) {
    const StoreResult rows = form.store().query(select);
    for (int r = 0; r < rows.rowCount(); ++r)
        form.mmErrLog.addLine(quien.arg(rows.value(r, 0).toString(), rows.value(r, 1).toString()));
}

} // namespace

OpcionesClientes opcionesClientes(Form& form) {
    OpcionesClientes o;
    o.columnaNif =
        form.store().query(QStringLiteral("show columns from customers like 'customers_nif'")).rowCount() > 0;
    o.multiTarifa = form.rbTarifas.checked();
    o.xppp = form.cbModMulTar1.checked();
    o.sppc = form.cbModMulTar2.checked();
    o.enlaceNif = form.rbEnlaceNIF.checked();
    o.altaAutomatica = form.cbClientesAutomaticos.checked();
    return o;
}

QString ConsultaClientesWeb(const Form&) {
    return QStringLiteral(
        "select idclientes,codigo,nombre,razonsocial,fechaalta,nombre_usuario_web,direccion,telefono1,fax,localidad,"
        "provincia,codigopostal,autorizacion_email,tarifa,pais,nif from clientes where acceso_web=1 and "
        "nombre_usuario_web<>\"\"");
}

void CrearClientesWeb(Form& form) { crearStaging(form, kClientesWeb); }

StagingLoad CargarClientesWeb(Form& form, BuscadorPaises& paises) {
    StagingLoad carga;
    carga.insert = QStringLiteral(
        "insert into clientesweb (codigo,nombre,razon,fecha,mail,direccion,telf,fax,news,pass,localidad,provincia,"
        "codigopostal,tarifa,codigo_direnv,pais,nif) values (:codigo,:nombre,:razon,:fecha,:mail,:direccion,:telf,"
        ":fax,:news,:pass,:localidad,:provincia,:codigopostal,:tarifa,:codigo_direnv,:pais,:nif)");
    const bool multiTarifa = form.rbTarifas.checked();
    // The tax number is written only when it links the customers; otherwise
    // it is not staged, so that no cut of it is logged.
    const bool enlaceNif = form.rbEnlaceNIF.checked();
    carga.bind = [&paises, multiTarifa, enlaceNif](const ErpQuery& row, StagingRow& insert, int) {
        const QString id = row.text(QStringLiteral("idclientes"));
        insert.bind(QStringLiteral("codigo"), row.value(QStringLiteral("idclientes")));
        insert.bind(QStringLiteral("nombre"), texto(row, "nombre"));
        insert.bind(QStringLiteral("razon"), QString());
        const QVariant alta = row.value(QStringLiteral("fechaalta"));
        insert.bind(QStringLiteral("fecha"),
                    alta.isNull() ? QVariant()
                                  : QVariant(alta.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
        insert.bind(QStringLiteral("mail"), mailWeb(row.text(QStringLiteral("nombre_usuario_web"))));
        insert.bind(QStringLiteral("direccion"), texto(row, "direccion"));
        insert.bind(QStringLiteral("telf"), texto(row, "telefono1"));
        insert.bind(QStringLiteral("fax"), texto(row, "fax"));
        insert.bind(QStringLiteral("news"), QStringLiteral("1"));
        insert.bind(QStringLiteral("pass"), passwordWebAleatoria());
        insert.bind(QStringLiteral("localidad"), texto(row, "localidad"));
        insert.bind(QStringLiteral("provincia"), texto(row, "provincia"));
        insert.bind(QStringLiteral("codigopostal"), texto(row, "codigopostal"));
        insert.bind(QStringLiteral("tarifa"), multiTarifa ? row.value(QStringLiteral("tarifa")).toInt() : 0);
        insert.bind(QStringLiteral("codigo_direnv"), IdDireccionPrincipal(id));
        insert.bind(QStringLiteral("pais"), paises.BuscarPais(row.text(QStringLiteral("pais"))));
        insert.bind(QStringLiteral("nif"), enlaceNif ? texto(row, "nif") : QString());
    };
    carga.fallo = [](const ErpQuery& row) -> QString {
        return QStringLiteral("El cliente ") + row.text(QStringLiteral("codigo")) + QStringLiteral(" ha fallado");
    };
    carga.registro = [](const ErpQuery& row) -> QString {
        return QStringLiteral("El cliente ") + row.text(QStringLiteral("codigo")) + QStringLiteral(" \"") +
               row.text(QStringLiteral("nombre")) + QStringLiteral("\"");
    };
    carga.destinos = {
        {QStringLiteral("codigo"), QStringLiteral("customers.customers_id"), QueEs::Clave},
        {QStringLiteral("codigo"), QStringLiteral("address_book.customers_id"), QueEs::Clave},
        {QStringLiteral("codigo_direnv"), QStringLiteral("customers.customers_default_address_id"), QueEs::Clave},
        {QStringLiteral("codigo_direnv"), QStringLiteral("address_book.address_book_id"), QueEs::Clave},
        {QStringLiteral("tarifa"), QString(), QueEs::Enlace},
        {QStringLiteral("pais"), QStringLiteral("address_book.entry_country_id"), QueEs::Enlace},
        {QStringLiteral("nombre"), QStringLiteral("address_book.entry_firstname")},
        {QStringLiteral("nombre"), QStringLiteral("customers.customers_firstname")},
        {QStringLiteral("razon"), QStringLiteral("customers.customers_lastname")},
        {QStringLiteral("razon"), QStringLiteral("address_book.entry_company")},
        {QStringLiteral("razon"), QStringLiteral("address_book.entry_lastname")},
        {QStringLiteral("fecha"), QStringLiteral("customers.customers_dob")},
        {QStringLiteral("pass"), QStringLiteral("customers.customers_password")},
        {QStringLiteral("news"), QStringLiteral("customers.customers_newsletter")},
        {QStringLiteral("mail"), QStringLiteral("customers.customers_email_address")},
        {QStringLiteral("telf"), QStringLiteral("customers.customers_telephone")},
        {QStringLiteral("fax"), QStringLiteral("customers.customers_fax")},
        {QStringLiteral("direccion"), QStringLiteral("address_book.entry_street_address")},
        {QStringLiteral("localidad"), QStringLiteral("address_book.entry_city")},
        {QStringLiteral("codigopostal"), QStringLiteral("address_book.entry_postcode")},
    };
    if (enlaceNif) carga.destinos.push_back({QStringLiteral("nif"), QStringLiteral("customers.customers_nif")});
    return carga;
}

QStringList sentenciasCustomers(const OpcionesClientes& o, const QString& ahora) {
    const bool xppp = o.multiTarifa && o.xppp;
    const bool sppc = o.multiTarifa && o.sppc;
    QStringList update{QStringLiteral(
        "update customers,clientesweb set customers_firstname=nombre, customers_lastname=razon, "
        "customers_email_address=mail, customers_default_address_id=codigo_direnv, customers_telephone=telf, ")};
    if (xppp)
        update << QStringLiteral("customers_groups_id=") + grupoDeTarifa("customers_groups_id") + QStringLiteral(", ");
    if (sppc)
        update << QStringLiteral("customers_group_id=") + grupoDeTarifa("customers_group_id") + QStringLiteral(", ");
    if (o.enlaceNif) update << QStringLiteral("customers_nif=nif, ");
    update << QStringLiteral("customers_fax=fax where clientesweb.codigo=customers.customers_id ");

    QStringList insert{
        QStringLiteral("insert into customers (customers_id,customers_firstname,customers_lastname,customers_dob, "
                       "customers_email_address, customers_default_address_id, customers_telephone,customers_fax, "
                       "customers_password, customers_newsletter, customers_gender, ") +
        QLatin1String(kMarcaCuenta)};
    if (xppp) insert << QStringLiteral(",customers_groups_id");
    if (sppc) insert << QStringLiteral(",customers_group_id");
    // The tax number only links customers by tax number; otherwise a column
    // the shop requires gets an empty one.
    const bool nifNuevos = o.enlaceNif || o.columnaNif;
    if (nifNuevos) insert << QStringLiteral(",customers_nif");
    // A customer without a registration date keeps the column's empty date.
    // The account is marked as the ERP customer's (AccountMark.h).
    insert << QStringLiteral(") select codigo,nombre,razon,ifnull(fecha,'0000-00-00 00:00:00'),mail,codigo_direnv,telf,"
                             "fax,pass,news,0,1 ");
    if (xppp) insert << QStringLiteral(",") + grupoDeTarifa("customers_groups_id") + QStringLiteral(" ");
    if (sppc) insert << QStringLiteral(",") + grupoDeTarifa("customers_group_id") + QStringLiteral(" ");
    if (nifNuevos) insert << (o.enlaceNif ? QStringLiteral(",nif ") : QStringLiteral(",'' "));
    insert << QStringLiteral("from clientesweb where codigo not in (select customers_id from customers) ");

    return {
        update.join(QLatin1Char('\n')),
        insert.join(QLatin1Char('\n')),
        // Customers no longer staged lose their login. The staged ids are read
        // into a derived table, which the server keys, so that a large run does
        // not compare every customer with every staged row. With automatic
        // registration the shop takes sign-ups on purpose and their first
        // order registers them in the ERP: an account the program never
        // created nor took over keeps its login.
        QStringLiteral("update customers left join (select clientesweb.codigo from clientesweb) staged on "
                       "staged.codigo=customers.customers_id set customers_email_address=\"\" where staged.codigo "
                       "is null") +
            (o.altaAutomatica ? QStringLiteral(" and customers.%1=1").arg(QLatin1String(kMarcaCuenta)) : QString()),
        QStringLiteral("insert into customers_info (customers_info_id,customers_info_number_of_logons,"
                       "customers_info_date_account_created) select codigo,0,") +
            ahora +
            QStringLiteral(" from clientesweb where codigo not in (select customers_info_id from customers_info) "),
        QStringLiteral("update address_book,clientesweb") + unirZonas("clientesweb") +
            QStringLiteral("set entry_company=razon, entry_firstname=nombre, entry_lastname=razon, "
                           "entry_street_address=direccion, entry_postcode=codigopostal, entry_city=localidad, "
                           "entry_country_id=pais, entry_zone_id=") +
            zonaElegida() +
            QStringLiteral(" where "
                           "clientesweb.codigo_direnv=address_book.address_book_id and "
                           "clientesweb.codigo=address_book.customers_id"),
        QStringLiteral("insert into address_book (address_book_id,customers_id,entry_company, entry_firstname, "
                       "entry_lastname, entry_street_address,entry_postcode, entry_city, entry_country_id, "
                       "entry_zone_id, entry_gender) select codigo_direnv,codigo,razon,nombre,razon,direccion,"
                       "codigopostal,localidad,pais,") +
            zonaElegida() + QStringLiteral(",0 from clientesweb") + unirZonas("clientesweb") +
            QStringLiteral("where codigo_direnv not in (select address_book.address_book_id "
                           "from address_book) and codigo not in (select address_book.customers_id from "
                           "address_book)"),
    };
}

void ActualizarCustomers(TransferContext& ctx) {
    Form& form = ctx.form;
    avisarProvinciasAmbiguas(
        form, provinciasAmbiguas("clientesweb"),
        QStringLiteral("El cliente %1 tiene la provincia \"%2\", que es el código de varias zonas de la tienda: "
                       "su dirección toma la primera."));
    // Before an ERP customer takes its id: a visitor's account moves aside,
    // and so does a shop address holding a main address id of the ERP.
    apartarCuentasDeLaTienda(form);
    apartarDireccionesPrincipales(form);
    const QStringList sql = sentenciasCustomers(opcionesClientes(form), ahora(form));
    ctx.counters.ClientesActualizados = ejecutarMerge(form, sql.at(0));
    ctx.counters.ClientesNuevos = ejecutarMerge(form, sql.at(1));
    ctx.counters.ClientesSinAcceso = ejecutarMerge(form, sql.at(2));
    for (int i = 3; i < sql.size(); ++i) ejecutarMerge(form, sql.at(i));
}

QString ConsultaDireccionesEnvio(const Form&) {
    return QStringLiteral(
        "select direccionesenvio.IDDIRECCIONESENVIO,direccionesenvio.nombre,direccionesenvio.direccion,"
        "direccionesenvio.localidad,direccionesenvio.provincia,direccionesenvio.codigopostal,direccionesenvio.cliente,"
        "direccionesenvio.pais from direccionesenvio left join clientes on "
        "clientes.idclientes=direccionesenvio.cliente "
        "where clientes.acceso_web=1 and nombre_usuario_web<>\"\"");
}

void CrearClientesEnvioWeb(Form& form) { crearStaging(form, kClientesEnvioWeb); }

StagingLoad CargarClientesEnvioWeb(Form&, BuscadorPaises& paises) {
    StagingLoad carga;
    carga.insert = QStringLiteral(
        "insert into clientesenvioweb (codigo,nombre,direccion,localidad,provincia,codigopostal,cliente,pais) values "
        "(:codigo,:nombre,:direccion,:localidad,:provincia,:codigopostal,:cliente,:pais)");
    carga.bind = [&paises](const ErpQuery& row, StagingRow& insert, int) {
        insert.bind(QStringLiteral("codigo"), row.value(QStringLiteral("IDDIRECCIONESENVIO")));
        insert.bind(QStringLiteral("nombre"), texto(row, "nombre"));
        insert.bind(QStringLiteral("direccion"), texto(row, "direccion"));
        insert.bind(QStringLiteral("localidad"), texto(row, "localidad"));
        insert.bind(QStringLiteral("provincia"), texto(row, "provincia"));
        insert.bind(QStringLiteral("codigopostal"), texto(row, "codigopostal"));
        insert.bind(QStringLiteral("cliente"), row.value(QStringLiteral("cliente")));
        insert.bind(QStringLiteral("pais"), paises.BuscarPais(row.text(QStringLiteral("pais"))));
    };
    carga.fallo = [](const ErpQuery& row) -> QString {
        return QStringLiteral("La dirección de envío ") + row.text(QStringLiteral("nombre")) +
               QStringLiteral(" ha fallado");
    };
    carga.registro = [](const ErpQuery& row) -> QString {
        return QStringLiteral("La dirección de envío ") + row.text(QStringLiteral("IDDIRECCIONESENVIO")) +
               QStringLiteral(" \"") + row.text(QStringLiteral("nombre")) + QStringLiteral("\"");
    };
    carga.destinos = {
        {QStringLiteral("codigo"), QStringLiteral("address_book.address_book_id"), QueEs::Clave},
        {QStringLiteral("cliente"), QStringLiteral("address_book.customers_id"), QueEs::Clave},
        {QStringLiteral("pais"), QStringLiteral("address_book.entry_country_id"), QueEs::Enlace},
        {QStringLiteral("nombre"), QStringLiteral("address_book.entry_firstname")},
        {QStringLiteral("direccion"), QStringLiteral("address_book.entry_street_address")},
        {QStringLiteral("localidad"), QStringLiteral("address_book.entry_city")},
        {QStringLiteral("codigopostal"), QStringLiteral("address_book.entry_postcode")},
    };
    return carga;
}

QStringList sentenciasAddressBook() {
    return {
        QStringLiteral("update address_book,clientesenvioweb") + unirZonas("clientesenvioweb") +
            QStringLiteral("set entry_firstname=nombre, entry_street_address=direccion, entry_postcode=codigopostal, "
                           "entry_city=localidad, entry_country_id=pais, entry_zone_id=") +
            zonaElegida() +
            QStringLiteral(" "
                           "where clientesenvioweb.codigo=address_book.address_book_id and "
                           "clientesenvioweb.cliente=address_book.customers_id"),
        // An id already taken (by another customer's address) is not inserted
        // again: the shop's key would refuse it and fail the block.
        // The shop requires a last name; a delivery address has none.
        QStringLiteral(
            "insert into address_book (address_book_id,customers_id,entry_firstname, entry_lastname, "
            "entry_street_address,entry_postcode, entry_city, entry_country_id, entry_zone_id, entry_gender) "
            "select codigo,cliente,nombre,\"\",direccion,codigopostal,localidad,pais,") +
            zonaElegida() + QStringLiteral(",0 from clientesenvioweb") + unirZonas("clientesenvioweb") +
            QStringLiteral("where codigo not in (select address_book.address_book_id from "
                           "address_book)"),
    };
}

void ActualizarAddressBook(TransferContext& ctx) {
    Form& form = ctx.form;
    avisarProvinciasAmbiguas(
        form, provinciasAmbiguas("clientesenvioweb"),
        QStringLiteral("La dirección de envío %1 tiene la provincia \"%2\", que es el código de varias zonas de la "
                       "tienda: toma la primera."));
    apartarDireccionesDeEnvio(form);
    for (const QString& sql : sentenciasAddressBook()) ejecutarMerge(form, sql);
    reservarNumeracionTienda(form);
}

void etapaClientes(TransferContext& ctx) {
    Form& form = ctx.form;
    BuscadorPaises paises(form.store());
    ctx.iniciarEtapa(QStringLiteral("Clientes"), 2, 4);
    ejecutarStaging(form, {ConsultaClientesWeb, CrearClientesWeb, CargarClientesWeb(form, paises)});
    ActualizarCustomers(ctx);
    borrarStaging(form, {&kClientesWeb});
    form.Unidades.setPosition(form.Unidades.position() + 1);
    form.ui().processEvents();
    ctx.EtapaTraspaso = 4;
    ejecutarStaging(form, {ConsultaDireccionesEnvio, CrearClientesEnvioWeb, CargarClientesEnvioWeb(form, paises)});
    ActualizarAddressBook(ctx);
    borrarStaging(form, {&kClientesEnvioWeb});
    ctx.avanzar();
}

} // namespace brivon

// The ERP's stored procedures called through the layer by parameter name,
// with what they leave in the database.
#include "ErpTestParams.h"

#include "clients/erp/ErpDb.h"
#include "util/Errors.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <utility>
#include <vector>

using namespace brivon;
using namespace brivon::test;

namespace {

using Params = std::vector<std::pair<const char*, QVariant>>;

// Each test gets a fresh copy of the database and one connection opened in SetUp, so what one test
// writes is never seen by another.
class ErpProcedures : public ::testing::Test {
protected:
    void SetUp() override { erp.open(embeddedParams(db)); }

    // Sets the named parameters in the given order and then executes. Parameters not named keep
    // their current value, which for an untouched procedure is NULL.
    void call(ErpProcedure& proc, const Params& params) {
        for (const auto& [name, value] : params) proc.setParam(QString::fromLatin1(name), value);
        proc.execute();
    }

    // Opens the query and moves to its first row. A missing row is recorded as a failure without
    // stopping the test. The caller reads that row from the returned query, so it must not call
    // next() again first.
    ErpQuery row(const QString& sql) {
        ErpQuery q = erp.query(sql);
        q.open();
        EXPECT_TRUE(q.next()) << sql.toStdString();
        return q;
    }

    ErpTestDb db;
    ErpDb erp;
};

// A default-constructed QVariant. It is passed wherever the procedure should receive SQL NULL.
const QVariant kNull;

} // namespace

TEST_F(ErpProcedures, OrderHeaderLinesAndTotals) {
    ErpProcedure header = erp.procedure(QStringLiteral("PRINSERTARPEDIDOSWEB"));
    // The header's amounts are the figures the recalculation at the end is expected to reproduce:
    // base 121.8, VAT 13.28, total 135.08. PNUMERO is NULL so the procedure picks the number
    // itself.
    call(header, {
                     {"PSERIE", 1},
                     {"PNUMERO", kNull},
                     {"PFECHA", QStringLiteral("25/12/2024 18:30:00")},
                     {"PID_CLIENTE", 1},
                     {"PID_DIR_ENVIO", 1},
                     {"PID_TARIFA", 1},
                     {"PREFERENCIA", QStringLiteral("Pedido Web: 41")},
                     {"PNOTA1", QStringLiteral("Entregar por la mañana, por favor.")},
                     {"PNOTA2", kNull},
                     {"PPOR_DTO1", 0.0},
                     {"PDTO1", 0.0},
                     {"PGASTOS1", 0.0},
                     {"PBASE_IMPONIBLE", 121.8},
                     {"PIVA", 13.28},
                     {"PTOTAL", 135.08},
                     {"PID_FORMA_PAGO", 4},
                     {"PFECHA_ALTA", QStringLiteral("25/12/2024 18:31:00")},
                     {"PEMPRESA", 1},
                     {"PALMACEN", 1},
                     {"PIDPEDIDOWEB", 41},
                     {"PPORTES", 10.0},
                     {"PFORMAENVIO", QStringLiteral("Envío urgente 24h")},
                 });
    // The procedure declares its output as RIDPEDIDO, and it is read here in lower case, so output
    // names match without regard to case. ASSERT stops the test if the id is not above 7, because
    // every later query is keyed on it.
    const int order = header.output(QStringLiteral("ridpedido")).toInt();
    ASSERT_GT(order, 7);

    // Columns outside the interface list carry the fx_ prefix in this database, so they are read
    // here under those names.
    ErpQuery h = row(
        QStringLiteral("select fx_numero, fx_fecha, fx_referencia, fx_nota1, estado, idpedidoweb, fx_direccionenvio "
                       "from pedidosventa where fx_idpedidosventa = %1")
            .arg(order));
    EXPECT_EQ(h.value(QStringLiteral("fx_numero")).toInt(), 7); // the next number of series 1
    // PFECHA went in as day-first text and comes back as a datetime, to the minute.
    EXPECT_EQ(h.value(QStringLiteral("fx_fecha")).toDateTime(), QDateTime(QDate(2024, 12, 25), QTime(18, 30)));
    EXPECT_EQ(h.text(QStringLiteral("fx_referencia")), QStringLiteral("Pedido Web: 41"));
    EXPECT_EQ(h.text(QStringLiteral("fx_nota1")), QStringLiteral("Entregar por la mañana, por favor."));
    // No state parameter was passed. 'P' is what the procedure itself writes for a new web order.
    EXPECT_EQ(h.text(QStringLiteral("estado")), QStringLiteral("P"));
    EXPECT_EQ(h.value(QStringLiteral("idpedidoweb")).toInt(), 41);
    // PRINSERTARPEDIDOSWEB takes no agent input, so this row exists only because the procedure
    // created it for the order.
    ErpQuery agent = row(QStringLiteral("select agenteventa, agenteprincipal from agentespedidosventa where "
                                        "pedidoventa = %1")
                             .arg(order));
    EXPECT_EQ(agent.value(0).toInt(), 1); // customer 1's own agent
    EXPECT_EQ(agent.value(1).toInt(), 1);

    // The name is given in lower case. The procedure is still found, as with the upper-case names
    // elsewhere.
    ErpProcedure lines = erp.procedure(QStringLiteral("prinsertarlineapedidoweb"));
    auto line = [&](int number, double units, double qty, double price, const QVariant& format) {
        const double amount = (units > 0 ? units : 1) * qty * price;
        // The previous line's values are cleared before this line's are set, because the same
        // procedure object is reused for every line.
        lines.clearParams();
        call(lines, {
                        {"PARNUMEROLINEA", number},
                        {"PARNOMBRE", QString()},
                        {"PARCANTIDADPEDIDASTOCK1", units > 0 ? units * qty : qty},
                        {"PARCANTIDADPEDIDASTOCK2", 0.0},
                        {"PARCANTIDADSERVIDASTOCK1", 0.0},
                        {"PARCANTIDADSERVIDASTOCK2", 0.0},
                        {"PARPRECIO", price},
                        {"PARPRECIODIVISA", price},
                        {"PARPORCENTAJEIVA", 10.0},
                        {"PARPORCENTAJERECARGO", 0.0},
                        {"PARDESCUENTO1", 0.0},
                        {"PARDESCUENTO2", 0.0},
                        {"PARDESCUENTO3", 0.0},
                        {"PARPORCENTAJEDESCUENTOS", 0.0},
                        {"PARIMPORTEDESCUENTOS", 0.0},
                        {"PARIMPORTEIVA", amount * 10 / 100},
                        {"PARIMPORTERECARGO", 0.0},
                        {"PARIMPORTEBRUTO", amount},
                        {"PARBASEIMPONIBLE", amount},
                        {"PARIMPORTELINEA", amount},
                        {"PARBASECOMISION", amount},
                        {"PARIMPORTECOMISIONES", 0.0},
                        {"PARCANTIDADFORMATO", units > 0 ? qty : 0.0},
                        {"PARUNIDADESFORMATOSTOCK1", units > 0 ? units : 0.0},
                        {"PARUNIDADESFORMATOSTOCK2", 0.0},
                        {"PARCANTIDADCAJAS", 0.0},
                        {"PARUNIDADESCAJA", 0.0},
                        {"PARNUMEROBULTOS", 0.0},
                        {"PARUNIDADESSUELTAS", 0.0},
                        {"PARESTADO", QStringLiteral("P")},
                        {"PAROBSERVACIONES", kNull},
                        {"PARTIPODEVOLUCION", kNull},
                        {"PARPRECIOMEDIOCOSTE", 0.0},
                        {"PARPORCENTAJEMINMARGEN", 0.0},
                        {"PARPEDIDOVENTA", order},
                        {"PARARTICULO", 1},
                        {"PARALMACEN", 1},
                        {"PARCAUSADEVOLUCION", kNull},
                        {"PARFORMATO", format},
                        {"PARLARGO", 0.0},
                        {"PARANCHO", 0.0},
                        {"PARALTO", 0.0},
                        {"PARUNIDADES", 0.0},
                        {"PARTIPODIMENSIONARTICULO", QStringLiteral("A")},
                        {"PARFECHAENTREGA", kNull},
                        {"PARCANTIDADALBARANARSTOCK1", units > 0 ? units * qty : qty},
                        {"PARCANTIDADALBARANARSTOCK2", 0.0},
                        {"PARCANTIDADCANCELADASTOCK1", 0.0},
                        {"PARCANTIDADCANCELADASTOCK2", 0.0},
                    });
        // Each call must hand back the id of a new line, which is expected to be above 3.
        EXPECT_GT(lines.output(QStringLiteral("PARIDLINEAPEDIDOVENTA")).toInt(), 3);
    };
    line(1, 0, 2, 8.5, kNull); // plain: 2 units at 8.50
    line(2, 12, 1, 7.9, 1);    // format 1 (box of 12) once, at the 12-unit price

    // Recomputes the order header from its lines. The parameter name is given in lower case.
    ErpProcedure recalc = erp.procedure(QStringLiteral("PRCALCULOPEDIDOVENTA"));
    call(recalc, {{"parpedidoventa", order}});

    // The order id is bound through :p here, instead of being formatted into the text as in the
    // other queries.
    ErpQuery stored = erp.query(QStringLiteral("select numerolinea, cantidadpedidastock1, formato, estado from "
                                               "fx_lineaspedidoventa where pedidoventa = :p order by numerolinea"));
    stored.bind(QStringLiteral("p"), order);
    stored.open();
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(2), QVariant());
    EXPECT_DOUBLE_EQ(stored.value(1).toDouble(), 2);
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toInt(), 2);
    EXPECT_DOUBLE_EQ(stored.value(1).toDouble(), 12);
    EXPECT_EQ(stored.value(2).toInt(), 1);
    // Exactly two lines belong to the order.
    EXPECT_FALSE(stored.next());

    // Lines 17 + 94.8, shipping 10; VAT 10 % of the lines, 21 % of the shipping.
    ErpQuery totals = row(QStringLiteral("select fx_numerolineas, fx_baseimponible, fx_importeiva, fx_total from "
                                         "pedidosventa where fx_idpedidosventa = %1")
                              .arg(order));
    // The header counts two lines.
    EXPECT_EQ(totals.value(0).toInt(), 2);
    // 17 + 94.8 from the lines plus 10 shipping gives a base of 121.8.
    EXPECT_NEAR(totals.value(1).toDouble(), 121.8, 1e-9);
    // 10 % of 111.8 is 11.18, and 21 % of 10 is 2.10, so the VAT is 13.28.
    EXPECT_NEAR(totals.value(2).toDouble(), 13.28, 1e-9);
    // 121.8 + 13.28 = 135.08. This equals the totals passed to the header, now recomputed by the
    // ERP.
    EXPECT_NEAR(totals.value(3).toDouble(), 135.08, 1e-9);
}

TEST_F(ErpProcedures, DeliveryAddress) {
    ErpProcedure address = erp.procedure(QStringLiteral("PRINSERTARDIRECCIONENVIO"));
    // PARFECHAALTA is given as ISO text, unlike the header's day-first text. Both forms come back
    // as the same datetime. The NULL inputs are passed explicitly.
    call(address, {
                      {"PARNOMBRE", QStringLiteral("Ana Ruiz Martínez")},
                      {"PARDIRECCION", QStringLiteral("Calle San Antón 5, 3º")},
                      {"PARLOCALIDAD", QStringLiteral("Logroño")},
                      {"PARCODIGOPOSTAL", QStringLiteral("26002")},
                      {"PARPROVINCIA", QStringLiteral("La Rioja")},
                      {"PARPAIS", QStringLiteral("España")},
                      {"PARTELEFONO1", kNull},
                      {"PARTELEFONO2", kNull},
                      {"PARFAX", kNull},
                      {"PAREMAIL1", kNull},
                      {"PAREMAIL2", kNull},
                      {"PARPAGINAWEB", kNull},
                      {"PAROBSERVACIONES", kNull},
                      {"PARFECHAALTA", QStringLiteral("2024-12-25 18:31:00")},
                      {"PARFECHAMODIFICACION", kNull},
                      {"PARUSUARIOALTA", kNull},
                      {"PARUSUARIOMODIFICACION", kNull},
                      {"PARZONA", kNull},
                      {"PARCLIENTE", 2},
                      {"PARPRINCIPALSN", 0},
                  });
    // The output is read under its declared upper-case name.
    const int id = address.output(QStringLiteral("PARIDDIRECCIONENVIO")).toInt();
    EXPECT_EQ(id, 6); // the seed's addresses end at 5
    ErpQuery r = row(QStringLiteral("select cliente, nombre, direccion, fx_fechaalta from direccionesenvio where "
                                    "iddireccionesenvio = %1")
                         .arg(id));
    // The address belongs to customer 2, as passed in PARCLIENTE.
    EXPECT_EQ(r.value(0).toInt(), 2);
    EXPECT_EQ(r.text(1), QStringLiteral("Ana Ruiz Martínez"));
    EXPECT_EQ(r.text(2), QStringLiteral("Calle San Antón 5, 3º"));
    EXPECT_EQ(r.value(3).toDateTime(), QDateTime(QDate(2024, 12, 25), QTime(18, 31)));
}

TEST_F(ErpProcedures, WebCustomerRegistration) {
    ErpProcedure customer = erp.procedure(QStringLiteral("PRALTACLIENTEWEB"));
    // In total, the lists below name 97 of the procedure's 118 inputs, and the remaining inputs
    // stay NULL. The loops group values by kind: integer 1 for the flags, integer 0, double 0.0
    // for amounts, and NULL.
    Params params = {
        {"AUXCODIGO", QStringLiteral("C00011")},
        {"AUXNOMBRE", QStringLiteral("Talleres Ñíguez, S.L.")},
        {"AUXRAZONSOCIAL", QStringLiteral("Talleres Ñíguez, S.L.")},
        {"AUXDIRECCION", QStringLiteral("Calle Industria 4")},
        {"AUXLOCALIDAD", QStringLiteral("Calahorra")},
        {"AUXCODIGOPOSTAL", QStringLiteral("26500")},
        {"AUXPROVINCIA", QStringLiteral("La Rioja")},
        {"AUXPAIS", QStringLiteral("España")},
        {"AUXTELEFONO1", QStringLiteral("941123456")},
        {"AUXNOMBRE_USUARIO_WEB", QStringLiteral("compras@niguez.example")},
        {"AUXEMAIL1", QStringLiteral("compras@niguez.example")},
        {"AUXNIF", QStringLiteral("B87654321")},
        {"AUXTIPOCLIENTE", 2},
        {"AUXGRUPOEMPRESAS", 1},
        {"AUXMONEDA", 1},
        {"AUXREGIMENIVA", 1},
        {"AUXTARIFA", 2},
        {"AUXFORMAPAGO", 3},
        {"AUXAGENTEVENTA", kNull},
        {"AUXCARTERA", 2},
        {"AUXFECHAALTACLIENTE", QDateTime(QDate(2024, 12, 25), QTime(18, 0))},
        {"AUXALBARANVALORADO", 1}, // declared as a text
    };
    // These three flags are passed as integer 1.
    for (const char* one : {"AUXFACTURAAGRUPADA", "AUXACCESO_WEB", "AUXAUTORIZACION_EMAIL"})
        params.emplace_back(one, 1);
    for (const char* zero : {"AUXMINIMOAFACTURAR",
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
        params.emplace_back(zero, 0);
    // These are amount-like inputs and are passed as the double 0.0 rather than integer 0.
    for (const char* zero :
         {"AUXDESCUENTO1", "AUXDESCUENTO2", "AUXCOMISION", "AUXDTOTOTALPIEFACTURA", "AUXTERCERO_SALARIOMENSUAL"})
        params.emplace_back(zero, 0.0);
    // These are passed as explicit NULLs.
    for (const char* none : {"AUXFAX",
                             "AUXTELEFONO2",
                             "AUXEMAIL2",
                             "AUXPAGINAWEB",
                             "AUXDIAFIJOPAGO1",
                             "AUXDIAFIJOPAGO2",
                             "AUXDIAFIJOPAGO3",
                             "AUXMESVACACIONES",
                             "AUXDIAPAGOVACACIONES",
                             "AUXSUPROVEEDOR",
                             "AUXOBSERVACIONES",
                             "AUXFORMAENVIO",
                             "AUXCUENTACONTABLE",
                             "AUXREFERENCIABLOQUEO",
                             "AUXREFERENCIAACTIVIDAD",
                             "AUXCODIGOCREDITOCAUCION",
                             "AUXCODIGOCREDITOCAUCION2",
                             "AUXCODIGOCREDITOCAUCION5",
                             "AUXPREFIJONIF",
                             "AUXPREFIINTPARTIVA",
                             "AUXCODIGOPARTIDAIVA",
                             "AUXFECHAREDUCCIONCREDITOCAUC",
                             "AUXFECHAREDUCCIONCREDITOCAUC5",
                             "AUXFECHAALTA",
                             "AUXFECHAMODIFICACION",
                             "AUXUSUARIOALTA",
                             "AUXUSUARIOMODIFICACION",
                             "AUXCARACTERISTICACLIENTE1",
                             "AUXCARACTERISTICACLIENTE10",
                             "AUXRUTA",
                             "AUXZONA",
                             "AUXBANCOREMESA",
                             "AUXFORMAPAGOVACACIONES",
                             "AUXGRUPOSFACTURACION",
                             "AUXMODELOALBARAN",
                             "AUXMODELOFACTURA",
                             "AUXGRUPOCLIENTES",
                             "AUXAGENCIATRANSPORTE",
                             "AUXPASSWORD_USUARIO_WEB",
                             "AUXFECHANACIMIENTO",
                             "AUXESTADOCIVIL",
                             "AUXRIESGOCONCEDIDO2",
                             "AUXRIESGOCONCEDIDO5",
                             "AUXEFACTURA_EMAILFACTURA",
                             "AUXNIF_CLAVE_IDENT_PAIS_RESI",
                             "AUXNIF_CODIGOPAIS",
                             "AUXNIF_NUM_IDENT_PAIS_RESI"})
        params.emplace_back(none, kNull);
    call(customer, params);
    // The output is read in mixed case, which matches the declared name without regard to case.
    const int id = customer.output(QStringLiteral("AuxIdClientes")).toInt();
    // The new customer's id is expected to be 8.
    EXPECT_EQ(id, 8);

    ErpQuery c = row(QStringLiteral("select codigo, nombre, nif, acceso_web, nombre_usuario_web, fx_albaranvalorado, "
                                    "fx_agenteventa, fx_cartera, fechaalta from clientes where idclientes = %1")
                         .arg(id));
    EXPECT_EQ(c.text(QStringLiteral("codigo")), QStringLiteral("C00011"));
    EXPECT_EQ(c.text(QStringLiteral("nombre")), QStringLiteral("Talleres Ñíguez, S.L."));
    EXPECT_EQ(c.text(QStringLiteral("nif")), QStringLiteral("B87654321"));
    EXPECT_EQ(c.value(QStringLiteral("acceso_web")).toInt(), 1);
    EXPECT_EQ(c.text(QStringLiteral("nombre_usuario_web")), QStringLiteral("compras@niguez.example"));
    // The flag went in as the integer 1 into a text parameter, and it reads back as 1 through
    // toInt.
    EXPECT_EQ(c.value(QStringLiteral("fx_albaranvalorado")).toInt(), 1);
    // AUXAGENTEVENTA was NULL, and the stored agent stays NULL rather than being filled in.
    EXPECT_TRUE(c.isNull(QStringLiteral("fx_agenteventa")));
    EXPECT_EQ(c.value(QStringLiteral("fx_cartera")).toInt(), 2);
    EXPECT_EQ(c.value(QStringLiteral("fechaalta")).toDateTime(), QDateTime(QDate(2024, 12, 25), QTime(18, 0)));

    // The same code again: the ERP refuses it with its own text.
    try {
        // The parameters set earlier are still in place, so this repeats the same code. The
        // message must name the unique index on customer codes. If execute succeeds, FAIL records
        // the failure and returns.
        customer.execute();
        FAIL() << "a repeated customer code was accepted";
    } catch (const ErpError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("UX_CLIENTES_CODIGO"))) << e.message().toStdString();
    }
}

TEST_F(ErpProcedures, ParametersComeFromTheDatabaseAndMatchWithoutCase) {
    ErpProcedure header = erp.procedure(QStringLiteral("prinsertarpedidosweb"));
    // The inputs come from the database in declaration order: 22 of them, the same number the
    // first test sets, from PSERIE to PFORMAENVIO.
    const auto inputs = header.inputs();
    ASSERT_EQ(inputs.size(), 22);
    EXPECT_EQ(inputs.front().name, QStringLiteral("PSERIE"));
    EXPECT_EQ(inputs.back().name, QStringLiteral("PFORMAENVIO"));
    // Types are reported as SQL text, including the length of a varchar and the subtype of a blob.
    EXPECT_EQ(inputs[6].type, QStringLiteral("VARCHAR(35)"));
    EXPECT_EQ(inputs[7].type, QStringLiteral("BLOB SUB_TYPE TEXT"));
    ASSERT_EQ(header.outputs().size(), 1);
    EXPECT_EQ(header.outputs().front().name, QStringLiteral("RIDPEDIDO"));

    // The mixed-case name is accepted. An unknown name throws, and so does the name of an output,
    // because only inputs can be set.
    header.setParam(QStringLiteral("pSerie"), 1);
    EXPECT_THROW(header.setParam(QStringLiteral("PNOEXISTE"), 1), ErpError);
    EXPECT_THROW(header.setParam(QStringLiteral("RIDPEDIDO"), 1), ErpError);
    EXPECT_EQ(erp.procedure(QStringLiteral("PRALTACLIENTEWEB")).inputs().size(), 118);

    // Looking up a procedure that does not exist does not throw, since it sits outside
    // EXPECT_THROW. The error comes only when it is executed.
    ErpProcedure missing = erp.procedure(QStringLiteral("PRNOEXISTE"));
    EXPECT_THROW(missing.execute(), ErpError);

    // Inputs left unset are NULL: a header without customer is refused by the procedure itself.
    try {
        // Only PSERIE was set, so PID_CLIENTE is NULL, and the refusal text is the procedure's
        // own.
        header.execute();
        FAIL() << "a header without customer was accepted";
    } catch (const ErpError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("El cliente NULL no existe"))) << e.message().toStdString();
    }
}

TEST_F(ErpProcedures, LeftFunctionFindsAddressesByTheirFirst32Characters) {
    ErpQuery q = erp.query(QStringLiteral("select iddireccionesenvio from direccionesenvio where f_left(nombre,32) = "
                                          ":nombre or direccion = :direccion"));
    // The name is cut to 32 characters by Qt and by f_left on the server. Several accented letters
    // fall inside those 32, so the match shows both sides count characters, not bytes.
    q.bind(QStringLiteral("nombre"), QStringLiteral("Juan Pérez García - Delegación Comercial Norte").left(32));
    // No address has '-' as its direccion, so the second condition adds nothing and only address 1
    // comes back.
    q.bind(QStringLiteral("direccion"), QStringLiteral("-"));
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_FALSE(q.next());
}

// "Cargar clientes": the ERP's web customers with their main and delivery
// addresses in the shop, after a first and a second run; access taken away and
// given back; the customer groups under both add-ons; a province that is the
// code of two zones; awkward ERP data.
#include "catalogue/CatalogueFixture.h"
#include "form/ErrorLog.h"
#include "ini/TextListFile.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::CatalogueFixture;
using brivon::test::StoreAddon;

namespace {

using Rows = QList<QStringList>;

// Builds the whole closing message of a run in which only customers change; every other section is
// fixed at zero, so a change to any other kind of record fails the comparison. For example,
// estadisticas(0, 1, 1) ends in "Clientes: Nuevos: 0, Actualizados: 1, Sin acceso: 1" followed by
// the two \r.
QString estadisticas(int nuevos, int actualizados, int sinAcceso) {
    return QStringLiteral("La tienda ha sido actualizada correctamente:\r\rFabricantes: Nuevos: 0, Actualizados: 0\r\r"
                          "Categorias: Nuevas: 0, Actualizadas: 0\r\rGamas: Nuevas: 0, Actualizadas: 0\r\r"
                          "Propiedades: Nuevas: 0, Actualizadas: 0\r\rArtículos: Nuevos: 0, Actualizados: 0, "
                          "Desactivados: 0\r  Opciones / Valores: Nuevos: 0/0, Actualizados: 0/0\r  Propiedades: "
                          "Nuevas: 0, Actualizadas: 0\r  Relacionados: Nuevas: 0, Actualizadas: 0\r\rClientes: "
                          "Nuevos: %1, Actualizados: %2, Sin acceso: %3\r\r")
        .arg(nuevos)
        .arg(actualizados)
        .arg(sinAcceso);
}

// A fixture whose run uploads the customers only.
struct ClientesFixture : CatalogueFixture {
    // Turns on the customers upload (section Carga, key Clientes) at construction, so every cargar
    // in these tests runs it.
    explicit ClientesFixture(StoreAddon addon = StoreAddon::None) : CatalogueFixture(addon) {
        set("Carga", "Clientes", true);
    }
    void cargar() {
        // The harness UI is cleared first so that texts() afterwards holds only this run's
        // messages.
        h.ui.clear();
        // Records how many error-log lines the form showed before the click, so registro can count
        // only the lines this run adds.
        lineasAntes = form().mmErrLog.lines().size();
        form().userClick("btCliWeb");
    }
    // Looks up a country's shop id by its name; value(0).value(0) gives an empty string when the
    // query returns no row.
    QString pais(const char* nombre) {
        return rows(QStringLiteral("select countries_id from countries where countries_name='%1'").arg(nombre))
            .value(0)
            .value(0);
    }
    // The line the closing message adds when the run logged lines.
    QString registro() {
        // Lines added since the last cargar. With none, this returns an empty string, so
        // estadisticas(...) + registro() equals the bare statistics.
        const qsizetype n = form().mmErrLog.lines().size() - lineasAntes;
        if (n <= 0) return {};
        // Singular for exactly one line, plural otherwise: n = 3 gives "Se han anotado 3 líneas en
        // ...".
        return n == 1 ? QStringLiteral("Se ha anotado 1 línea en Errores_Varmeta.log.")
                      : QStringLiteral("Se han anotado %1 líneas en Errores_Varmeta.log.").arg(n);
    }
    qsizetype lineasAntes = 0;
    // min(zone_id) always returns one row, even when a code names several zones, so callers get
    // the lowest id as a single value.
    QString zona(const char* codigo) {
        return rows(QStringLiteral("select min(zone_id) from zones where zone_code='%1'").arg(codigo))
            .value(0)
            .value(0);
    }
};

} // namespace

TEST(Customers, FirstAndSecondRunKeepTheShopInStepWithTheErp) {
    ClientesFixture fx;
    // The first run sees every customer as new: 5 new, none updated, none without access.
    fx.cargar();
    // ASSERT stops the test here, because every later check builds on what this first run wrote.
    ASSERT_EQ(fx.h.ui.texts(), QStringList({estadisticas(5, 0, 0) + fx.registro()}));
    // The run leaves no staging tables behind.
    EXPECT_TRUE(fx.stagingTables().isEmpty());
    // The Procesos control ends at position 1 after the run.
    EXPECT_EQ(fx.form().Procesos.position(), 1);

    // Customer 3 has no web user name, customer 4 no web access.
    EXPECT_EQ(fx.rows("select customers_id, customers_firstname, customers_lastname, customers_email_address, "
                      "customers_default_address_id, customers_telephone, customers_fax, customers_newsletter, "
                      "customers_gender, customers_dob from customers order by customers_id"),
              Rows({{"1", "Juan Pérez García", "", "JUAN.PEREZ@EXAMPLE.COM", "1000000001", "941000001", "", "1", "0",
                     "2021-02-03 10:20:30"},
                    {"2", "Distribuciones Ñandú, S.L.", "", "COMPRAS@NANDU.EXAMPLE", "1000000002", "941000002",
                     "941000003", "1", "0", "2021-05-06 08:00:00"},
                    {"5", "Pedro Núñez", "", "PEDRO.NUNEZ@EXAMPLE.COM", "1000000005", "351210000", "", "1", "0",
                     "2022-06-01 17:45:00"},
                    {"6", "Lucía Fernández", "", "LUCIA@EXAMPLE.COM", "1000000006", "910000006", "", "1", "0",
                     "2023-01-20 11:11:11"},
                    {"7", "Jean Dupont", "", "JEAN@EXAMPLE.COM", "1000000007", "33100000", "", "1", "0",
                     "2023-04-04 04:04:04"}}));
    // The info row of a new customer starts at zero logons.
    EXPECT_EQ(fx.rows("select customers_info_id, customers_info_number_of_logons, customers_info_date_account_created "
                      "from customers_info where customers_info_id=1"),
              Rows({{"1", "0", "2026-12-01 10:30:15"}}));

    // Main addresses under 1000000000 + id; delivery addresses keep their ERP ids (4 is a customer's without access).
    const QString espana = "195", rioja = fx.zona("La Rioja");
    // Ordering by id puts the delivery addresses, which keep their small ERP ids, before the main
    // addresses at 1000000000 + customer id (customer 5 gives 1000000005). Addresses outside Spain
    // get zone 0.
    EXPECT_EQ(
        fx.rows("select address_book_id, customers_id, entry_firstname, entry_street_address, entry_postcode, "
                "entry_city, entry_country_id, entry_zone_id from address_book order by address_book_id"),
        Rows({{"1", "1", "Juan Pérez García - Delegación C", "Avenida de la Paz 12", "26004", "Logroño", espana, rioja},
              {"2", "2", "Almacén Ñandú", "Polígono Cantabria, nave 9", "26009", "Logroño", espana, rioja},
              {"3", "2", "Tienda Ñandú Centro", "Calle Portales 30", "26001", "Logroño", espana, rioja},
              {"5", "5", "Pedro Núñez (Oporto)", "Rua das Flores 100", "4050-265", "Porto", fx.pais("Portugal"), "0"},
              {"1000000001", "1", "Juan Pérez García", "Calle Mayor 1, 2º B", "26001", "Logroño", espana, rioja},
              {"1000000002", "2", "Distribuciones Ñandú, S.L.", "Polígono Cantabria, nave 7", "26009", "Logroño",
               espana, rioja},
              {"1000000005", "5", "Pedro Núñez", "Rua de Santa Catarina 20", "1200-401", "Lisboa", fx.pais("Portugal"),
               "0"},
              // An empty ERP country is Spain, not the shop's first country.
              {"1000000006", "6", "Lucía Fernández", "Calle Alcalá 100", "28009", "Madrid", espana, fx.zona("Madrid")},
              {"1000000007", "7", "Jean Dupont", "12 Rue de Rivoli", "75001", "Paris", fx.pais("France"), "0"}}));

    // Every new customer has a password of its own in the shop's salted form.
    const Rows passwords = fx.rows("select customers_password from customers order by customers_id");
    // Collects every hash so the test can check that no two customers share one.
    QSet<QString> distinct;
    for (const QStringList& p : passwords) {
        // Each hash must be 32 lowercase hex digits, a colon and 2 more hex digits.
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}:[0-9a-f]{2}$").match(p.value(0)).hasMatch())
            << p.value(0).toStdString();
        distinct.insert(p.value(0));
    }
    // The set is as large as the list only when every password is different.
    EXPECT_EQ(distinct.size(), passwords.size());

    // Second run: one customer renamed, one loses web access; nobody's password changes.
    fx.erpExec("update clientes set nombre='Ñandú Distribuciones' where idclientes=2");
    // Customer 1 loses web access, which is counted under Sin acceso rather than as an update.
    fx.erpExec("update clientes set acceso_web=0 where idclientes=1");
    // Spoils one address directly in the shop, so the second run has to restore its city and zone
    // from the ERP.
    fx.store.exec("update address_book set entry_city='Otra', entry_zone_id=0 where address_book_id=3");
    fx.cargar();
    // Expected counts: 0 new, 1 updated (the rename), 1 without access.
    EXPECT_EQ(fx.h.ui.texts(), QStringList({estadisticas(0, 1, 1) + fx.registro()}));
    // Compared with the first run's hashes: updating a customer never replaces its password.
    EXPECT_EQ(fx.rows("select customers_password from customers order by customers_id"), passwords);
    // A customer without access keeps its row, but its email address is emptied; customer 2 keeps
    // its own.
    EXPECT_EQ(
        fx.rows("select customers_email_address from customers where customers_id in (1, 2) order by customers_id"),
        Rows({{""}, {"COMPRAS@NANDU.EXAMPLE"}}));
    EXPECT_EQ(fx.rows("select entry_city from address_book where address_book_id=3"), Rows({{"Logroño"}}));
    // Every Logroño address, including the spoiled one, carries the Rioja zone again.
    EXPECT_EQ(fx.rows("select distinct entry_zone_id from address_book where entry_city='Logroño'"), Rows({{rioja}}));
    // 9 = 4 delivery addresses + 5 main addresses, the same as after the first run, so losing
    // access removes none.
    EXPECT_EQ(fx.rows("select count(*) from address_book"), Rows({{"9"}})) << "addresses are never deleted";

    // Access given back: the login returns.
    fx.erpExec("update clientes set acceso_web=1 where idclientes=1");
    // Access given back counts as an update (0, 1, 0), and the email address returns.
    fx.cargar();
    EXPECT_EQ(fx.h.ui.texts(), QStringList({estadisticas(0, 1, 0) + fx.registro()}));
    EXPECT_EQ(fx.rows("select customers_email_address from customers where customers_id=1"),
              Rows({{"JUAN.PEREZ@EXAMPLE.COM"}}));
}

// Runs once for each group add-on, because each one names the group column differently.
TEST(Customers, TheGroupIsTheShopGroupOfTheErpTariff) {
    struct Case {
        StoreAddon addon;
        const char* option;
        const char* column;
        const char* setGroups;
    };
    // Customer 2 buys at ERP tariff 2, which the shop's group 5 maps; the others' tariffs are not web tariffs.
    const Case cases[] = {
        {StoreAddon::Sppc, "Multiple_Tarifa_SPPC", "customers_group_id",
         "insert into customers_groups (customers_group_id, customers_group_name, tarifa_brivon_id) values (5, 'T2', "
         "2)"},
        {StoreAddon::Xppp, "Multiple_Tarifa_XPPP", "customers_groups_id",
         "insert into customers_groups (customers_groups_id, customers_groups_name, tarifa_brivon_id) values (5, 'T2', "
         "2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        ClientesFixture fx(c.addon);
        // The add-on's option and MultipleTarifa are both switched on before groups are expected
        // in the column.
        fx.set("Opciones", c.option, true);
        fx.set("Brivon", "MultipleTarifa", true);
        // Maps the shop's group 5 to ERP tariff 2.
        fx.store.exec(c.setGroups);
        fx.cargar();
        ASSERT_EQ(fx.h.ui.texts(), QStringList({estadisticas(5, 0, 0) + fx.registro()}));
        const QString sql =
            QStringLiteral("select customers_id, %1 from customers order by customers_id").arg(c.column);
        // Only customer 2, on tariff 2, gets group 5; every other customer gets 0.
        EXPECT_EQ(fx.rows(sql), Rows({{"1", "0"}, {"2", "5"}, {"5", "0"}, {"6", "0"}, {"7", "0"}}));

        // The group follows the tariff on update; a single tariff leaves the column alone.
        fx.erpExec("update clientes set tarifa=2 where idclientes=1");
        fx.cargar();
        EXPECT_EQ(fx.rows(sql).value(0), QStringList({"1", "5"}));
        // Back on tariff 1 with MultipleTarifa off, the column still holds 5, which shows the run
        // no longer writes it.
        fx.erpExec("update clientes set tarifa=1 where idclientes=1");
        fx.set("Brivon", "MultipleTarifa", false);
        fx.cargar();
        EXPECT_EQ(fx.rows(sql).value(0), QStringList({"1", "5"}));
    }
}

TEST(Customers, AProvinceThatIsTheCodeOfTwoZonesTakesTheFirstAndIsLogged) {
    ClientesFixture fx;
    // Rioja's zone id is taken before a second zone with the same code exists.
    const QString rioja = fx.zona("La Rioja");
    // Adds a second Spanish zone (country 195) with the code "La Rioja", so that province now
    // matches two zones.
    fx.store.exec(
        "insert into zones (zone_id, zone_country_id, zone_code, zone_name) values (9000, 195, 'La Rioja', 'Rioja 2')");
    fx.cargar();
    // Reads the log file itself rather than the form's list.
    const QStringList log = readTextList(fx.h.file(kErrorLogFile));
    // The closing message counts the lines the run logged.
    ASSERT_EQ(fx.h.ui.texts(), QStringList({estadisticas(5, 0, 0) + QStringLiteral("Se han anotado %1 líneas en "
                                                                                   "Errores_Varmeta.log.")
                                                                        .arg(log.size())}));
    // The first zone wins: every Logroño address keeps the original Rioja id.
    EXPECT_EQ(fx.rows("select distinct entry_zone_id from address_book where entry_city='Logroño'"), Rows({{rioja}}));
    // One line for customer 1's main address and one for delivery address 3, each worded for its
    // kind of address.
    EXPECT_TRUE(log.contains("El cliente 1 tiene la provincia \"La Rioja\", que es el código de varias zonas de la "
                             "tienda: su dirección toma la primera."))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains("La dirección de envío 3 tiene la provincia \"La Rioja\", que es el código de varias "
                             "zonas de la tienda: toma la primera."));
}

// "TI" is the code of Tirol (Austria, the lower id) and of Tessin
// (Switzerland): a Swiss customer gets Tessin, and nothing is logged.
TEST(Customers, AProvinceSharedByCountriesTakesTheZoneOfTheCustomersCountry) {
    ClientesFixture fx;
    // Customer 7 and delivery address 5 move to Switzerland with province TI.
    fx.erpExec("update clientes set provincia='TI', pais='Switzerland' where idclientes=7");
    fx.erpExec("update direccionesenvio set provincia='TI', pais='Switzerland' where iddireccionesenvio=5");
    fx.cargar();
    ASSERT_EQ(fx.h.ui.texts(), QStringList({estadisticas(5, 0, 0) + fx.registro()}));
    // The expected zone id is written into the test, not looked up, so a change to the zones data
    // must update it.
    const Rows tessin{{fx.pais("Switzerland"), "124"}};
    EXPECT_EQ(fx.rows("select entry_country_id, entry_zone_id from address_book where address_book_id=1000000007"),
              tessin);
    EXPECT_EQ(fx.rows("select entry_country_id, entry_zone_id from address_book where address_book_id=5"), tessin);
    // The update takes the same zone.
    fx.store.exec("update address_book set entry_zone_id=0");
    fx.cargar();
    // group by 1, 2 folds both addresses into one row when they agree, so a single row equal to
    // tessin means both got the same zone.
    EXPECT_EQ(
        fx.rows("select entry_country_id, entry_zone_id from address_book where address_book_id in (5, 1000000007) "
                "group by 1, 2"),
        tessin);
    // No "varias zonas" line is logged: the country narrows TI to a single zone.
    EXPECT_FALSE(readTextList(fx.h.file(kErrorLogFile)).join('\n').contains("varias zonas"));
}

// The tax number reaches the shop only when customers are linked by it.
TEST(Customers, TheTaxNumberIsWrittenOnlyWhenItLinksTheCustomers) {
    ClientesFixture fx;
    fx.set("Brivon", "Alta Cliente", true);
    fx.cargar();
    // With Alta Cliente on and Enlace Email left as the fixture has it, no customer gets a tax
    // number.
    EXPECT_EQ(fx.rows("select distinct customers_nif from customers"), Rows({{""}}));
    fx.set("Brivon", "Enlace Email", false);
    // With Enlace Email off, the next run writes customer 2's tax number.
    fx.cargar();
    EXPECT_EQ(fx.rows("select customers_nif from customers where customers_id=2"), Rows({{"B12345678"}}));
}

TEST(Customers, AwkwardErpDataIsStoredAsTheShopCanHoldIt) {
    ClientesFixture fx;
    fx.set("Brivon", "Alta Cliente", true);
    fx.set("Brivon", "Enlace Email", false);
    // Quotes are doubled for SQL. The row mixes a backslash, %, double quotes, a euro sign, a name
    // too long for the shop, an email with padding and mixed case, a padded tax number, nulls, an
    // empty street and a country with LIKE wildcards.
    fx.erpExec("update clientes set nombre='O''Brien \\ 100% \"Ñ\" €uro y un nombre larguísimo de más', "
               "nombre_usuario_web='  Mixed.Case@Example.COM ', nif=' es-16000001-a ', telefono1=null, "
               "direccion='', provincia=null, pais='es%_' where idclientes=1");
    fx.erpExec("update direccionesenvio set nombre=null, localidad='Ágreda ''O''' where iddireccionesenvio=1");
    fx.cargar();
    ASSERT_EQ(fx.h.ui.texts(), QStringList({estadisticas(5, 0, 0) + fx.registro()}));
    // The name is cut to 32 characters, the email is trimmed and upper-cased, the tax number is
    // trimmed and then cut to 12, and a null phone becomes empty.
    EXPECT_EQ(fx.rows("select customers_firstname, customers_email_address, customers_nif, customers_telephone "
                      "from customers where customers_id=1"),
              Rows({{"O'Brien \\ 100% \"Ñ\" €uro y un nom", "MIXED.CASE@EXAMPLE.COM", "es-16000001-", ""}}));
    // The empty street stays empty, the null province gives zone 0, and the unmatched country
    // falls back to 195.
    EXPECT_EQ(fx.rows("select entry_street_address, entry_zone_id, entry_country_id from address_book "
                      "where address_book_id=1000000001"),
              Rows({{"", "0", "195"}}));
    // A null name is stored as empty, and the doubled quotes arrive as single quotes.
    EXPECT_EQ(fx.rows("select entry_city, entry_firstname from address_book where address_book_id=1"),
              Rows({{"Ágreda 'O'", ""}}));
    // The texts were cut by the run's fitting rule, which says so.
    const QStringList log = readTextList(fx.h.file(kErrorLogFile));
    // Each cut is logged with the customer as C00001, its full uncut name, the column, and the
    // limit it was cut to.
    EXPECT_TRUE(log.contains("El cliente C00001 \"O'Brien \\ 100% \"Ñ\" €uro y un nombre larguísimo de más\": "
                             "nombre del cliente (customers.customers_firstname) recortado a 32 caracteres"))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains("El cliente C00001 \"O'Brien \\ 100% \"Ñ\" €uro y un nombre larguísimo de más\": "
                             "NIF (customers.customers_nif) recortado a 12 caracteres"));
}

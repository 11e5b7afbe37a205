#include "storeadmin/SchemaScripts.h"

#include "form/ErrorLog.h"
#include "form/Form.h"
#include "form/ShopWriter.h"
#include "clients/store/StoreDb.h"
#include "util/Errors.h"

#include <optional>

namespace brivon {

namespace {

// CREATE TABLE statements are sent as several lines, one per element.
QString lines(std::initializer_list<const char*> parts) {
    QStringList all;
    for (const char* p : parts) all << QString::fromUtf8(p);
    return all.join(QLatin1Char('\n'));
}

const char* const kFeaturedBody[] = {
    "featured_id int(11) NOT NULL auto_increment,",
    "products_id int(11) NOT NULL default \"0\",",
    "featured_date_added datetime default NULL,",
    "featured_last_modified datetime default NULL,",
    "expires_date datetime default NULL,",
    "date_status_change datetime default NULL,",
    "status int(1) default \"1\",",
    "PRIMARY KEY  (featured_id),",
    "KEY idx_products_id (products_id))",
};

QString featuredTable(const char* name) {
    QStringList all{QStringLiteral("CREATE TABLE %1 (").arg(QLatin1String(name))};
    for (const char* line : kFeaturedBody) all << QString::fromUtf8(line);
    return all.join(QLatin1Char('\n'));
}

} // namespace

QStringList schemaStatements(bool multiTariffModule) {
    QStringList s = {
        "alter table products add novedad tinyint(1) NOT NULL default \"0\"",
        "alter table products add destacado tinyint(1) NOT NULL default \"0\"",
        "alter table products add products_subimage1 text",
        "alter table products add products_subimage2 text",
        "alter table products add products_subimage3 text",
        "alter table products add products_subimage4 text",
        "alter table products add products_subimage5 text",
        "alter table products add products_subimage6 text",
        "alter table products add brand_id int(11)",
        "alter table products modify products_model varchar(255)",
        "alter table products add products_codigo_brivon varchar(18)",
        "alter table categories modify categories_id int(11)",
        "alter table categories drop PRIMARY key",
        "alter table categories add PRIMARY key (categories_id, parent_id)",
        "alter table categories modify categories_id int(11) auto_increment",
        "alter table categories add categories_status tinyint(1) DEFAULT 1",
    };
    if (multiTariffModule) {
        s << "alter table customers_groups add tarifa_brivon_id int(11) NOT NULL default \"0\""
          << "alter table products_groups add products_qty_blocks  int(4) NOT NULL DEFAULT \"1\""
          << "alter table products_groups add products_min_order_qty  int(4) NOT NULL DEFAULT \"1\"";
    }
    s << "alter table customers add customers_nif varchar(12) NOT NULL"
      << "alter table specials add oferta_web tinyint(1) NOT NULL default \"0\""
      << "alter table specials add novedad_web tinyint(1) NOT NULL default \"0\""
      << "alter table specials add destacados_web tinyint(1) NOT NULL default \"0\""
      << "alter table specials add superofertas_web tinyint(1) NOT NULL default \"0\"";
    s << lines({"CREATE TABLE properties (", "properties_id int(11) NOT NULL default \"0\",",
                "properties_name varchar(35) NOT NULL default \"\",", "properties_memo text,",
                "properties_image varchar(64) NOT NULL default \"\",", "PRIMARY KEY  (properties_id))"});
    s << lines({"CREATE TABLE products_to_properties (", "products_id int(11) NOT NULL default \"0\",",
                "properties_id int(11) NOT NULL default \"0\",", "PRIMARY KEY  (properties_id,products_id))"});
    s << lines({"CREATE TABLE brand (", "brand_id int(11) NOT NULL auto_increment,",
                "brand_name varchar(32) NOT NULL default \"\",", "manufacturers_id int(11) NOT NULL default \"0\",",
                "brand_image varchar(64) default NULL,", "date_added datetime default NULL,",
                "last_modified datetime default NULL,", "PRIMARY KEY  (brand_id,manufacturers_id),",
                "KEY idx_manufacturers_id USING BTREE (manufacturers_id,brand_id))"});
    s << lines({"CREATE TABLE products_related_products (", "pop_id int(11) NOT NULL auto_increment,",
                "pop_products_id_master int(11) NOT NULL default \"0\",",
                "pop_products_id_slave int(11) NOT NULL default \"0\",",
                "pop_order_id smallint(6) NOT NULL default \"0\",", "PRIMARY KEY  (pop_id))"});
    s << featuredTable("featured") << featuredTable("featured2");
    return s;
}

void btnScriptsOsCClick(Form& form) {
    // Without a connection nothing can be written: each statement then logs why.
    std::optional<ShopWriter> writer;
    if (form.store().isOpen()) {
        writer.emplace(form, RunHistory::processName(QStringLiteral("btnScriptsOsC")));
        if (!writer->taken()) return;
    }
    form.mmErrLog.setLines({});
    QStringList errors;
    const bool multiTariff = form.cbModMulTar1.checked() || form.cbModMulTar2.checked();
    for (const QString& statement : schemaStatements(multiTariff)) {
        try {
            form.store().exec(statement);
        } catch (const StoreError& e) {
            if (!e.message().left(21).startsWith(QLatin1String("Duplicate column name"))) errors << e.message();
        }
        form.ui().processEvents();
    }
    form.mmErrLog.setLines(errors);
    if (!errors.isEmpty()) {
        form.showError(QStringLiteral("Error"), QStringLiteral(
            "Proceso realizado con errores.\r\rHaga click en \"Abrir fichero de errores\"\rpara poder ver los errores."));
        saveErrorLog(form, kScriptsErrorLogFile);
        form.lblErrorScriptOSC.setVisible(true);
    } else {
        form.showInfo(QStringLiteral("Correcto"), QStringLiteral("Proceso realizado con éxito."));
        form.lblErrorScriptOSC.setVisible(false);
    }
}

void registerSchemaScripts(Form& form) {
    form.on("btnScriptsOsC", ControlEvent::Click, [&form](const QString&) { btnScriptsOsCClick(form); });
}

} // namespace brivon

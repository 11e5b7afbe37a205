/*
 * Applies the fourteen initial shop settings chosen on the page and keeps those choices in the
 * configuration files. cfgOscChoices reads one Si, No or SinCambios per row, and
 * preconfigurationStatements turns a setting and its choice into SQL. btAceptarClick confirms,
 * lets the user pick a province when setting 2 is Si, takes the shop writer, runs setting 13 alone
 * and the rest in one transaction, and saves the choices through GuardarCfgOsc only after a
 * commit. Setting n maps to kLabels[n-1] and to choices[n-1].
 */
#include "storeadmin/StorePreconfiguration.h"

#include "config/ConfigKeys.h"
#include "config/Configuration.h"
#include "form/Form.h"
#include "form/ShopWriter.h"
#include "ini/IniFile.h"
#include "storeadmin/ShopRollback.h"
#include "clients/store/StoreDb.h"
#include "form/EngineWarnings.h"
#include "util/Errors.h"

#include <iterator>

namespace brivon {

namespace {

// The settings' labels as the page shows them, for the failure message.
const char* const kLabels[] = {
    "País de tienda \"España\"",
    "Seleccionar Provincia",
    "Recomendar a un amigo",
    "Mostrar precios con IVA",
    "Imagen requerida",
    "Género de persona del cliente",
    "Fecha de nacimiento del cliente",
    "Barrio donde vive el cliente",
    "Moneda por defecto \"EUR\"",
    "Idioma por defecto \"es\"",
    "País de origen para portes \"España\"",
    "Zona de impuestos \"España\"",
    "Modificar tamaño tabla para Portes",
    "Anular obligatoriedad de Apellido",
};

// The setting that widens the configuration value: a table change, which the
// server commits by itself, so it runs before the transaction.
constexpr int kWidenSetting = 13;
// Setting 2 is the only one that needs the province dialog and a zone id read from the shop before
// anything is written.
constexpr int kProvinceSetting = 2;

// The value goes in as given, so strings arrive already quoted and numbers bare:
// setValue("STORE_COUNTRY", "195") yields configuration_value=195 where
// configuration_key="STORE_COUNTRY".
QString setValue(const QString& key, const QString& value) {
    return QStringLiteral("update configuration set configuration_value=%1 where configuration_key=\"%2\"")
        .arg(value, key);
}

QString setFlag(const char* key, bool on) {
    return setValue(QLatin1String(key), on ? QStringLiteral("\"true\"") : QStringLiteral("\"false\""));
}

// The settings whose "Si" and "No" write true and false.
const char* flagKey(int setting) {
    // Only settings 3 to 8 are flags; any other number gets nullptr and is handled as a value
    // setting.
    switch (setting) {
    case 3:
        return "ALLOW_GUEST_TO_TELL_A_FRIEND";
    case 4:
        return "DISPLAY_PRICE_WITH_TAX";
    case 5:
        return "IMAGE_REQUIRED";
    case 6:
        return "ACCOUNT_GENDER";
    case 7:
        return "ACCOUNT_DOB";
    case 8:
        return "ACCOUNT_SUBURB";
    default:
        return nullptr;
    }
}

// The table an update statement writes: its second word.
QString tablaDe(const QString& sql) { return sql.section(QLatin1Char(' '), 1, 1).toLower(); }

// The quoted label is used in the failure message and as the key that keeps each setting only once
// in the list of changes that stay.
QString etiqueta(int setting) { return QStringLiteral("\"%1\"").arg(preconfigurationLabel(setting)); }

const QString kConfirm =
    QStringLiteral("¿Está seguro de preconfigurar la tienda web?\r(Se perderá la configuración actual)");

} // namespace

QString preconfigurationLabel(int setting) { return QString::fromUtf8(kLabels[setting - 1]); }

QStringList preconfigurationStatements(int setting, CfgOscChoice choice, const QString& storeZoneId) {
    if (choice == CfgOscChoice::SinCambios) return {};
    // Flags write for both Si and No: setting 4 with No gives one update setting
    // DISPLAY_PRICE_WITH_TAX to "false".
    if (const char* key = flagKey(setting)) return {setFlag(key, choice == CfgOscChoice::Si)};
    // From here on only Si writes, so No on a value setting leaves the shop's current value.
    if (choice != CfgOscChoice::Si) return {};
    switch (setting) {
    case 1:
        return {setValue(QStringLiteral("STORE_COUNTRY"), QStringLiteral("195"))};
    case 2:
        return {setValue(QStringLiteral("STORE_ZONE"), storeZoneId)};
    case 9:
        return {setValue(QStringLiteral("DEFAULT_CURRENCY"), QStringLiteral("\"EUR\"")),
                QStringLiteral("update currencies set value=1 where code=\"EUR\"")};
    case 10:
        return {setValue(QStringLiteral("DEFAULT_LANGUAGE"), QStringLiteral("\"es\""))};
    case 11:
        return {setValue(QStringLiteral("SHIPPING_ORIGIN_COUNTRY"), QStringLiteral("195"))};
    // Both updates have no where clause and apply to every row of their table.
    case 12:
        return {QStringLiteral("update geo_zones set geo_zone_name=\"España\", "
                               "geo_zone_description=\"Tipo de IVA para España\""),
                QStringLiteral("update zones_to_geo_zones set zone_country_id=195, zone_id=0")};
    case 13:
        return {QStringLiteral("alter table configuration modify configuration_value longtext")};
    case 14:
        return {setValue(QStringLiteral("ENTRY_LAST_NAME_MIN_LENGTH"), QStringLiteral("0"))};
    default:
        return {};
    }
}

// One choice per row of cfgOscRows, in row order, so index i is setting i+1. A checked Si wins
// over a checked No; neither checked gives SinCambios.
QList<CfgOscChoice> cfgOscChoices(Form& form) {
    QList<CfgOscChoice> choices;
    for (const CfgOscRow& row : cfgOscRows()) {
        if ((form.*(row.si)).checked()) choices << CfgOscChoice::Si;
        else if ((form.*(row.no)).checked()) choices << CfgOscChoice::No;
        else choices << CfgOscChoice::SinCambios;
    }
    return choices;
}

// Each file in use gets one entry per row under the row's key, holding the choice as 0, 1 or 2,
// and is then saved; a FileError shows the failure for that path and makes its writer return
// false.
bool GuardarCfgOsc(Form& form) {
    const QList<CfgOscChoice> choices = cfgOscChoices(form);
    // Like every other save: tconfig.ini, and the recovered file in use.
    return saveInFilesInUse(form, [&](const QString& path) {
        try {
            IniFile ini(path);
            int i = 0;
            for (const CfgOscRow& row : cfgOscRows())
                ini.setString(QStringLiteral("CfgOsc"), QString::fromUtf8(row.key),
                              QString::number(int(choices.at(i++))));
            ini.save();
            return true;
        } catch (const FileError& e) {
            showSaveFailure(form, path, e.reason());
            return false;
        }
    });
}

void btAceptarClick(Form& form) {
    if (!form.confirm(QStringLiteral("Confirmación"), kConfirm, MsgButtons::OkCancel)) return;
    const QList<CfgOscChoice> choices = cfgOscChoices(form);
    StoreDb& store = form.store();

    QString zoneId;
    // The province is chosen before the shop writer is taken and before any statement runs, so a
    // shop with no zones for country 195 stops here with nothing changed.
    if (choices.at(kProvinceSetting - 1) == CfgOscChoice::Si) {
        const StoreResult zones =
            store.query(QStringLiteral("select zone_name,zone_id from zones where zone_country_id=195"));
        if (zones.rowCount() == 0) {
            form.showError(QStringLiteral("Error"),
                           QStringLiteral("La tienda no tiene provincias de España (país 195) en la tabla "
                                          "\"zones\".\rNo se ha cambiado nada en la tienda."));
            return;
        }
        QStringList names;
        for (int r = 0; r < zones.rowCount(); ++r) names << zones.value(r, 0).toString();
        const int picked = form.ui().pickProvince(names);
        // An index outside the list falls back to the first row: with three zones and picked = -1,
        // the zone id is read from row 0, column 1.
        zoneId = zones.value(picked >= 0 && picked < zones.rowCount() ? picked : 0, 1).toString();
    }

    const ShopWriter writer(form, RunHistory::processName(QStringLiteral("btAceptar")));
    if (!writer.taken()) return;
    // On tables without transactions the settings before a failing one stay
    // written; the failure message then names them instead of promising that
    // nothing changed.
    const NonTransactionalTables sinTransacciones =
        nonTransactionalTables(store, {QStringLiteral("configuration"), QStringLiteral("currencies"),
                                       QStringLiteral("geo_zones"), QStringLiteral("zones_to_geo_zones")});
    QStringList quedan;
    // Records a setting's label when its statement wrote a table that cannot roll back; a setting
    // with two such statements is still listed once.
    auto anotarSiQueda = [&](int n, const QString& sql) {
        if (sinTransacciones.tables.contains(tablaDe(sql), Qt::CaseInsensitive) && !quedan.contains(etiqueta(n)))
            quedan << etiqueta(n);
    };

    // The failure message names the setting whose statement failed; the
    // statements before it are undone with the transaction.
    int setting = kWidenSetting;
    try {
        for (const QString& sql : preconfigurationStatements(kWidenSetting, choices.at(kWidenSetting - 1)))
            store.exec(sql);
        store.begin();
        // The catch reads this loop variable to name the setting that failed.
        for (setting = 1; setting <= int(choices.size()); ++setting) {
            if (setting == kWidenSetting) continue;
            for (const QString& sql : preconfigurationStatements(setting, choices.at(setting - 1), zoneId)) {
                store.exec(sql);
                anotarSiQueda(setting, sql);
            }
        }
        // If the commit itself fails, setting is 15 after the loop, which is outside 1 to 14, so
        // the message names no setting.
        store.commit();
    } catch (const StoreError& e) {
        // The widen statement and any statements on non-transactional tables are not undone by
        // this rollback.
        rollbackQuietly(store);
        const QString failed = setting >= 1 && setting <= int(std::size(kLabels))
                                   ? QStringLiteral(": ha fallado %1").arg(etiqueta(setting))
                                   : QString();
        QString estado = QStringLiteral("La tienda queda como estaba.\r");
        // With nothing recorded, the message says the shop is as it was; otherwise it lists the
        // labels that stay written, followed by the warning for those tables.
        if (!quedan.isEmpty())
            estado = QStringLiteral("Sí se han cambiado: %1.\r%2\r")
                         .arg(quedan.join(QStringLiteral(", ")), avisoFalloSinTransacciones(sinTransacciones));
        form.showError(QStringLiteral("Error"),
                       QStringLiteral("No se ha podido preconfigurar la tienda%1.\r").arg(failed) + estado +
                           e.message());
        return;
    }
    // The choices reach the files only after a commit; a save failure has already shown its own
    // message, so no success message follows.
    if (!GuardarCfgOsc(form)) return;
    form.showInfo(QStringLiteral("Correcto"), QStringLiteral("Proceso realizado con éxito."));
}

void registerStorePreconfiguration(Form& form) {
    form.on(QStringLiteral("btAceptar"), ControlEvent::Click, [&form](const QString&) { btAceptarClick(form); });
    form.on(QStringLiteral("btGuardarOsc"), ControlEvent::Click, [&form](const QString&) { GuardarCfgOsc(form); });
}

} // namespace brivon

/*
 * Loads the form's controls and fields from the configuration file and its two side files, and
 * writes them back. Each key's section, type and target come from the ConfigKeys tables, so
 * loadKey and setKey dispatch on the key's type rather than naming controls. Every save through
 * saveInFilesInUse reaches tconfig.ini beside the program and, after a recovered file was chosen,
 * that file too. The file-scope list writtenBefore is filled during such a save so that
 * showSaveFailure can name the copies that already hold the new values.
 */
#include "config/Configuration.h"

#include "form/Form.h"
#include "config/Logo.h"
#include "form/Navigation.h"
#include "config/ConfigKeys.h"
#include "ini/IniFile.h"
#include "ini/FileIo.h"
#include "ini/TextListFile.h"
#include "util/Cp1252.h"
#include "util/Errors.h"

#include <QFileInfo>

#include <functional>

namespace brivon {

namespace {

// The path of tconfig.ini in the program's folder, whatever RutaConfig currently points at.
QString configBesideProgram(const Form& form) { return form.programFile(kConfigFileName); }

// Tool buttons keep their state in down(); check boxes and radio buttons keep it in checked().
bool boolOf(const Form& form, const ConfigKey& k) {
    const Control& c = form.*(k.control);
    return c.kind() == ControlKind::ToolButton ? c.down() : c.checked();
}

void setBool(Form& form, const ConfigKey& k, bool value) {
    Control& c = form.*(k.control);
    if (c.kind() == ControlKind::ToolButton) c.setDown(value);
    else c.setChecked(value);
}

// A Text key goes to its control if it has one, else to its field. A key with neither and named
// Logo is passed to loadLogoAtStart. Any other such key is read and dropped.
void loadKey(Form& form, const IniFile& ini, const ConfigKey& k) {
    const QString section = QString::fromUtf8(k.section), key = QString::fromUtf8(k.key);
    switch (k.type) {
    case KeyType::Text: {
        const QString value = ini.readString(section, key, QString::fromUtf8(k.defaultValue));
        if (k.control) (form.*(k.control)).setText(value);
        else if (k.field) form.*(k.field) = value;
        else if (QByteArray(k.key) == "Logo") loadLogoAtStart(form, value);
        break;
    }
    case KeyType::Bool:
        // A boolean default is true only for the exact string "1"; any other default reads as
        // false.
        setBool(form, k, ini.readBool(section, key, QByteArray(k.defaultValue) == "1"));
        break;
    case KeyType::Int:
        (form.*(k.control)).setChecked(ini.readInt(section, key, QByteArray(k.defaultValue).toInt()) == 1);
        break;
    case KeyType::DateTime: {
        // A missing or unreadable moment falls back to the form clock's current time.
        const QDateTime value = ini.readDateTime(section, key, form.clock().now());
        // Both pickers get the same moment; pickersDateTime later takes the date from the first
        // and the time from the second.
        form.dtpFechaTraspaso.setDateTime(value);
        form.dtpHoraTraspaso.setDateTime(value);
        break;
    }
    }
}

QString textOf(const Form& form, const ConfigKey& k) {
    return k.control ? (form.*(k.control)).text() : form.*(k.field);
}

// Only Text and Bool keys are written. Any Int or DateTime key reaching here throws logic_error,
// which the FileError handler in GuardarConfiguracion does not catch, so its order table must hold
// only those two types.
void setKey(Form& form, IniFile& ini, const ConfigKey& k) {
    const QString section = QString::fromUtf8(k.section), key = QString::fromUtf8(k.key);
    switch (k.type) {
    case KeyType::Text:
        ini.setString(section, key, textOf(form, k));
        break;
    case KeyType::Bool:
        ini.setBool(section, key, boolOf(form, k));
        break;
    default:
        throw std::logic_error("key not written by the configuration save");
    }
}

// The line that explains a value the file could not give back as it is.
QString unstorableLine(const char* section, const char* key, const QString& reason) {
    // For example key Clave in section MySQL gives: El valor de "Clave" (sección MySQL) followed
    // by the reason and a full stop.
    return QStringLiteral("El valor de \"%1\" (sección %2) %3.")
        .arg(QString::fromUtf8(key), QString::fromUtf8(section), reason);
}

// The files a save in several files has already written, for its failure
// message: the person must know which copy holds the new values.
QStringList writtenBefore;

} // namespace

// Every file a save must reach: tconfig.ini beside the program and, after
// "Recuperar config.", the chosen file too, which every later load reads.
QStringList filesInUse(const Form& form) {
    // Gives one file, or two when RutaConfig names a different file.
    const QString besideProgram = configBesideProgram(form);
    QStringList files{besideProgram};
    // Absolute paths are compared so that a relative and an absolute spelling of the same
    // tconfig.ini are not written twice.
    if (QFileInfo(form.RutaConfig).absoluteFilePath() != QFileInfo(besideProgram).absoluteFilePath())
        files << form.RutaConfig;
    return files;
}

// Writes the files in filesInUse order and stops at the first failure, leaving any later file
// unwritten. The write callback shows its own failure message, which reads writtenBefore while the
// loop is still running.
bool saveInFilesInUse(Form& form, const std::function<bool(const QString& path)>& write) {
    writtenBefore.clear();
    bool ok = true;
    for (const QString& file : filesInUse(form)) {
        if (!write(file)) {
            ok = false;
            break;
        }
        // A file is listed only after its write succeeded, so a failure names only earlier files.
        writtenBefore << file;
    }
    // Cleared again so a failure message shown outside a multi-file save lists no files.
    writtenBefore.clear();
    return ok;
}

void showSaveFailure(Form& form, const QString& path, const QString& why) {
    // The parts are joined with carriage returns: the file, the reason and, when some copies were
    // written, those files one per line.
    QString text = kMsgNoGuardadoEn + path + u'\r' + why;
    if (!writtenBefore.isEmpty()) text += QStringLiteral("\rSí se ha guardado en:\r") + writtenBefore.join(u'\r');
    form.showError(QStringLiteral("Error"), text);
}

namespace {

// The "from" moment as the two pickers show it, to the second.
QDateTime pickersDateTime(const Form& form) {
    const QTime t = form.dtpHoraTraspaso.dateTime().time();
    // The time is rebuilt from hour, minute and second, so milliseconds in the time picker are
    // dropped.
    return QDateTime(form.dtpFechaTraspaso.dateTime().date(), QTime(t.hour(), t.minute(), t.second()));
}

bool writeCargaKeys(Form& form, const QString& path) {
    try {
        // All Carga keys are set in memory and reach the disk in one save(); a FileError from
        // opening or saving leaves this function with false and the message shown.
        IniFile ini(path);
        for (const ProcessKey& p : processKeys())
            ini.setBool(QStringLiteral("Carga"), QString::fromUtf8(p.key), (form.*(p.button)).down());
        ini.setBool(QStringLiteral("Carga"), QStringLiteral("Omitir Preguntas"), form.cbOmitirPreguntas.checked());
        ini.save();
        return true;
    } catch (const FileError& e) {
        showSaveFailure(form, path, e.reason());
        return false;
    }
}

// Asks for a second copy; returns the chosen file, if any.
std::optional<QString> askForSecondCopy(Form& form) {
    const MsgResult answer =
        form.ask(QStringLiteral("Guardar configuración adicional"),
                 kMsgGuardado + QStringLiteral("\r¿Desea guardar la misma configuración en otro fichero?"),
                 MsgIcon::Question, MsgButtons::YesNo);
    if (answer != MsgResult::Yes) return std::nullopt;
    // The dialog opens in the program's folder with the INI filter; cancelling gives no file.
    return form.ui().saveFile({kFiltroIni, form.programDir(), true});
}

void saveSideFile(Form& form, const QString& path, const QStringList& lines) {
    // Each line is encoded to Windows-1252 and decoded back; a line that does not survive
    // unchanged has characters the file cannot hold. The first such line stops the save before
    // anything is written.
    for (const QString& line : lines) {
        if (decodeCp1252(encodeCp1252(line)) != line) {
            form.showError(QStringLiteral("Error"),
                           kMsgNoGuardado + QStringLiteral("\rLa línea \"") + line +
                               QStringLiteral("\" tiene caracteres que el fichero no admite."));
            return;
        }
    }
    try {
        writeTextList(path, lines);
        // The success message is shown only after the whole list was written.
        form.showInfo(QStringLiteral("Correcto"), kMsgGuardado);
    } catch (const FileError& e) {
        showSaveFailure(form, path, e.reason());
    }
}

void writeTimerInterval(Form& form, const char* key, const Control& edit) {
    // The value is checked once, before any file is touched, so an unstorable interval leaves
    // every copy as it was.
    if (const auto why = IniFile::unstorable(edit.text())) {
        form.showError(QStringLiteral("Error"), kMsgNoGuardado + u'\r' + unstorableLine("General", key, *why));
        return;
    }
    const bool saved = saveInFilesInUse(form, [&](const QString& file) {
        try {
            IniFile(file).writeString(QStringLiteral("General"), QString::fromUtf8(key), edit.text());
            return true;
        } catch (const FileError& e) {
            showSaveFailure(form, file, e.reason());
            return false;
        }
    });
    if (saved) form.showInfo(QStringLiteral("Correcto"), kMsgGuardado);
}

} // namespace

// Used at start; btRecuConfigClick later changes the same three paths.
void setDefaultConfigPaths(Form& form) {
    form.RutaConfig = form.programFile(kConfigFileName);
    form.RutaPortes = form.programFile(QStringLiteral("portes.txt"));
    form.RutaFormatos = form.programFile(QStringLiteral("formatos.txt"));
    // Copies that a save killed midway left behind hold the passwords too.
    for (const QString* path : {&form.RutaConfig, &form.RutaPortes, &form.RutaFormatos}) removeStaleTemporaries(*path);
}

void CargarConfiguracion(Form& form) {
    const IniFile ini(form.RutaConfig);
    // Defaults in place of settings the user has would go unnoticed.
    if (const QString why = ini.loadError(); !why.isEmpty())
        form.showError(QStringLiteral("Error"),
                       QStringLiteral("No se ha podido leer la configuración de:\r") + form.RutaConfig + u'\r' + why);
    for (const ConfigKey& k : configKeys()) loadKey(form, ini, k);
    // The stored value chooses the radio button by position: 0 Si, 1 No, 2 Sin cambios. For value
    // 1 the first and third are unchecked and the second checked; a value outside 0 to 2 leaves
    // all three unchecked.
    for (const CfgOscRow& row : cfgOscRows()) {
        const int value = ini.readInt(QStringLiteral("CfgOsc"), QString::fromUtf8(row.key), row.defaultValue);
        Control* buttons[] = {&(form.*(row.si)), &(form.*(row.no)), &(form.*(row.sinCambios))};
        for (int i = 0; i < 3; ++i)
            if (i != value) buttons[i]->setChecked(false);
        if (value >= 0 && value <= 2) buttons[value]->setChecked(true);
    }

    // The check boxes that mirror the process buttons follow their buttons.
    for (const ProcessKey& p : processKeys()) form.click((form.*(p.button)).name());

    // The side files are read from the paths current at this call, so after a recovered
    // configuration they are that file's own side files.
    form.mmForObs.setLines(readTextList(form.RutaFormatos));
    form.vle.setLines(readTextList(form.RutaPortes));

    // Runs after every key is loaded, so a pair whose first button stayed unchecked never ends
    // with neither button checked.
    for (const auto& [first, second] : radioPairs())
        if (!(form.*first).checked()) (form.*second).setChecked(true);

    // These clicks run the two radio buttons' handlers after every value is in place.
    form.click(QStringLiteral("rbAlmacenes"));
    form.click(QStringLiteral("rbTarifas"));
}

// Saves to the single given path; callers reach every file in use through saveInFilesInUse.
bool GuardarConfiguracion(Form& form, const QString& path) {
    static const std::pair<const char*, const char*> order[] = {
        {"MySQL", "Servidor"},
        {"MySQL", "Bd"},
        {"MySQL", "Usario"},
        {"MySQL", "Clave"},
        {"MySQL", "Idioma"},
        {"MySQL", "ExigirCifrado"},
        {"MySQL", "HuellaCertificado"},
        {"MySQL", "FicheroCA"},
        {"Opciones", "Multiple_Tarifa_XPPP"},
        {"Opciones", "Multiple_Tarifa_SPPC"},
        {"Opciones", "Destacados"},
        {"Opciones", "Gamas_Brand"},
        {"Opciones", "Gamas_Caterorias"},
        {"Opciones", "Multiples_Imagenes"},
        {"Opciones", "SuperOfertas"},
        {"FTP", "Servidor"},
        {"FTP", "ImagenesOriginales"},
        {"FTP", "Usuario"},
        {"FTP", "Clave"},
        {"FTP", "Imagenes"},
        {"FTP", "ExigirCifrado"},
        {"FTP", "HuellaCertificado"},
        {"Brivon", "Bd"},
        {"Brivon", "Imagenes"},
        {"Brivon", "UsuarioBrivon"},
        {"Brivon", "PassBrivon"},
        {"Brivon", "Almacen"},
        {"Brivon", "Actividad Inicial"},
        {"Brivon", "Actividad Final"},
        {"Brivon", "AgenteVenta Pedidos"},
        {"Brivon", "Serie"},
        {"Brivon", "Tarifa"},
        {"Brivon", "Empresa"},
        {"Brivon", "GrupoEmpresa"},
        {"Brivon", "Moneda"},
        {"Brivon", "Alta Cliente"},
        {"Brivon", "Enlace Email"},
        {"Brivon", "RegimenIva Cliente"},
        {"Brivon", "Tarifa Cliente"},
        {"Brivon", "FormaPago Cliente"},
        {"Brivon", "Agente Cliente"},
        {"Brivon", "TipoClienteFact"},
        {"Brivon", "TipoImagen"},
        {"Brivon", "MultipleTarifa"},
        {"Brivon", "MultipleAlmacen"},
        {"Brivon", "AgenteVenta"},
        {"Brivon", "Oferta"},
        {"Brivon", "OfertaNovedades"},
        {"Brivon", "OfertaDestacados"},
        {"Brivon", "OfertaSuperOfertas"},
        {"Brivon", "PartNumber"},
        {"Brivon", "Nombre"},
        {"Brivon", "TraspasarTodo"},
        {"Brivon", "PublicarEnWeb"},
        {"Brivon", "NombreApellidos"},
        {"General", "Proteccion"},
        {"General", "Clave"},
    };
    // A value the file would give back changed is refused before anything is written.
    for (const auto& [section, key] : order) {
        // Only Text keys can hold a value the file would not give back; booleans are skipped.
        const ConfigKey& k = configKey(section, key);
        if (k.type != KeyType::Text) continue;
        if (const auto why = IniFile::unstorable(textOf(form, k))) {
            showSaveFailure(form, path, unstorableLine(section, key, *why));
            return false;
        }
    }
    try {
        IniFile ini(path);
        // Keys are written in the order of the table, then the update moment from the pickers, and
        // all reach the disk in the single save().
        for (const auto& [section, key] : order) setKey(form, ini, configKey(section, key));
        ini.setDateTime(QStringLiteral("General"), QStringLiteral("FechaActualizacion"), pickersDateTime(form));
        ini.save();
        return true;
    } catch (const FileError& e) {
        showSaveFailure(form, path, e.reason());
        return false;
    }
}

void GuardarFechaActualizacion(Form& form) {
    // The pickers show the last update's moment first, so a later full save writes the same value.
    form.dtpFechaTraspaso.setDateTime(form.FechaUltimoTraspaso);
    form.dtpHoraTraspaso.setDateTime(form.FechaUltimoTraspaso);
    saveInFilesInUse(form, [&](const QString& path) {
        try {
            IniFile(path).writeDateTime(QStringLiteral("General"), QStringLiteral("FechaActualizacion"),
                                        form.FechaUltimoTraspaso);
            return true;
        } catch (const FileError& e) {
            showSaveFailure(form, path, e.reason());
            return false;
        }
    });
}

void btGuardarClick(Form& form) {
    // The result of the save in files in use is not looked at: the second copy is offered either
    // way.
    saveInFilesInUse(form, [&](const QString& file) { return GuardarConfiguracion(form, file); });
    // The second copy is written outside saveInFilesInUse, so writtenBefore is empty and its
    // failure message lists no other files.
    if (const auto second = askForSecondCopy(form)) GuardarConfiguracion(form, *second);
}

void btGuardar_CargaClick(Form& form) {
    // Same sequence as btGuardarClick, but only for the Carga keys and Omitir Preguntas.
    saveInFilesInUse(form, [&](const QString& file) { return writeCargaKeys(form, file); });
    if (const auto second = askForSecondCopy(form)) writeCargaKeys(form, *second);
}

void btGuardTempoClick(Form& form) { writeTimerInterval(form, "Temporizador", form.edTempo); }
void btGuardTempo2Click(Form& form) { writeTimerInterval(form, "Temporizador2", form.edTempo2); }

void btRecuConfigClick(Form& form) {
    const auto chosen = form.ui().openFile({kFiltroIni, form.programDir(), false});
    if (!chosen) return;
    // Stored as an absolute path so filesInUse can compare it with the file beside the program.
    form.RutaConfig = QFileInfo(*chosen).absoluteFilePath();
    const QString fileName = QFileInfo(*chosen).fileName();
    if (fileName == kConfigFileName) {
        form.RutaPortes = form.programFile(QStringLiteral("portes.txt"));
        form.RutaFormatos = form.programFile(QStringLiteral("formatos.txt"));
    } else {
        // Drops the last four characters, the .ini ending: tienda.ini gives tienda_portes.txt and
        // tienda_formatos.txt, both in the program's folder rather than the chosen file's folder.
        const QString stem = fileName.left(fileName.size() - 4);
        form.RutaPortes = form.programFile(stem + QStringLiteral("_portes.txt"));
        form.RutaFormatos = form.programFile(stem + QStringLiteral("_formatos.txt"));
    }
    // The chosen file is read at once, so the form shows its values before any save.
    CargarConfiguracion(form);
    MostrarSeleccionPedidos(form);
}

void btGuardPortesClick(Form& form) { saveSideFile(form, form.RutaPortes, form.vle.lines()); }
void btForObsClick(Form& form) { saveSideFile(form, form.RutaFormatos, form.mmForObs.lines()); }

void registerConfiguration(Form& form) {
    // All five save buttons run the same full save.
    for (const char* name : {"btGuardar", "btGuardar2", "btGuardar3", "btGuardar4", "btGuardar5"})
        form.on(QString::fromUtf8(name), ControlEvent::Click, [&form](const QString&) { btGuardarClick(form); });
    // The label is bound as well as the button, so clicking it saves the Carga keys too.
    for (const char* name : {"btGuardar_Carga", "lblGuardarOpciones"})
        form.on(QString::fromUtf8(name), ControlEvent::Click, [&form](const QString&) { btGuardar_CargaClick(form); });
    form.on(QStringLiteral("btGuardTempo"), ControlEvent::Click, [&form](const QString&) { btGuardTempoClick(form); });
    form.on(QStringLiteral("btGuardTempo2"), ControlEvent::Click,
            [&form](const QString&) { btGuardTempo2Click(form); });
    form.on(QStringLiteral("btRecuConfig"), ControlEvent::Click, [&form](const QString&) { btRecuConfigClick(form); });
    form.on(QStringLiteral("btGuardPortes"), ControlEvent::Click,
            [&form](const QString&) { btGuardPortesClick(form); });
    form.on(QStringLiteral("btForObs"), ControlEvent::Click, [&form](const QString&) { btForObsClick(form); });
}

} // namespace brivon

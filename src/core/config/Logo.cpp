#include "config/Logo.h"

#include "form/Form.h"
#include "config/Configuration.h"
#include "ini/IniFile.h"
#include "util/Errors.h"

namespace brivon {

namespace {

void storeLogoPath(Form& form, const QString& path) {
    try {
        IniFile(form.programFile(kConfigFileName)).writeString("General", "Logo", path);
    } catch (const FileError&) {
        form.showError(QStringLiteral("Error"), kMsgNoGuardado);
    }
}

} // namespace

void loadLogoAtStart(Form& form, const QString& path) {
    if (path.isEmpty() || !form.ui().isLoadablePicture(path)) return;
    form.Image9.setPicture(path);
    form.Panel46.setVisible(false);
}

void InsertarImagen1Click(Form& form) {
    const auto chosen = form.ui().openPicture(form.programDir());
    if (!chosen || !form.ui().isLoadablePicture(*chosen)) return;
    form.Image9.setPicture(*chosen);
    storeLogoPath(form, *chosen);
    form.Panel46.setVisible(false);
}

void BorrarImagen1Click(Form& form) {
    storeLogoPath(form, QString());
    form.Panel46.setVisible(true);
}

void registerLogo(Form& form) {
    form.on("InsertarImagen1", ControlEvent::Click, [&form](const QString&) { InsertarImagen1Click(form); });
    form.on("BorrarImagen1", ControlEvent::Click, [&form](const QString&) { BorrarImagen1Click(form); });
}

} // namespace brivon

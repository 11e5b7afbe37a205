/*
 * Shows the user's logo picture in place of the placeholder panel, at start and when one is
 * inserted, and stores or clears its path under General/Logo. The path is always written to
 * tconfig.ini beside the program, not to a recovered configuration file. Loading at start ignores
 * a missing or unreadable file; inserting refuses such a file without a message.
 */
#include "config/Logo.h"

#include "form/Form.h"
#include "config/Configuration.h"
#include "ini/IniFile.h"
#include "util/Errors.h"

#include <QFileInfo>

namespace brivon {

namespace {

void storeLogoPath(Form& form, const QString& path) {
    // A path the file could not give back unchanged is refused with a message and nothing is
    // written.
    if (const auto why = IniFile::unstorable(path)) {
        form.showError(QStringLiteral("Error"), kMsgNoGuardado + QStringLiteral("\rLa ruta del logo ") + *why + u'.');
        return;
    }
    try {
        IniFile(form.programFile(kConfigFileName)).writeString(QStringLiteral("General"), QStringLiteral("Logo"), path);
    } catch (const FileError& e) {
        form.showError(QStringLiteral("Error"), kMsgNoGuardado + u'\r' + e.reason());
    }
}

// Only a regular file is opened: a FIFO or a device would block the start.
bool isPictureFile(Form& form, const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile() && form.ui().isLoadablePicture(path);
}

} // namespace

void loadLogoAtStart(Form& form, const QString& path) {
    if (!isPictureFile(form, path)) return;
    // The placeholder panel is hidden only after a picture was set.
    form.Image9.setPicture(path);
    form.Panel46.setVisible(false);
}

void InsertarImagen1Click(Form& form) {
    const auto chosen = form.ui().openPicture(form.programDir());
    if (!chosen || !isPictureFile(form, *chosen)) return;
    // The picture is shown before the path is stored, so it stays on screen even if storing fails.
    form.Image9.setPicture(*chosen);
    storeLogoPath(form, *chosen);
    form.Panel46.setVisible(false);
}

void BorrarImagen1Click(Form& form) {
    // An empty path makes isPictureFile reject it at the next start, so the placeholder stays
    // visible.
    storeLogoPath(form, QString());
    form.Panel46.setVisible(true);
}

void registerLogo(Form& form) {
    form.on(QStringLiteral("InsertarImagen1"), ControlEvent::Click,
            [&form](const QString&) { InsertarImagen1Click(form); });
    form.on(QStringLiteral("BorrarImagen1"), ControlEvent::Click,
            [&form](const QString&) { BorrarImagen1Click(form); });
}

} // namespace brivon

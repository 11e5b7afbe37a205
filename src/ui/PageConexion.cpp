/*
 * Builds the connection page. The MySQL and FTP groups sit side by side, the Brivon SQL group goes
 * under them, and the protection and configuration-file groups sit side by side at the bottom.
 * Each connection group is a form layout of bound edits and checks, ending in a row with its
 * connect and disconnect buttons and a help widget in the corner. The encryption, fingerprint and
 * CA fields carry tool tips with their help texts, and MySQL and FTP share the same encryption
 * text.
 */
#include "PageFrame.h"
#include "Pages.h"
#include "WidgetFactory.h"
#include "form/Form.h"

#include <QLabel>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace brivon {

namespace {

// A widget with the help text that explains it on hovering.
template <class W>
W* explained(W* widget, const QString& help) {
    // Returns the same pointer it was given, so a call can wrap a widget inline inside addRow.
    widget->setToolTip(help);
    return widget;
}

// These user-facing help texts are built once, at static initialisation, and shared by every call.
const QString kHelpCifrado = QStringLiteral(
    "El programa cifra la conexión siempre que el servidor lo permite. Marque esta casilla para que no se "
    "conecte nunca sin cifrar: si el servidor no admite cifrado, la conexión se rechaza.");
const QString kHelpHuella = QStringLiteral(
    "Huella SHA-256 del certificado del servidor en el que se confía aunque no se pueda verificar (habitual en "
    "alojamientos compartidos). Se rellena al aceptar la pregunta al conectar; compárela con la que le indique "
    "su proveedor y guarde la configuración.");
const QString kHelpCA = QStringLiteral(
    "Fichero PEM con el certificado de la autoridad que firma el certificado del servidor MySQL, si su proveedor "
    "se lo facilita. En blanco se usan las autoridades del sistema.");

// "Conectar" and "Desconectar" under the fields of a connection group.
void addConnectButtons(WidgetFactory& f, QFormLayout* form, Control& connect, Control& disconnect) {
    QPushButton* on = f.button(connect, QStringLiteral("connect"));
    QPushButton* off = f.button(disconnect, QStringLiteral("disconnect"));
    // Both buttons are placed on a single unlabelled row under the fields.
    form->addRow(row({on, off}, true));
}

} // namespace

void buildConexionPage(WidgetFactory& f) {
    Form& form = f.form();
    QVBoxLayout* page = startPage(
        f,
        QStringLiteral("Se debe configurar los datos de conexión a los distintos servidores para traspasar los datos.\r"
                       "El programa no funcionará si no se comprueba que toda la configuración es correcta."));

    QGroupBox* store = f.box(QStringLiteral(" Datos acceso MySQL "));
    QFormLayout* storeForm = formLayout(store);
    storeForm->addRow(f.text(QStringLiteral("Servidor")), f.edit(form.edServidor));
    storeForm->addRow(f.text(QStringLiteral("Base de datos")), f.edit(form.edBD));
    storeForm->addRow(f.text(QStringLiteral("Usuario")), f.edit(form.edUsuario));
    storeForm->addRow(f.text(QStringLiteral("Contraseña")), f.edit(form.edClave));
    // The empty label puts the check box in the field column, lined up with the edits above it.
    storeForm->addRow(QString(), explained(f.check(form.cbMyCifrado), kHelpCifrado));
    storeForm->addRow(f.text(QStringLiteral("Huella certificado")), explained(f.edit(form.edMyHuella), kHelpHuella));
    storeForm->addRow(f.text(QStringLiteral("Fichero CA")), explained(f.edit(form.edMyCA), kHelpCA));
    addConnectButtons(f, storeForm, form.btConectarMy, form.btDesconMy);
    WidgetFactory::cornerHelp(store, f.help(form.sbAMySql));

    QGroupBox* ftp = f.box(QStringLiteral(" Datos acceso cuenta FTP "));
    QFormLayout* ftpForm = formLayout(ftp);
    ftpForm->addRow(f.text(QStringLiteral("Servidor")), f.edit(form.edFtpServidor));
    ftpForm->addRow(f.text(QStringLiteral("Ruta imágenes")), f.edit(form.edFtpImgOr));
    ftpForm->addRow(f.text(QStringLiteral("Usuario")), f.edit(form.edFtpUsuario));
    ftpForm->addRow(f.text(QStringLiteral("Contraseña")), f.edit(form.edFtpClave));
    ftpForm->addRow(f.text(QStringLiteral("Subcarpeta")), f.edit(form.edFtpImg));
    ftpForm->addRow(QString(), explained(f.check(form.cbFtpCifrado), kHelpCifrado));
    ftpForm->addRow(f.text(QStringLiteral("Huella certificado")), explained(f.edit(form.edFtpHuella), kHelpHuella));
    addConnectButtons(f, ftpForm, form.btConectarFTP, form.btDesconFTP);
    WidgetFactory::cornerHelp(ftp, f.help(form.sbAFtp));

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    // Equal stretch factors give the MySQL and FTP groups equal widths.
    top->addWidget(store, 1);
    top->addWidget(ftp, 1);
    page->addLayout(top);

    QGroupBox* erp = f.box(QStringLiteral(" Datos acceso Brivon SQL "));
    QFormLayout* erpForm = formLayout(erp);
    QPushButton* browse = f.button(form.btBrivon);
    // The browse button keeps 30 px and the path edit takes the remaining width.
    browse->setFixedWidth(30);
    auto* path = new QHBoxLayout;
    path->setSpacing(4);
    path->addWidget(f.edit(form.edBrivon), 1);
    path->addWidget(browse);
    erpForm->addRow(f.text(QStringLiteral("B.D. Brivon")), path);
    auto* account = new QHBoxLayout;
    account->setSpacing(10);
    // The user and password edits share a single row, with each edit taking half of the free
    // width.
    account->addWidget(f.edit(form.edUsuarioBrivon), 1);
    account->addWidget(f.text(QStringLiteral("Contraseña")));
    account->addWidget(f.edit(form.edPassBrivon), 1);
    erpForm->addRow(f.text(QStringLiteral("Usuario")), account);
    addConnectButtons(f, erpForm, form.btConectarBrivon, form.btDesconBrivon);
    WidgetFactory::cornerHelp(erp, f.help(form.sbABrivon));
    page->addWidget(erp);

    QGroupBox* protection = f.box(QStringLiteral("Protección"));
    auto* protectionLayout = new QVBoxLayout(protection);
    protectionLayout->addWidget(f.check(form.cbProtec));
    QLineEdit* password = f.edit(form.edPass);
    password->setMaximumWidth(160);
    protectionLayout->addLayout(row({f.text(QStringLiteral("Contraseña")), password}));
    WidgetFactory::cornerHelp(protection, f.help(form.sbConex));

    QGroupBox* files = f.box(QStringLiteral("Datos de configuración"));
    auto* filesLayout = new QVBoxLayout(files);
    // The stretches above and below the buttons centre them vertically within the group.
    filesLayout->addStretch(1);
    filesLayout->addLayout(row(
        {f.button(form.btRecuConfig, QStringLiteral("open")), f.button(form.btGuardar, QStringLiteral("save"))}, true));
    filesLayout->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    bottom->addWidget(protection, 1);
    bottom->addWidget(files, 1);
    page->addLayout(bottom);
    // The final stretch keeps the groups packed at the top of the page.
    page->addStretch(1);
}

} // namespace brivon

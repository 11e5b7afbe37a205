/*
 * Builds the load page from top to bottom with helpers that each return a group box. First a grid
 * of fourteen process picture buttons, each with its twin check box under it. Next the parameters
 * viewer and the run options side by side, then a row of action buttons and a row for the preview.
 * Last come the progress bars, the help and link row, and a cover bound to pnConCarga. Every
 * widget is made through the WidgetFactory, so it is bound to the form control it is given.
 */
#include "PageFrame.h"
#include "Pages.h"
#include "WidgetFactory.h"
#include "ClickableLabel.h"
#include "form/Form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace brivon {

namespace {

QGroupBox* processesPanel(WidgetFactory& f) {
    Form& form = f.form();
    // Pairs a process's picture button control with its twin check box control and the picture
    // name passed to f.process.
    struct Process {
        Control& button;
        Control& twin;
        const char* picture;
    };
    const Process processes[] = {
        {form.cbFabricantes, form.cbFabricantes2, "fabricantes"},
        {form.cbFamilias, form.cbFamilias2, "familias"},
        {form.cbGamas, form.cbGamas2, "gamas"},
        {form.cbArticulos, form.cbArticulos2, "articulos"},
        {form.cbPreciosArt, form.cbPreciosArt2, "precios"},
        {form.cbStock, form.cbStocks2, "stocks"},
        {form.cbFormatos, form.cbFormatos2, "formatos"},
        {form.cbImagenes, form.cbImagenes2, "imagenes"},
        {form.cbPropiedades, form.cbPropiedades2, "propiedades"},
        {form.cbPropiedadesImgs, form.cbPropiedadesImgs2, "propimagenes"},
        {form.cbArtProp, form.cbArtProp2, "artprop"},
        {form.cbArtRelac, form.cbArtRelac2, "artrelac"},
        {form.cbArtImg, form.cbArtImg2, "artimagenes"},
        {form.cbclientes, form.cbClientes2, "clientes"},
    };
    QGroupBox* box = f.box(QString());
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    int i = 0;
    for (const Process& p : processes) {
        // Each band of seven processes takes two grid rows, pictures above and checks below. For i
        // = 9: r = 2, col = 2, so the picture goes in row 2 and its check in row 3. The fourteen
        // processes fill rows 0 to 3.
        const int r = (i / 7) * 2;
        const int col = i % 7;
        grid->addWidget(f.process(p.button, QString::fromLatin1(p.picture)), r, col, Qt::AlignHCenter);
        grid->addWidget(f.check(p.twin), r + 1, col, Qt::AlignHCenter);
        ++i;
    }
    // Gives the check row of the first band at least 24 px, which separates it from the second
    // band's pictures.
    grid->setRowMinimumHeight(1, 24);
    return box;
}

QGroupBox* parametersPanel(WidgetFactory& f) {
    Form& form = f.form();
    QGroupBox* box = f.box(QStringLiteral("Parámetros configuración "));
    QFormLayout* layout = formLayout(box);
    // Tags each label with role "viewer" so that the style sheet's QLabel[role="viewer"] rule
    // applies to it.
    const auto viewer = [&f](Control& c) {
        QLabel* label = f.label(c);
        label->setProperty("role", QStringLiteral("viewer"));
        return label;
    };
    // The fixed text and the chosen name share one place; the model shows one of them.
    auto* warehouse = new QHBoxLayout;
    warehouse->addWidget(viewer(form.lblAlmacen3));
    warehouse->addWidget(viewer(form.lblAlmacen2));
    warehouse->addStretch(1);
    layout->addRow(f.text(QStringLiteral("Almacén seleccionado")), warehouse);
    auto* tariff = new QHBoxLayout;
    tariff->addWidget(viewer(form.lblTarifa3));
    tariff->addWidget(viewer(form.lblTarifa2));
    tariff->addStretch(1);
    layout->addRow(f.text(QStringLiteral("Tarifa seleccionada")), tariff);
    layout->addRow(f.text(QStringLiteral("Actividad Inicial")), viewer(form.lblActividadInicial));
    layout->addRow(f.text(QStringLiteral("Actividad Final")), viewer(form.lblActividadFinal));
    return box;
}

QGroupBox* runOptionsPanel(WidgetFactory& f) {
    Form& form = f.form();
    QGroupBox* box = f.box(QString());
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(5);
    layout->addWidget(f.check(form.cbOmitirPreguntas));
    layout->addWidget(f.radio(form.rbTraspasarTodo2));
    layout->addWidget(f.radio(form.rbTraspasarPorFecha2));
    layout->addWidget(f.check(form.cbXML));
    layout->addStretch(1);
    return box;
}

QGroupBox* progressPanel(WidgetFactory& f) {
    Form& form = f.form();
    QGroupBox* box = f.box(QString());
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(3);
    layout->addWidget(f.label(form.lblproceso));
    layout->addWidget(f.gauge(form.Procesos));
    layout->addSpacing(4);
    layout->addWidget(f.label(form.lblunidades));
    layout->addWidget(f.gauge(form.Unidades));
    layout->addWidget(f.label(form.lblProgArt));
    return box;
}

} // namespace

void buildCargaPage(WidgetFactory& f) {
    Form& form = f.form();
    QVBoxLayout* page =
        startPage(f, QStringLiteral(
                         "Pulse sobre los iconos para elegir que procesos se deben realizar en la carga de artículos y "
                         "clientes.\rUna vez realizada la selección, pulse sobre el botón de carga deseado."));
    page->addWidget(processesPanel(f));

    auto* middle = new QHBoxLayout;
    middle->setSpacing(8);
    // The parameters and the options share the width in a 3 to 2 ratio.
    middle->addWidget(parametersPanel(f), 3);
    middle->addWidget(runOptionsPanel(f), 2);
    page->addLayout(middle);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    // Iterates over an initializer list of pairs. Only these two load buttons have autoRaise
    // switched off; the other picture buttons keep whatever pictureButton set.
    for (const auto& [load, picture] :
         {std::pair{&form.btArtWeb, "articulos"}, std::pair{&form.btCliWeb, "clientes"}}) {
        QToolButton* button = f.pictureButton(*load, QString::fromLatin1(picture));
        button->setAutoRaise(false);
        actions->addWidget(button);
    }
    // The stretch pushes the transfer-all and save groups to the right-hand end of the row.
    actions->addStretch(1);
    actions->addWidget(f.pictureButton(form.btTraspasarTodo, QStringLiteral("transferall")));
    actions->addWidget(f.link(form.Label41));
    actions->addSpacing(12);
    actions->addWidget(f.pictureButton(form.btGuardar_Carga, QStringLiteral("save")));
    actions->addWidget(f.link(form.lblGuardarOpciones));
    page->addLayout(actions);
    // The preview of "Traspasar todo", on a row of its own under it, so that the
    // load buttons keep their captions whole.
    auto* preview = new QHBoxLayout;
    preview->addStretch(1);
    preview->addWidget(f.button(form.btVistaPrevia));
    page->addLayout(preview);

    page->addWidget(progressPanel(f));
    // The help widget goes in the row's first list and the errors link in its second.
    addBottomRow(page, {f.help(form.sbACarga)}, {f.link(form.Label92)});
    // Called once every other widget of the page exists, so the cover is the last one added.
    addCover(f, form.pnConCarga);
}

} // namespace brivon

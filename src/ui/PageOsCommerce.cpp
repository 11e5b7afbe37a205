/*
 * Builds the store preconfiguration page. On the left sit a language table and a note; on the
 * right, a grid of fourteen settings, each offered as three radio choices; links and actions fill
 * the bottom row. The radio buttons are looked up by generated names, and any name the form lacks
 * leaves its cell empty.
 */
#include "ClickableLabel.h"
#include "PageFrame.h"
#include "Pages.h"
#include "WidgetFactory.h"
#include "form/Form.h"
#include "storeadmin/StorePreconfiguration.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brivon {

void buildOsCommercePage(WidgetFactory& f) {
    Form& form = f.form();
    QVBoxLayout* page = startPage(
        f, QStringLiteral(
               "Este proceso configura los parámetros iniciales de la tienda para que esté lista para funcionar.\r"
               "La selección de idioma sirve para que los artículos se creen en el idioma seleccionado."));

    auto* language = new QVBoxLayout;
    language->setSpacing(8);
    QTableWidget* languages = f.grid(form.dbGIdioma, {QStringLiteral("Idioma")});
    // The note below gets the same 200-pixel width, so the left column lines up.
    languages->setFixedSize(200, 190);
    language->addWidget(languages);
    QLabel* note =
        f.text(QStringLiteral("Esta configuración no coge los parámetros\r\nactuales de la tienda, sólo siver para \r\n"
                              "configurarla según se seleccione."),
               "note");
    note->setFixedWidth(200);
    note->setWordWrap(true);
    language->addWidget(note);
    // The stretch keeps the table and note at the top of the column.
    language->addStretch(1);

    // Fourteen rows of "Si" / "No" / "Sin cambios"; row n holds rb<n>1, rb<n>2, rb<n>3.
    QGroupBox* settings = f.box(QStringLiteral("Parámetros inciales"));
    auto* grid = new QGridLayout(settings);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    for (int n = 1; n <= 14; ++n) {
        grid->addWidget(f.text(preconfigurationLabel(n)), n - 1, 0);
        for (int choice = 1; choice <= 3; ++choice) {
            // For example, n = 3 and choice = 2 look up "rb32" and place it at grid row 2, column
            // 2; a null result adds nothing.
            Control* radio = form.control(QStringLiteral("rb%1%2").arg(n).arg(choice));
            if (radio) grid->addWidget(f.radio(*radio), n - 1, choice);
        }
    }
    // Only the label column grows, so the three choice columns stay as narrow as their buttons.
    grid->setColumnStretch(0, 1);
    WidgetFactory::cornerHelp(settings, f.help(form.sbAOpGen));

    auto* content = new QHBoxLayout;
    content->setSpacing(10);
    content->addLayout(language);
    content->addWidget(settings, 1);
    page->addLayout(content);

    addBottomRow(
        page, {f.link(form.lblErrorScriptOSC)},
        {f.button(form.btAceptar), f.button(form.btnScriptsOsC), f.button(form.btGuardarOsc, QStringLiteral("save"))});
}

} // namespace brivon

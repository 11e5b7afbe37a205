/*
 * Builds the layout pieces that every configuration page is put together from, each working
 * through the WidgetFactory it is given. startPage installs the page's vertical layout on the
 * factory's parent and must come first. The page builders then add rows, forms and groups to that
 * layout and finish with addBottomRow. addCover is the one helper that places its widget by fixed
 * geometry instead of a layout.
 */
#include "PageFrame.h"

#include "WidgetFactory.h"

#include <QFormLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brivon {

QVBoxLayout* startPage(WidgetFactory& f, const QString& banner) {
    // Passing the parent installs this layout on it, so the parent must not already have a layout
    // of its own.
    auto* page = new QVBoxLayout(f.parent());
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(7);
    page->addWidget(f.banner(banner));
    return page;
}

void addBottomRow(QVBoxLayout* page, std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right) {
    // This stretch takes all spare height, so the bottom row stays at the foot of the page however
    // short the content is.
    page->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    for (QWidget* w : left) bottom->addWidget(w);
    // This stretch separates the two groups; with an empty right list, as on the utilities page,
    // the left widgets stand alone.
    bottom->addStretch(1);
    for (QWidget* w : right) bottom->addWidget(w);
    page->addLayout(bottom);
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool alignRight) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(6);
    // For example, alignRight true gives [stretch][a][b] and false gives [a][b][stretch].
    if (alignRight) layout->addStretch(1);
    for (QWidget* w : widgets) layout->addWidget(w);
    if (!alignRight) layout->addStretch(1);
    return layout;
}

QFormLayout* formLayout(QWidget* parent) {
    // With the default null parent the form is not installed anywhere, so the caller must add it
    // to a layout.
    auto* form = new QFormLayout(parent);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(5);
    return form;
}

void addCover(WidgetFactory& f, Control& cover) {
    QLabel* panel = f.panel(cover);
    panel->setProperty("role", QStringLiteral("cover"));
    // The panel is placed at fixed coordinates in its parent and stays out of the page layout.
    // raise only lifts it above the siblings that already exist, so this call has to come after
    // the page is built.
    panel->setGeometry(177, 226, 266, 56);
    panel->raise();
}

QLabel* wrapped(WidgetFactory& f, const QString& text) {
    QLabel* label = f.text(text, "note");
    label->setWordWrap(true);
    return label;
}

QGroupBox* allOrOnePanel(WidgetFactory& f, const QString& title, const QString& hint, Control& all, Control& one,
                         Control& selector) {
    QGroupBox* box = f.box(title);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(4);
    layout->addWidget(wrapped(f, hint));
    layout->addWidget(f.radio(all));
    auto* chosen = new QHBoxLayout;
    chosen->addWidget(f.radio(one));
    // The stretch factor lets the selector take the rest of the row's width.
    chosen->addWidget(f.combo(selector), 1);
    layout->addLayout(chosen);
    return box;
}

} // namespace brivon

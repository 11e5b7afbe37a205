#include "MainWindow.h"

#include "ControlBinder.h"
#include "Look.h"
#include "Pages.h"
#include "WidgetFactory.h"
#include "WorkerWait.h"
#include "app/App.h"
#include "util/BlockingCall.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace brivon {

namespace {

constexpr int kWidth = 773;
constexpr int kHeight = 723;
constexpr int kColumn = 137;
constexpr int kStrip = 68;
constexpr int kStatus = 20;

} // namespace

MainWindow::MainWindow(App& app, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      app_(app), form_(app.form()), binder_(new ControlBinder(app.form(), this)) {
    setObjectName(QStringLiteral("fmPral"));
    setWindowTitle(kWindowTitle);
    setFixedSize(kWidth, kHeight);
    // The whole program uses the base font: widgets styled by the style sheet
    // and message boxes take the application's font, not the window's.
    QApplication::setFont(look::baseFont());
    setFont(look::baseFont());
    setStyleSheet(look::windowStyleSheet());
    WidgetFactory f(form_, *binder_, this);

    auto* column = new QFrame(this);
    column->setObjectName(QStringLiteral("navColumn"));
    column->setGeometry(0, 0, kColumn, kHeight - kStatus);
    WidgetFactory inColumn = f.within(column);
    buildNavigationColumn(inColumn);

    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("topStrip"));
    strip->setGeometry(kColumn, 0, kWidth - kColumn, kStrip);
    WidgetFactory inStrip = f.within(strip);
    buildTopStrip(inStrip);

    buildPages();

    // The background picture covers the page area while no section is open.
    QLabel* background =
        f.image(form_.FondoProg, {kWidth - kColumn, kHeight - kStrip - kStatus}, QStringLiteral("background"));
    background->move(kColumn, kStrip);
    background->raise();

    // The error lines of the last operation that logs: kept, never shown.
    auto* hidden = new QWidget(this);
    hidden->hide();
    f.within(hidden).memo(form_.mmErrLog);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->setGeometry(0, kHeight - kStatus, kWidth, kStatus);

    binder_->onPageChanged = [this](Control&) { showPages(); };
    form_.onActivePageChanged = [this](const QString&) { showPages(); };
    form_.onFocusRequested = [this](const QString& name) { binder_->focus(name); };
    // "Salir" ends the program without the close handler; queued, so that it
    // also holds when clicked before the event loop has started.
    form_.quitApplication = [] {
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    };
    connect(pages_, &QTabWidget::currentChanged, this, &MainWindow::tabChosenByUser);

    binder_->refreshAll();
    showPages();

    if (const QScreen* desktop = screen()) move(desktop->availableGeometry().center() - rect().center());

    // Network waits run on a worker thread while this window repaints.
    setBlockingRunner(runOnWorkerThread);
}

MainWindow::~MainWindow() {
    setBlockingRunner({});
    binder_->detach();
    form_.onActivePageChanged = nullptr;
    form_.onFocusRequested = nullptr;
    form_.quitApplication = nullptr;
}

QWidget* MainWindow::controlWidget(const QString& name) const { return binder_->widget(name); }

Control* MainWindow::contentPanel(const Control& page) const {
    if (&page == &form_.tsConf) return &form_.pnContenidoConf;
    if (&page == &form_.tsParamOsc) return &form_.pnContenidoParamOsc;
    return nullptr;
}

void MainWindow::buildPages() {
    pages_ = new QTabWidget(this);
    pages_->setGeometry(kColumn + 7, kStrip + 4, 621, 626);
    pages_->setUsesScrollButtons(false);
    WidgetFactory f(form_, *binder_, this);
    f.bind(form_.PageControl1, pages_);

    using Builder = void (*)(WidgetFactory&);
    static const Builder builders[] = {buildConexionPage,   buildOsCommercePage, buildModulosPage,  buildTraspasoIPage,
                                       buildTraspasoIIPage, buildPedidosCfgPage, buildOpcionesPage, buildCargaPage,
                                       buildDescargaPage,   buildUtilidadesPage};
    const std::vector<Control*> all = form_.pages();
    for (size_t i = 0; i < all.size(); ++i) {
        auto* page = new QWidget;
        pages_->addTab(page, all[i]->text());
        f.bind(*all[i], page);
        QWidget* content = page;
        // The two connection pages keep their contents in a panel that the
        // password question hides.
        if (Control* panel = contentPanel(*all[i])) {
            auto* fill = new QVBoxLayout(page);
            fill->setContentsMargins(0, 0, 0, 0);
            content = new QWidget(page);
            fill->addWidget(content);
            f.bind(*panel, content);
        }
        WidgetFactory onPage = f.within(content);
        builders[i](onPage);
    }
}

void MainWindow::showPages() {
    if (!pages_) return;
    showingPages_ = true;
    const std::vector<Control*> all = form_.pages();
    const QColor disabledText = palette().color(QPalette::Disabled, QPalette::WindowText);
    for (int i = 0; i < int(all.size()); ++i) {
        const Control& page = *all[i];
        if (pages_->tabText(i) != page.text()) pages_->setTabText(i, page.text());
        if (pages_->isTabVisible(i) != page.visible()) pages_->setTabVisible(i, page.visible());
        // A disabled page can still be chosen; its content and caption are greyed.
        pages_->widget(i)->setEnabled(page.enabled());
        pages_->tabBar()->setTabTextColor(i, page.enabled() ? QColor() : disabledText);
    }
    const int active = form_.pageIndex(form_.activePage());
    if (active >= 0 && all[active]->visible() && pages_->currentIndex() != active) pages_->setCurrentIndex(active);
    showingPages_ = false;
}

// A tab chosen with the mouse or the keyboard: the model learns the page
// left and the page chosen, and the page control's change runs.
void MainWindow::tabChosenByUser(int index) {
    if (showingPages_ || index < 0) return;
    const std::vector<Control*> all = form_.pages();
    if (index >= int(all.size())) return;
    form_.userChoosePage(all[index]->name());
    showPages();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A connection busy on the worker thread cannot be closed under it.
    if (blockingCallInProgress()) {
        event->ignore();
        return;
    }
    app_.closeWindow();
    event->accept();
}

} // namespace brivon

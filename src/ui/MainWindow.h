#pragma once
// The program's window: the navigation column, the top strip, the page
// control with its ten pages, every widget bound to the named control of the
// form model whose name it carries.
#include <QWidget>

class QTabWidget;

namespace brivon {

class App;
class Control;
class ControlBinder;
class Form;

// The App must outlive the window.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(App& app, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The widget bound to a named control, or nullptr.
    QWidget* controlWidget(const QString& name) const;
    QTabWidget* pageControl() const { return pages_; }

protected:
    // The title bar's close: disconnects everything silently, then closes.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPages();
    Control* contentPanel(const Control& page) const;
    // Tabs follow the pages' visible, enabled and caption state and the active page.
    void showPages();
    void tabChosenByUser(int index);

    App& app_;
    Form& form_;
    ControlBinder* binder_;
    QTabWidget* pages_ = nullptr;
    bool showingPages_ = false;
};

} // namespace brivon

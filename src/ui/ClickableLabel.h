#pragma once
// A label that answers a left click, for the captions and pictures that act
// like buttons ("Traspasar todo", "Abrir fichero de errores", the clocks).
#include <QLabel>

namespace brivon {

class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace brivon

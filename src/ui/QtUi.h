#pragma once
// The window's own message boxes and dialogs: the Qt side of the Ui port.
#include "form/Ports.h"

#include <QPointer>
#include <QWidget>

namespace brivon {

class QtUi final : public Ui {
public:
    explicit QtUi(QWidget* parent = nullptr) : parent_(parent) {}
    // The window the boxes and dialogs are modal to.
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    MsgResult show(const Message& message) override;
    std::optional<QString> openFile(const FileDialog& dialog) override;
    std::optional<QString> saveFile(const FileDialog& dialog) override;
    std::optional<QString> openPicture(const QString& startFolder) override;
    bool isLoadablePicture(const QString& path) override;
    void processEvents() override;
    bool openTextViewer(const QString& path, const QString& workingFolder) override;
    void showHelp(const QString& text) override;
    QString askPassword() override;
    int pickProvince(const QStringList& zoneNames) override;
    void showPreview(const VistaPrevia& vista, const QString& csvPath) override;

    // "Description|*.a;*.b" (pairs may repeat) as a Qt filter "Description (*.a *.b)".
    static QString qtFilter(const QString& filter);
    // The users' "\r" and "\r\n" line breaks as "\n".
    static QString plainLines(const QString& text);

private:
    QPointer<QWidget> parent_;
};

} // namespace brivon

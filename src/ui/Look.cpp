/*
 * Supplies the base font and a single style sheet string for the main window. The sheet's rules
 * pick widgets either by object name or by a dynamic "role" property, so a widget is styled only
 * if it carries a matching name or role.
 */
#include "Look.h"

#include <QStringList>

namespace brivon::look {

QFont baseFont() {
    QFont font;
    // The first of these families that is installed is used, and the second one is the fallback.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(8);
    return font;
}

QString windowStyleSheet() {
    // A raw string literal, so braces and quotes need no escaping. Label rules such as
    // QLabel[role="viewer"] only apply to widgets given that property, as the load and download
    // pages do. QLineEdit#edPass relies on the bound password box carrying the control's name. The
    // last rule sets the mask character of every password box by its character code.
    return QStringLiteral(R"(
#navColumn { background: #0f7f7e; }
#navColumn QPushButton {
    color: white; font-weight: bold; text-align: left;
    background: rgba(255, 255, 255, 28);
    border: 1px solid rgba(255, 255, 255, 90); border-radius: 3px;
    padding: 7px 10px;
}
#navColumn QPushButton:hover { background: rgba(255, 255, 255, 60); }
#navColumn QPushButton:pressed { background: #0b5e5d; }
#navColumn QPushButton:disabled { color: rgba(255, 255, 255, 110); border-color: rgba(255, 255, 255, 50); }
#logoPlace { background: #0b5e5d; border: 1px solid rgba(255, 255, 255, 90); }
#Panel46 { color: #cdeeed; font-weight: bold; font-size: 11pt; background: #0b5e5d; }
#topStrip {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ffffff, stop: 1 #e2eeee);
    border-bottom: 1px solid #b4d0d0;
}
#topStrip QToolButton { font-weight: bold; color: #0b5e5d; }
#topStrip QToolButton:disabled { color: #9fb3b3; font-weight: normal; }
#lblTempo { color: #1a4fc4; font-weight: bold; }
#lblTempo2 { color: #138a2c; font-weight: bold; }
#lblTempMin { color: #1a4fc4; font-weight: bold; font-size: 13pt; }
#lblTemp2Min { color: #138a2c; font-weight: bold; font-size: 13pt; }
QLabel[role="banner"] {
    background: #eaf4f4; color: #1f3e3d;
    border: 1px solid #c4dede; border-left: 4px solid #0f7f7e;
    padding: 5px 8px;
}
QLabel[role="cover"] {
    background: #fff4e0; color: #8a4a00; font-weight: bold;
    border: 2px solid #e8892b; border-radius: 4px;
}
QFrame[role="notice"] { background: #fff8e6; border: 1px solid #efd9a6; }
QLabel[role="link"] { color: #1a56a6; text-decoration: underline; }
QLabel[role="link"]:disabled { color: #8a9aa8; }
QLabel[role="note"] { color: #4b5a60; }
QLabel[role="viewer"] { color: #0b5e5d; font-weight: bold; }
QTabBar::tab {
    padding: 4px 8px; margin-right: 1px;
    background: #e4eeee; border: 1px solid #b4c8c8; border-bottom: none;
    border-top-left-radius: 3px; border-top-right-radius: 3px;
}
QTabBar::tab:selected { background: #ffffff; color: #0b5e5d; }
QTabBar::tab:!selected { margin-top: 2px; }
QTabBar::tab:!selected:hover { background: #f2f8f8; }
QLineEdit#edPass:disabled { background: #c0c0c0; }
QLineEdit { lineedit-password-character: 42; }
)");
}

} // namespace brivon::look

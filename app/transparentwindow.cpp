#include "app/transparentwindow.h"

#include <QWidget>

namespace TransparentWindow {

void prepare(QWidget *window)
{
    // A property selector matches only the widget that carries the property, never its children.
    window->setProperty("kelmTransparentWindow", true);
    window->setStyleSheet(QStringLiteral("[kelmTransparentWindow=\"true\"] { background: transparent; }"));
    window->setAttribute(Qt::WA_TranslucentBackground);
}

} // namespace TransparentWindow

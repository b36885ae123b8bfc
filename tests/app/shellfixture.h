#pragma once

#include "app/widget.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QQuickItem>
#include <QString>

#include <memory>

// A program folder holding the built packs, on the simulated bus, and the main window on it.
class ShellFixture
{
public:
    ShellFixture()
    {
        for (const char *name : {"basic.qrs", "index.qrs", "kelm.qrs", "hints.js"}) {
            QFile f(builtProgramFolder() + QLatin1Char('/') + QLatin1String(name));
            if (f.open(QIODevice::ReadOnly))
                folder.write(QLatin1String(name), f.readAll());
        }
    }
    ~ShellFixture() { widget.reset(); }

    Widget &start()
    {
        widget = std::make_unique<Widget>();
        return *widget;
    }

    TempProgramFolder folder;
    SimBusScope bus;
    std::unique_ptr<Widget> widget;
};

// Items of a page by object name, also those that views and repeaters made.
inline QList<QQuickItem *> itemsNamed(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> found;
    if (!item)
        return found;
    if (item->objectName() == name)
        found << item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        found << itemsNamed(child, name);
    return found;
}

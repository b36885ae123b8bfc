#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMap>
#include <QSettings>
#include <QString>
#include <QVariant>

// The settings of a device kept across inputs, put back after each one. A taken profile file
// adds keys (one for each list item) that stay after a shorter list replaces them, so every
// input would leave the settings larger, a leak check run again, and each sync write a longer
// file.
class FuzzKeptSettings
{
public:
    // What the settings hold now is what each input starts from.
    void remember(QSettings &s)
    {
        for (const QString &key : s.allKeys())
            keys.insert(key, s.value(key));
    }

    // Puts the settings back, on disk too, so that the settings object holds no pending
    // changes. The program's event loop takes the settings' update requests; here they would
    // pile up, one for each sync of an input.
    void restore(QSettings &s) const
    {
        for (const QString &key : s.allKeys()) {
            const auto start = keys.constFind(key);
            if (start == keys.cend())
                s.remove(key);
            else if (s.value(key) != start.value())
                s.setValue(key, start.value());
        }
        for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
            if (!s.contains(it.key()))
                s.setValue(it.key(), it.value());
        }
        s.sync();
        QCoreApplication::sendPostedEvents(&s, QEvent::UpdateRequest);
    }

private:
    QMap<QString, QVariant> keys;
};

#pragma once

#include "tests/kit/testkit.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <dlfcn.h>

// The test library copied into the program folder under a row's name, loaded by the test as
// well so that its records can be read after the host has gone.
class HostedLibrary
{
public:
    HostedLibrary(const TempProgramFolder &folder, const QString &name, const char *built = "libkelm_testapp.so")
        : path(folder.filePath(name))
    {
        QFile::copy(builtProgramFolder() + QLatin1Char('/') + QLatin1String(built), path);
        // A reference of the test's own, apart from QLibrary's, keeps the records readable
        // after the host has unloaded the library.
        handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW);
        loaded = handle != nullptr;
        if (loaded)
            reinterpret_cast<void (*)()>(resolve("testReset"))();
    }
    ~HostedLibrary()
    {
        if (handle)
            dlclose(handle);
    }
    HostedLibrary(const HostedLibrary &) = delete;
    HostedLibrary &operator=(const HostedLibrary &) = delete;
    void *resolve(const char *name) const { return handle ? dlsym(handle, name) : nullptr; }
    QString errorString() const { return handle ? QString() : QString::fromLocal8Bit(dlerror()); }
    QStringList events() const
    {
        auto f = reinterpret_cast<const char *(*)()>(resolve("testEvents"));
        return QString::fromUtf8(f()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    template <typename T> const T *record(const char *name) const
    {
        return reinterpret_cast<const T *(*)()>(resolve(name))();
    }
    void set(const char *name, bool value) const { reinterpret_cast<void (*)(bool)>(resolve(name))(value); }
    int count(const QString &event) const { return int(events().count(event)); }

    QString path;
    void *handle = nullptr;
    bool loaded = false;
};

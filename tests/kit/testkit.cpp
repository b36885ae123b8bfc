#include "tests/kit/testkit.h"

#include "framework/programfolder.h"
#include "platform/hid/hidbus.h"
#include "sim/simbus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef KELM_BIN_DIR
#error "KELM_BIN_DIR must name the build's program folder"
#endif

TempProgramFolder::TempProgramFolder()
{
    ProgramFolder::setPath(dir.path());
}

TempProgramFolder::~TempProgramFolder()
{
    ProgramFolder::setPath(QString());
}

bool TempProgramFolder::write(const QString &relative, const QByteArray &content) const
{
    const QString file = dir.filePath(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray TempProgramFolder::read(const QString &relative) const
{
    QFile f(dir.filePath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TempProgramFolder::copyBuilt(const QStringList &names) const
{
    for (const QString &name : names) {
        QFile f(builtProgramFolder() + QLatin1Char('/') + name);
        if (!f.open(QIODevice::ReadOnly) || !write(name, f.readAll())) {
            qWarning("cannot copy %s from the built program folder", qPrintable(name));
            return false;
        }
    }
    return true;
}

SimBusScope::SimBusScope() : simBus(std::make_unique<SimBus>())
{
    HidBus::setInstance(simBus.get());
}

SimBusScope::~SimBusScope()
{
    HidBus::setInstance(nullptr);
}

QString builtProgramFolder()
{
    return QStringLiteral(KELM_BIN_DIR);
}

QString sourceFolder()
{
    return QStringLiteral(KELM_SOURCE_DIR);
}

QByteArray hexBytes(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray fileOrMissing(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Starts an outside program that the program neither waits for nor watches (updaters,
// installers). Tests put a recorder in its place.
namespace DetachedStart {

using Starter = std::function<bool(const QString &program, const QStringList &arguments, const QString &workingFolder)>;

bool start(const QString &program, const QStringList &arguments, const QString &workingFolder);
// An empty starter restores QProcess::startDetached.
void setStarter(Starter starter);

} // namespace DetachedStart

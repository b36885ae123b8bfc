#include "tests/kit/xvfbserver.h"

#include <QProcess>
#include <QStandardPaths>

XvfbServer::XvfbServer() = default;

XvfbServer::~XvfbServer()
{
    stop();
}

QString XvfbServer::missingReason()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        return QStringLiteral("Xvfb is not installed (Debian package xvfb); X11 tests skipped");
    return QString();
}

bool XvfbServer::start(QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        stop();
        return false;
    };
    if (const QString missing = missingReason(); !missing.isEmpty())
        return fail(missing);
    process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardErrorFile(QProcess::nullDevice());
    // -displayfd 1: the server picks a free display number and writes it to our pipe once it
    // takes connections. -noreset: a server that resets when its last client leaves refuses
    // the next one for a moment.
    process->start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24")});
    if (!process->waitForStarted(10000))
        return fail(QStringLiteral("Xvfb did not start: ") + process->errorString());
    QByteArray out;
    while (!out.contains('\n')) {
        if (!process->waitForReadyRead(20000))
            return fail(QStringLiteral("Xvfb gave no display number"));
        out += process->readAllStandardOutput();
    }
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (!ok)
        return fail(QStringLiteral("Xvfb wrote an unexpected display number: ") + QString::fromLatin1(out));
    name = ':' + QByteArray::number(number);
    return true;
}

void XvfbServer::stop()
{
    if (process && process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(10000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    process.reset();
    name.clear();
}

bool XvfbServer::isRunning() const
{
    return process && process->state() == QProcess::Running;
}

qint64 XvfbServer::processId() const
{
    return process ? process->processId() : 0;
}

#include "platform/singleinstance/singleinstance.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "kelm.instance")

namespace {
// A message is one UTF-8 line; the receipt is one byte.
constexpr char receipt = '\x06';
constexpr int probeTimeoutMs = 1000;
constexpr qint64 maxMessageBytes = 64 * 1024;
}

SingleInstance::SingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent), name(serverName.isEmpty() ? defaultServerName() : serverName)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerName()
{
    const QString fromEnv = qEnvironmentVariable("KELM_INSTANCE_NAME");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStringLiteral("kelm-%1").arg(uint(getuid()));
}

bool SingleInstance::isRunning()
{
    if (server)
        return false;
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(probeTimeoutMs)) {
            probe.disconnectFromServer();
            return true;
        }
    }
    server = new QLocalServer(this);
    // Only this user may connect.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        // Nobody answered, so the name is left over from an instance that ended abnormally.
        QLocalServer::removeServer(name);
        if (!server->listen(name))
            qCWarning(lcInstance) << "cannot listen on" << name << server->errorString();
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return false;
}

bool SingleInstance::sendMessage(const QString &message, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    QByteArray line = message.toUtf8();
    line.replace('\n', ' ');
    line.append('\n');
    socket.write(line);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    char c = 0;
    return socket.getChar(&c) && c == receipt;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > maxMessageBytes)
                    socket->abort();
                return;
            }
            const QString message = QString::fromUtf8(socket->readLine(maxMessageBytes)).trimmed();
            socket->putChar(receipt);
            socket->flush();
            emit messageReceived(message);
        });
    }
}

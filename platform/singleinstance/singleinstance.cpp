#include "platform/singleinstance/singleinstance.h"
#include "platform/winmsg/winmsg.h"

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

// In the user's private runtime folder: a shared folder would let another user hold the
// name. Without that folder each start runs on its own.
QString inPrivateFolder(const QString &name)
{
    if (name.contains(QLatin1Char('/')))
        return name;
    const QString folder = WindowMessages::privateSocketFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}
}

SingleInstance::SingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent), name(serverName.isEmpty() ? defaultServerName() : inPrivateFolder(serverName))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerName()
{
    QString base = qEnvironmentVariable("KELM_INSTANCE_NAME");
    if (base.isEmpty())
        base = QStringLiteral("kelm-%1").arg(uint(getuid()));
    return inPrivateFolder(base);
}

SingleInstance::Probe SingleInstance::probe() const
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(probeTimeoutMs))
        return Probe::Nobody;
    const bool ours = WindowMessages::peerIsSameUser(&socket);
    socket.disconnectFromServer();
    return ours ? Probe::Running : Probe::Stranger;
}

bool SingleInstance::isRunning()
{
    if (server)
        return false;
    if (name.isEmpty()) {
        qCWarning(lcInstance) << "no private runtime folder; starting without the single-instance check";
        return false;
    }
    Probe found = probe();
    if (found == Probe::Running)
        return true;
    server = new QLocalServer(this);
    // Only this user may connect.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (found == Probe::Nobody && !server->listen(name)) {
        // Left over from an instance that ended abnormally, unless one started since the
        // probe: a socket that answers is never removed.
        found = probe();
        if (found == Probe::Running)
            return true;
        if (found == Probe::Nobody) {
            QLocalServer::removeServer(name);
            server->listen(name);
        }
    }
    if (found == Probe::Stranger)
        qCWarning(lcInstance) << "another user's program listens on" << name;
    if (!server->isListening())
        qCWarning(lcInstance) << "cannot listen on" << name << server->errorString();
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return false;
}

bool SingleInstance::sendMessage(const QString &message, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(deadline.remainingTime())) || !WindowMessages::peerIsSameUser(&socket))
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

#include "platform/winmsg/winmsg.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

#include <cerrno>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcWinMsg, "kelm.winmsg")

namespace {

constexpr int headerBytes = 4 + 4 + 8 + 8;
constexpr qsizetype maxDataBytes = 64 * 1024;
constexpr int connectTimeoutMs = 1000;
constexpr int writeTimeoutMs = 3000;

QMutex registryMutex;

QList<QPointer<MessageEndpoint>> &registry()
{
    static QList<QPointer<MessageEndpoint>> endpoints;
    return endpoints;
}

QByteArray frame(const WindowMessage &message)
{
    QByteArray bytes(headerBytes, Qt::Uninitialized);
    char *p = bytes.data();
    qToLittleEndian<quint32>(quint32(message.data.size()), p);
    qToLittleEndian<quint32>(message.message, p + 4);
    qToLittleEndian<quint64>(message.wParam, p + 8);
    qToLittleEndian<qint64>(message.lParam, p + 16);
    return bytes + message.data;
}

QString runtimeFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime;
    return QDir::tempPath() + QStringLiteral("/kelm-runtime-%1").arg(uint(getuid()));
}

// One folder per instance name, so two Kelm runs beside each other (KELM_INSTANCE_NAME) each
// take their own messages, as each has its own single-instance socket.
QString socketFolder()
{
    const QString folder = runtimeFolder() + QStringLiteral("/kelm-winmsg");
    const QString instance = qEnvironmentVariable("KELM_INSTANCE_NAME");
    if (instance.isEmpty())
        return folder;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]{1,32}$"));
    if (plain.match(instance).hasMatch())
        return folder + QLatin1Char('-') + instance;
    // Short: a socket's whole path must fit the 107 bytes of a socket address.
    const QByteArray hash = QCryptographicHash::hash(instance.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return folder + QLatin1Char('-') + QString::fromLatin1(hash);
}

bool makePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info{};
    if (lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    if ((info.st_mode & 0077) != 0 && chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace

bool WindowMessages::peerIsSameUser(QLocalSocket *socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    const int fd = int(socket->socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

QString WindowMessages::privateSocketFolder()
{
    // The fallback parent in the shared temp folder must be ours too, not one another user made.
    const QString runtime = runtimeFolder();
    if (!QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).isEmpty() || makePrivateFolder(runtime)) {
        const QString folder = socketFolder();
        if (makePrivateFolder(folder))
            return folder;
    }
    return QString();
}

MessageRecordWriter &MessageRecordWriter::addInt(qint32 value)
{
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    buffer.append(bytes, 4);
    return *this;
}

MessageRecordWriter &MessageRecordWriter::addText(const QString &text)
{
    addInt(qint32(text.size()));
    for (const QChar c : text) {
        char bytes[2];
        qToLittleEndian<quint16>(c.unicode(), bytes);
        buffer.append(bytes, 2);
    }
    return *this;
}

MessageRecordWriter &MessageRecordWriter::addNullText()
{
    return addInt(-1);
}

bool MessageRecordReader::readInt(qint32 *value)
{
    if (buffer.size() - offset < 4)
        return false;
    *value = qFromLittleEndian<qint32>(buffer.constData() + offset);
    offset += 4;
    return true;
}

bool MessageRecordReader::readText(QString *text, bool *isNull)
{
    const qsizetype start = offset;
    qint32 units = 0;
    if (!readInt(&units))
        return false;
    if (units == -1) {
        text->clear();
        if (isNull)
            *isNull = true;
        return true;
    }
    if (units < 0 || (buffer.size() - offset) / 2 < units) {
        offset = start;
        return false;
    }
    QString result(units, Qt::Uninitialized);
    for (qint32 i = 0; i < units; ++i)
        result[i] = QChar(qFromLittleEndian<quint16>(buffer.constData() + offset + 2 * i));
    offset += 2 * qsizetype(units);
    *text = result;
    if (isNull)
        *isNull = false;
    return true;
}

MessageEndpoint::MessageEndpoint(const QString &windowClass, const QString &title, QObject *parent)
    : QObject(parent), className(windowClass), windowTitle(title)
{
    qRegisterMetaType<WindowMessage>();
    QMutexLocker lock(&registryMutex);
    registry().append(this);
}

MessageEndpoint::~MessageEndpoint()
{
    {
        QMutexLocker lock(&registryMutex);
        registry().removeAll(this);
        registry().removeAll(nullptr);
    }
    if (server) {
        const QString link = WindowMessages::titlePath(windowTitle);
        if (QFile::symLinkTarget(link) == server->fullServerName())
            QFile::remove(link);
        server->close(); // removes the socket file
    }
}

bool MessageEndpoint::listen()
{
    if (server)
        return server->isListening();
    if (WindowMessages::privateSocketFolder().isEmpty()) {
        qCWarning(lcWinMsg) << "no private socket folder" << socketFolder();
        return false;
    }
    const QString path = WindowMessages::socketPath(className, windowTitle);
    const auto answers = [&path] {
        QLocalSocket probe;
        probe.connectToServer(path);
        return probe.waitForConnected(connectTimeoutMs);
    };
    if (answers()) {
        qCWarning(lcWinMsg) << "another process takes messages for" << className << windowTitle;
        return false;
    }
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        // Left over from a process that ended abnormally, unless one started since the probe.
        if (answers() || (QLocalServer::removeServer(path), !server->listen(path))) {
            qCWarning(lcWinMsg) << "cannot listen on" << path << server->errorString();
            delete server;
            server = nullptr;
            return false;
        }
    }
    connect(server, &QLocalServer::newConnection, this, &MessageEndpoint::acceptConnections);
    // Found by title alone as well, unless a live endpoint of another class has the title.
    const QString link = WindowMessages::titlePath(windowTitle);
    const QString linked = QFile::symLinkTarget(link);
    const auto linkAnswers = [&link] {
        QLocalSocket probe;
        probe.connectToServer(link);
        return probe.waitForConnected(connectTimeoutMs);
    };
    if (linked.isEmpty() || linked == server->fullServerName() || !linkAnswers()) {
        QFile::remove(link);
        QFile::link(server->fullServerName(), link);
    }
    return true;
}

bool MessageEndpoint::isListening() const
{
    return server && server->isListening();
}

bool MessageEndpoint::deliver(const WindowMessage &message, MessageAnswer *answer)
{
    MessageAnswer ignored;
    const bool handled = messageHandler && messageHandler(message, answer ? answer : &ignored);
    emit received(message, handled);
    return handled;
}

void MessageEndpoint::acceptConnections()
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        if (!WindowMessages::peerIsSameUser(socket)) {
            qCWarning(lcWinMsg) << "refused a connection of another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrames(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            readFrames(socket);
            socket->deleteLater();
        });
        readFrames(socket);
    }
}

void MessageEndpoint::readFrames(QLocalSocket *socket)
{
    // Frames are handed on through the event queue: a handler may run a nested event loop (a
    // message box), in which this socket can be closed and deleted.
    while (socket->bytesAvailable() >= headerBytes) {
        char header[headerBytes];
        socket->peek(header, headerBytes);
        const quint32 dataBytes = qFromLittleEndian<quint32>(header);
        if (dataBytes > maxDataBytes) {
            qCWarning(lcWinMsg) << "message data too long:" << dataBytes;
            socket->abort();
            return;
        }
        if (socket->bytesAvailable() < headerBytes + qint64(dataBytes))
            return;
        socket->read(header, headerBytes);
        WindowMessage message;
        message.message = qFromLittleEndian<quint32>(header + 4);
        message.wParam = qFromLittleEndian<quint64>(header + 8);
        message.lParam = qFromLittleEndian<qint64>(header + 16);
        message.data = socket->read(dataBytes);
        if (!remoteMessages.contains(message.message)) {
            qCWarning(lcWinMsg) << "dropped message" << Qt::hex << message.message << "from another process";
            continue;
        }
        QMetaObject::invokeMethod(
            this, [this, message] { deliver(message, nullptr); }, Qt::QueuedConnection);
    }
}

namespace {

bool postToSocket(const QString &path, const WindowMessage &message)
{
    if (message.data.size() > maxDataBytes)
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    socket.write(frame(message));
    const bool written = socket.waitForBytesWritten(writeTimeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(writeTimeoutMs);
    return written;
}

void queueTo(MessageEndpoint *endpoint, const WindowMessage &message)
{
    QPointer<MessageEndpoint> target(endpoint);
    QMetaObject::invokeMethod(
        endpoint,
        [target, message] {
            if (target)
                target->deliver(message, nullptr);
        },
        Qt::QueuedConnection);
}

bool answers(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    if (!probe.waitForConnected(connectTimeoutMs))
        return false;
    probe.disconnectFromServer();
    return true;
}

} // namespace

MessageEndpoint *WindowMessages::find(const QString &windowClass, const QString &title)
{
    QMutexLocker lock(&registryMutex);
    for (const QPointer<MessageEndpoint> &endpoint : std::as_const(registry())) {
        if (endpoint && endpoint->windowClass() == windowClass
            && endpoint->title().compare(title, Qt::CaseInsensitive) == 0)
            return endpoint.data();
    }
    return nullptr;
}

bool WindowMessages::send(const QString &windowClass, const QString &title, const WindowMessage &message,
                          MessageAnswer *answer)
{
    MessageEndpoint *endpoint = find(windowClass, title);
    if (!endpoint)
        return false;
    if (endpoint->thread() != QThread::currentThread()) {
        qCWarning(lcWinMsg) << "a message can be sent only from the endpoint's thread";
        return false;
    }
    return endpoint->deliver(message, answer);
}

bool WindowMessages::post(const QString &windowClass, const QString &title, const WindowMessage &message)
{
    if (MessageEndpoint *endpoint = find(windowClass, title)) {
        queueTo(endpoint, message);
        return true;
    }
    return postToSocket(socketPath(windowClass, title), message);
}

bool WindowMessages::exists(const QString &windowClass, const QString &title)
{
    return find(windowClass, title) || answers(socketPath(windowClass, title));
}

MessageEndpoint *WindowMessages::findByTitle(const QString &title)
{
    QMutexLocker lock(&registryMutex);
    for (const QPointer<MessageEndpoint> &endpoint : std::as_const(registry())) {
        if (endpoint && endpoint->title().compare(title, Qt::CaseInsensitive) == 0)
            return endpoint.data();
    }
    return nullptr;
}

bool WindowMessages::postByTitle(const QString &title, const WindowMessage &message)
{
    if (MessageEndpoint *endpoint = findByTitle(title)) {
        queueTo(endpoint, message);
        return true;
    }
    return postToSocket(titlePath(title), message);
}

QString WindowMessages::titlePath(const QString &title)
{
    const QByteArray hash =
        QCryptographicHash::hash(title.toLower().toUtf8(), QCryptographicHash::Sha1).toHex().left(32);
    return socketFolder() + QStringLiteral("/wt-") + QString::fromLatin1(hash);
}

QString WindowMessages::socketPath(const QString &windowClass, const QString &title)
{
    // Hashed so any class and title make a short, plain file name.
    const QByteArray key = (windowClass + QLatin1Char('\n') + title.toLower()).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(32);
    return socketFolder() + QStringLiteral("/wm-") + QString::fromLatin1(hash);
}

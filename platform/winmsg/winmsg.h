#pragma once

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcWinMsg)

class QLocalServer;
class QLocalSocket;

// One window message. Records that point to memory on Windows carry their bytes in data.
struct WindowMessage
{
    quint32 message = 0;
    quint64 wParam = 0;
    qint64 lParam = 0;
    QByteArray data;
};
Q_DECLARE_METATYPE(WindowMessage)

// What a handler answers to a sent message: the result, and the bytes a result pointer
// points to (a text answer) when there are any.
struct MessageAnswer
{
    qint64 result = 0;
    QByteArray data;
};

// Record layout of message data: 32-bit little-endian integers, and texts as a 32-bit unit
// count (-1 for a null pointer) followed by that many UTF-16LE units.
class MessageRecordWriter
{
public:
    MessageRecordWriter &addInt(qint32 value);
    MessageRecordWriter &addText(const QString &text);
    MessageRecordWriter &addNullText();
    QByteArray bytes() const { return buffer; }

private:
    QByteArray buffer;
};

class MessageRecordReader
{
public:
    explicit MessageRecordReader(const QByteArray &bytes) : buffer(bytes) {}
    // False when the record ends early or is malformed; the value is then left alone.
    bool readInt(qint32 *value);
    // *isNull tells a null pointer from an empty text.
    bool readText(QString *text, bool *isNull = nullptr);

private:
    QByteArray buffer;
    qsizetype offset = 0;
};

// A window-message endpoint: an object that others find by window class and title (the
// title compared without regard to case), in this process or from another process of the
// same user. Messages are handled on the thread the endpoint lives in (the GUI thread).
class MessageEndpoint : public QObject
{
    Q_OBJECT
public:
    // Handled messages return true and may fill the answer.
    using Handler = std::function<bool(const WindowMessage &message, MessageAnswer *answer)>;

    MessageEndpoint(const QString &windowClass, const QString &title, QObject *parent = nullptr);
    ~MessageEndpoint() override;

    QString windowClass() const { return className; }
    QString title() const { return windowTitle; }
    void setHandler(Handler handler) { messageHandler = std::move(handler); }
    // The message numbers other processes may send; the rest are logged and dropped.
    // None by default.
    void setRemoteMessages(QList<quint32> numbers) { remoteMessages = std::move(numbers); }

    // Starts taking messages from other processes. False when another live process holds
    // the name or the socket cannot be made; messages from this process work regardless.
    bool listen();
    bool isListening() const;

    // Runs the handler (on the caller's thread; use the endpoint's own thread).
    bool deliver(const WindowMessage &message, MessageAnswer *answer);

signals:
    // After each delivered message, handled or not.
    void received(const WindowMessage &message, bool handled);

private:
    void acceptConnections();
    void readFrames(QLocalSocket *socket);

    QString className;
    QString windowTitle;
    Handler messageHandler;
    QList<quint32> remoteMessages;
    QLocalServer *server = nullptr;
};

// Finding endpoints and sending or posting to them.
namespace WindowMessages {

// The endpoint of this process with that class and title, or null.
MessageEndpoint *find(const QString &windowClass, const QString &title);

// Synchronous, in this process only (the sender runs on the endpoint's thread): false when
// there is no such endpoint or it did not handle the message.
bool send(const QString &windowClass, const QString &title, const WindowMessage &message,
          MessageAnswer *answer = nullptr);

// Asynchronous: queued to an endpoint of this process, otherwise written to the endpoint of
// another process. False when nobody has that name.
bool post(const QString &windowClass, const QString &title, const WindowMessage &message);

// Whether an endpoint of this process or a listening one of another process has that name.
bool exists(const QString &windowClass, const QString &title);

// The same by title alone, of any class: the first endpoint that took the title.
MessageEndpoint *findByTitle(const QString &title);
bool postByTitle(const QString &title, const WindowMessage &message);

// The socket of an endpoint: in a folder of the user's runtime folder that only the user
// may enter, one folder for each KELM_INSTANCE_NAME.
QString socketPath(const QString &windowClass, const QString &title);
// A link to the socket of the first listening endpoint with that title.
QString titlePath(const QString &title);

// That folder; made (mode 0700, owned by the user) when missing. Empty when it cannot be
// made or is not the user's own.
QString privateSocketFolder();

// True when the process at the other end of socket runs as this user.
bool peerIsSameUser(QLocalSocket *socket);

} // namespace WindowMessages

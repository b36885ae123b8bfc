#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running instance per user: the first instance listens on a local socket, a later one
// finds it there and hands it a message instead of starting.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // serverName empty: the per-user default (see defaultServerName).
    // serverName without a "/" is taken in the private runtime folder, as the default is.
    explicit SingleInstance(const QString &serverName = QString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // "kelm-" and the user id, unless KELM_INSTANCE_NAME names another (tests run their own),
    // in the user's private runtime folder. A name with a "/" is a path of its own. Empty
    // when there is no private folder.
    static QString defaultServerName();
    QString serverName() const { return name; }

    // True when another instance of this user answers on the name. Otherwise this object
    // starts listening and becomes the running instance.
    bool isRunning();

    // Hands message to the running instance and waits up to timeoutMs for its receipt.
    bool sendMessage(const QString &message, int timeoutMs);

signals:
    // A later start handed over its message (GUI thread).
    void messageReceived(const QString &message);

private:
    enum class Probe { Nobody, Running, Stranger };
    Probe probe() const;
    void acceptConnections();

    QString name;
    QLocalServer *server = nullptr;
};

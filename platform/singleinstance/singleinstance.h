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
    explicit SingleInstance(const QString &serverName = QString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // "kelm-" and the user id, unless KELM_INSTANCE_NAME names another (tests run their own).
    static QString defaultServerName();
    QString serverName() const { return name; }

    // True when another instance answers on the name. Otherwise this object starts listening
    // and becomes the running instance.
    bool isRunning();

    // Hands message to the running instance and waits up to timeoutMs for its receipt.
    bool sendMessage(const QString &message, int timeoutMs);

signals:
    // A later start handed over its message (GUI thread).
    void messageReceived(const QString &message);

private:
    void acceptConnections();

    QString name;
    QLocalServer *server = nullptr;
};

#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the download and statistics tests: fixed answers
// per path, answers that wait until the test releases them, and every request recorded.
// With a certificate and key it speaks HTTPS (QSslServer).

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

class TestHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Answer
    {
        int status = 200;
        QByteArray body;
    };

    TestHttpServer() : server(std::make_unique<QTcpServer>()) { listen(); }
    TestHttpServer(const QSslCertificate &certificate, const QSslKey &key)
    {
        auto tls = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls->setSslConfiguration(configuration);
        server = std::move(tls);
        listen();
    }
    ~TestHttpServer()
    {
        for (const QList<QPointer<QTcpSocket>> &waiting : std::as_const(held)) {
            for (const QPointer<QTcpSocket> &socket : waiting) {
                if (socket)
                    socket->abort();
            }
        }
    }

    QString base() const { return QStringLiteral("%1://127.0.0.1:%2").arg(scheme()).arg(server->serverPort()); }
    QString scheme() const { return qobject_cast<QSslServer *>(server.get()) ? QStringLiteral("https") : QStringLiteral("http"); }

    void serve(const QByteArray &path, const QByteArray &body, int status = 200) { answers[path] = {status, body}; }
    // Requests of this path wait until release().
    void hold(const QByteArray &path) { holdPaths.insert(path); }
    bool isWaiting(const QByteArray &path) const { return !held.value(path).isEmpty(); }
    // Answers the oldest waiting request of the path.
    void release(const QByteArray &path)
    {
        QList<QPointer<QTcpSocket>> &waiting = held[path];
        while (!waiting.isEmpty()) {
            if (QPointer<QTcpSocket> socket = waiting.takeFirst()) {
                answer(socket, path);
                return;
            }
        }
    }

    QList<Request> requests;
    int count(const QByteArray &path) const
    {
        int n = 0;
        for (const Request &r : requests)
            n += r.path == path ? 1 : 0;
        return n;
    }
    QList<QByteArray> paths() const
    {
        QList<QByteArray> list;
        for (const Request &r : requests)
            list.append(r.path);
        return list;
    }

private:
    void listen()
    {
        server->listen(QHostAddress::LocalHost);
        QObject::connect(server.get(), &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket *socket = server->nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    const int end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    Request request;
                    const QList<QByteArray> lines = buffer->left(end).split('\n');
                    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                    request.method = first.value(0);
                    request.path = first.value(1);
                    for (int i = 1; i < lines.size(); ++i) {
                        const int colon = lines.at(i).indexOf(':');
                        if (colon > 0)
                            request.headers[lines.at(i).left(colon).trimmed().toLower()] = lines.at(i).mid(colon + 1).trimmed();
                    }
                    const int length = request.headers.value("content-length").toInt();
                    if (buffer->size() < end + 4 + length)
                        return;
                    request.body = buffer->mid(end + 4, length);
                    buffer->clear();
                    requests.append(request);
                    if (holdPaths.contains(request.path))
                        held[request.path].append(socket);
                    else
                        answer(socket, request.path);
                });
            }
        });
    }
    void answer(QTcpSocket *socket, const QByteArray &path)
    {
        const Answer a = answers.value(path, Answer{404, QByteArray("not here")});
        QByteArray response = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status == 200 ? " OK" : " Error")
            + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(a.body.size())
            + "\r\nConnection: close\r\n\r\n" + a.body;
        socket->write(response);
        socket->disconnectFromHost();
    }

    std::unique_ptr<QTcpServer> server;
    QMap<QByteArray, Answer> answers;
    QSet<QByteArray> holdPaths;
    QMap<QByteArray, QList<QPointer<QTcpSocket>>> held;
};

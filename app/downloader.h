#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
struct FtpTransfer;

// One transfer. It ends exactly once with finished(), successful or not; after an abort() it
// has already ended. Downloads are children of their Downloader.
class Download : public QObject
{
    Q_OBJECT
public:
    ~Download() override;

    // The address without account name or password, fit for a log.
    QUrl url() const { return address; }
    bool isFinished() const { return ended; }
    // Why a transfer failed, as far as a user can act on it.
    enum class Failure { None, Address, Network, Refused, Incomplete, Aborted };

    // True when the transfer failed, was aborted or did not arrive whole.
    bool failed() const { return !errorText.isEmpty(); }
    Failure failure() const { return why; }
    // The host's status for a refused request, 0 for the others.
    int status() const { return statusCode; }
    QString errorString() const { return errorText; }
    // The whole body once finished.
    QByteArray readAll() const { return body; }
    void abort();

signals:
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void finished();

private:
    friend class Downloader;
    explicit Download(const QUrl &url, QObject *parent);
    void end(const QByteArray &data, const QString &error, Failure failure = Failure::None, int status = 0);

    QUrl address;
    QByteArray body;
    QString errorText;
    Failure why = Failure::None;
    int statusCode = 0;
    bool ended = false;
    QPointer<QNetworkReply> reply;
    std::unique_ptr<FtpTransfer> transfer;
};

// Downloads by address: http and https through the network access manager (certificates
// always verified), ftp through libcurl on a worker thread. Every other scheme fails.
class Downloader : public QObject
{
    Q_OBJECT
public:
    explicit Downloader(QObject *parent = nullptr);
    ~Downloader() override;

    // The account FTP addresses are reached with; an account in the address itself wins.
    void setFtpAccount(const QString &userName, const QString &password);

    // Never null. The result is owned by this object until the caller deletes it.
    Download *get(const QUrl &url);

    QNetworkAccessManager *networkAccessManager() const { return network; }

signals:
    void finished(Download *download);

private:
    void startHttp(Download *download, const QUrl &url);
    void startFtp(Download *download, const QUrl &url);

    QNetworkAccessManager *network;
    QString ftpUser;
    QString ftpPassword;
};

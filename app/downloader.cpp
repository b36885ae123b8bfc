#include "app/downloader.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

// Calls go through the library loaded at the first FTP download, not the header's macros.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <dlfcn.h>

Q_LOGGING_CATEGORY(lcDownload, "kelm.download")

namespace {

constexpr long ftpConnectTimeoutS = 30;
// A transfer that moves nothing for this long is given up.
constexpr long ftpLowSpeedTimeS = 60;

QUrl withoutAccount(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo);
}

// The FTP library, loaded at the first FTP download: linked in, it and the TLS, Kerberos and
// LDAP libraries it brings were mapped (several MB resident) by a program that seldom or never
// downloads over FTP.
struct Curl
{
    CURLcode (*globalInit)(long) = nullptr;
    CURL *(*init)() = nullptr;
    CURLcode (*setopt)(CURL *, CURLoption, ...) = nullptr;
    CURLcode (*perform)(CURL *) = nullptr;
    void (*cleanup)(CURL *) = nullptr;
    const char *(*strerror)(CURLcode) = nullptr;
    bool loaded() const { return globalInit && init && setopt && perform && cleanup && strerror; }
};

template<typename F>
void resolve(void *library, const char *name, F &function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
}

// Null when the library or one of its functions is missing.
const Curl *curlLibrary()
{
    static Curl curl;
    static std::once_flag once;
    std::call_once(once, [] {
        void *library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            qCWarning(lcDownload) << "cannot load the FTP library:" << dlerror();
            return;
        }
        resolve(library, "curl_global_init", curl.globalInit);
        resolve(library, "curl_easy_init", curl.init);
        resolve(library, "curl_easy_setopt", curl.setopt);
        resolve(library, "curl_easy_perform", curl.perform);
        resolve(library, "curl_easy_cleanup", curl.cleanup);
        resolve(library, "curl_easy_strerror", curl.strerror);
        if (curl.loaded() && curl.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK)
            return;
        qCWarning(lcDownload) << "the FTP library is unusable";
        curl = Curl();
    });
    return curl.loaded() ? &curl : nullptr;
}

} // namespace

// The worker thread of one FTP download; the owner cancels and joins it.
struct FtpTransfer
{
    std::atomic<bool> cancel{false};
    std::thread thread;
    ~FtpTransfer()
    {
        cancel = true;
        if (thread.joinable())
            thread.join();
    }
};

namespace {

struct FtpContext
{
    FtpTransfer *transfer;
    // Alive until the thread is joined: its destructor joins.
    Download *download;
    QByteArray body;
    curl_off_t lastReceived = -1;
    curl_off_t lastTotal = -1;
};

size_t ftpWrite(char *data, size_t size, size_t count, void *user)
{
    auto *context = static_cast<FtpContext *>(user);
    context->body.append(data, qsizetype(size * count));
    return size * count;
}

int ftpProgress(void *user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto *context = static_cast<FtpContext *>(user);
    if (context->transfer->cancel)
        return 1;
    if (received != context->lastReceived || total != context->lastTotal) {
        context->lastReceived = received;
        context->lastTotal = total;
        // Queued: the download lives on the GUI thread. A pending call dies with it.
        Download *download = context->download;
        const qint64 r = received;
        const qint64 t = total;
        QMetaObject::invokeMethod(download, [download, r, t] { emit download->downloadProgress(r, t); },
                                  Qt::QueuedConnection);
    }
    return 0;
}

} // namespace

Download::Download(const QUrl &url, QObject *parent) : QObject(parent), address(withoutAccount(url)) {}

Download::~Download()
{
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        delete reply.data();
    }
    // Joins the FTP thread, which stops at its next progress call.
    transfer.reset();
}

void Download::abort()
{
    if (ended)
        return;
    if (reply) {
        // Delivers finished() with the cancel error at once.
        reply->abort();
        if (ended)
            return;
    }
    if (transfer)
        transfer->cancel = true;
    end(QByteArray(), tr("The download was aborted."), Failure::Aborted);
}

void Download::end(const QByteArray &data, const QString &error, Failure failure, int status)
{
    if (ended)
        return;
    ended = true;
    body = data;
    errorText = error;
    why = error.isEmpty() ? Failure::None : failure;
    statusCode = status;
    if (failed())
        qCWarning(lcDownload).noquote() << "download of" << address.toString() << "failed:" << errorText;
    else
        qCDebug(lcDownload).noquote() << "downloaded" << address.toString() << body.size() << "bytes";
    emit finished();
}

Downloader::Downloader(QObject *parent) : QObject(parent), network(new QNetworkAccessManager(this))
{
    network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

Downloader::~Downloader()
{
    // Transfers end before the manager they belong to.
    const QList<Download *> downloads = findChildren<Download *>(QString(), Qt::FindDirectChildrenOnly);
    for (Download *download : downloads) {
        download->disconnect(this);
        delete download;
    }
}

void Downloader::setFtpAccount(const QString &userName, const QString &password)
{
    ftpUser = userName;
    ftpPassword = password;
}

Download *Downloader::get(const QUrl &url)
{
    auto *download = new Download(url, this);
    connect(download, &Download::finished, this, [this, download] { emit finished(download); });
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        startHttp(download, url);
    } else if (scheme == QLatin1String("ftp")) {
        startFtp(download, url);
    } else {
        // Ends from the event loop, so the caller can record the download first.
        QTimer::singleShot(0, download, [download] {
            download->end(QByteArray(), Download::tr("Addresses of this kind cannot be downloaded."),
                          Download::Failure::Address);
        });
    }
    return download;
}

void Downloader::startHttp(Download *download, const QUrl &url)
{
    QNetworkRequest request(url);
    QNetworkReply *reply = network->get(request);
    reply->setParent(download);
    download->reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, download, &Download::downloadProgress);
    connect(reply, &QNetworkReply::finished, download, [download, reply] {
        const QByteArray body = reply->readAll();
        QString error;
        Download::Failure failure = Download::Failure::None;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError) {
            error = status ? Download::tr("The server answered %1.").arg(status)
                           : Download::tr("The transfer failed (network error %1).").arg(int(reply->error()));
            // A host that answered refused; one that never answered was not reached.
            failure = status ? Download::Failure::Refused
                : reply->error() == QNetworkReply::OperationCanceledError ? Download::Failure::Aborted
                : reply->error() == QNetworkReply::ConnectionRefusedError ? Download::Failure::Refused
                                                                           : Download::Failure::Network;
        } else {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() != body.size()) {
                error = Download::tr("The file did not arrive whole.");
                failure = Download::Failure::Incomplete;
            }
        }
        download->reply = nullptr;
        reply->deleteLater();
        download->end(body, error, failure, status);
    });
}

void Downloader::startFtp(Download *download, const QUrl &url)
{
    const Curl *curl = curlLibrary();
    if (!curl) {
        QMetaObject::invokeMethod(
            download,
            [download] {
                download->end({}, Download::tr("The transfer failed (FTP is not available)."),
                              Download::Failure::Network);
            },
            Qt::QueuedConnection);
        return;
    }
    const QString user = url.userName().isEmpty() ? ftpUser : url.userName();
    const QString password = url.userName().isEmpty() ? ftpPassword : url.password();
    const QByteArray address = withoutAccount(url).toEncoded();
    download->transfer = std::make_unique<FtpTransfer>();
    FtpTransfer *transfer = download->transfer.get();
    Download *target = download;
    transfer->thread = std::thread([curl, transfer, target, address, user = user.toUtf8(), password = password.toUtf8()] {
        FtpContext context{transfer, target, {}};
        CURL *handle = curl->init();
        CURLcode code = CURLE_FAILED_INIT;
        if (handle) {
            curl->setopt(handle, CURLOPT_URL, address.constData());
            curl->setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp");
            curl->setopt(handle, CURLOPT_NOSIGNAL, 1L);
            curl->setopt(handle, CURLOPT_CONNECTTIMEOUT, ftpConnectTimeoutS);
            curl->setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl->setopt(handle, CURLOPT_LOW_SPEED_TIME, ftpLowSpeedTimeS);
            if (!user.isEmpty()) {
                curl->setopt(handle, CURLOPT_USERNAME, user.constData());
                curl->setopt(handle, CURLOPT_PASSWORD, password.constData());
            }
            curl->setopt(handle, CURLOPT_WRITEFUNCTION, ftpWrite);
            curl->setopt(handle, CURLOPT_WRITEDATA, &context);
            curl->setopt(handle, CURLOPT_XFERINFOFUNCTION, ftpProgress);
            curl->setopt(handle, CURLOPT_XFERINFODATA, &context);
            curl->setopt(handle, CURLOPT_NOPROGRESS, 0L);
            code = curl->perform(handle);
            curl->cleanup(handle);
        }
        if (transfer->cancel)
            return;
        const QString error = code == CURLE_OK
            ? QString()
            : Download::tr("The transfer failed (%1).").arg(QString::fromUtf8(curl->strerror(code)));
        QByteArray body = std::move(context.body);
        // The server's own refusals (login, missing file) against a host that was not reached.
        const bool refused = code == CURLE_LOGIN_DENIED || code == CURLE_REMOTE_FILE_NOT_FOUND
            || code == CURLE_REMOTE_ACCESS_DENIED || code == CURLE_FTP_COULDNT_RETR_FILE;
        const Download::Failure failure = code == CURLE_OK ? Download::Failure::None
            : code == CURLE_PARTIAL_FILE                   ? Download::Failure::Incomplete
            : refused                                      ? Download::Failure::Refused
                                                           : Download::Failure::Network;
        QMetaObject::invokeMethod(
            target, [target, body, error, failure] { target->end(body, error, failure); }, Qt::QueuedConnection);
    });
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The documents of the online statistics service, shared by every device that reports to it.
namespace Statistics {

// The service address (a setting) followed by "/kelm0".
QUrl serviceUrl();
// The password travels in the request: only an https address with a host may be used.
bool isSecureAddress(const QUrl &url);

using Counters = QList<QPair<QString, quint32>>;
using SignedCounters = QList<QPair<QString, qint32>>;

// The request document as UTF-8 JSON text.
QByteArray requestDocument(const QString &userName, const QString &password, const QString &deviceType,
                           const QString &deviceName, const Counters &counters);
QByteArray requestDocument(const QString &userName, const QString &password, const QString &deviceType,
                           const QString &deviceName, const SignedCounters &counters);

// The reply as a map when the service accepted the request ("Result" "ok", "Protocol" 1);
// nothing otherwise.
std::optional<QVariantMap> acceptedReply(const QByteArray &body);

// The names of the reply's statistics fields, in record order ("UpdateDate" ... "PmvLvl").
const QList<const char *> &recordFields();

} // namespace Statistics

#include "framework/statisticsservice.h"

#include "framework/programfolder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace Statistics {

namespace {
const char *const keyServiceAddress = "Statistics/address";
// No service is built in: without the setting no request leaves the machine.
const char *const defaultServiceAddress = "";
} // namespace

QUrl serviceUrl()
{
    const QString address =
        ProgramFolder::settings()->value(QLatin1String(keyServiceAddress), QLatin1String(defaultServiceAddress)).toString();
    return QUrl(address + QStringLiteral("/kelm0"));
}

bool isSecureAddress(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QByteArray requestDocument(const QString &userName, const QString &password, const QString &deviceType,
                           const QString &deviceName, const Counters &counters)
{
    QJsonObject document;
    document.insert(QStringLiteral("username"), userName);
    document.insert(QStringLiteral("password"), password);
    document.insert(QStringLiteral("deviceType"), deviceType);
    document.insert(QStringLiteral("protocol"), 1);
    document.insert(QStringLiteral("deviceName"), deviceName);
    for (const auto &counter : counters)
        document.insert(counter.first, double(counter.second));
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

QByteArray requestDocument(const QString &userName, const QString &password, const QString &deviceType,
                           const QString &deviceName, const SignedCounters &counters)
{
    QJsonObject document = QJsonDocument::fromJson(requestDocument(userName, password, deviceType, deviceName,
                                                                   Counters()))
                               .object();
    for (const auto &counter : counters)
        document.insert(counter.first, counter.second);
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

std::optional<QVariantMap> acceptedReply(const QByteArray &body)
{
    const QVariantMap reply = QJsonDocument::fromJson(body).object().toVariantMap();
    if (reply.value(QStringLiteral("Result")).toString() != QLatin1String("ok"))
        return std::nullopt;
    if (reply.value(QStringLiteral("Protocol")).toInt() != 1)
        return std::nullopt;
    return reply;
}

const QList<const char *> &recordFields()
{
    static const QList<const char *> fields = {
        "UpdateDate", "UniquePlayers", "Account", "Level", "Exp", "Pipcoins",
        "Attack", "Defense", "Agility", "Intelligence", "Beneficence", "Reverence",
        "AttackLvl", "DefenseLvl", "AgilityLvl", "IntelligenceLvl", "BeneficenceLvl", "ReverenceLvl",
        "MovingTargetEngagement", "FixedTargetEngagement", "Dexterity", "ThresholdEndurance", "Pmv",
        "MovingTargetEngagementLvl", "FixedTargetEngagementLvl", "DexterityLvl", "ThresholdEnduranceLvl", "PmvLvl",
    };
    return fields;
}

} // namespace Statistics

// Usage statistics: the mouse's counters, the record Kelm keeps in the mouse's storage, and the
// login to the online statistics service.
#include "devices/drask/drask.h"

#include "devices/drask/draskprofile.h"
#include "framework/atomicfile.h"
#include "framework/deviceshell.h"
#include "framework/hiddeviceui.h"
#include "framework/statisticsservice.h"
#include "framework/textcipher.h"
#include "platform/input/desktopinput.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QSslError>
#include <QTimer>

#include <cmath>
#include <cstring>

using DraskCommands::Group;

namespace {

// statisticsBlock
constexpr int LeftClicks = 0;
constexpr int RightClicks = 4;
constexpr int MiddleClicks = 8;
constexpr int FurtherClicks = 12; // five counters
constexpr int FirstWheelCount = 32;  // groups B and C
constexpr int SecondWheelCount = 36; // groups B and C
constexpr int ShortBytesAt = 32;     // burst a, burst b, gamut, explosiveness, endurance (group A)
constexpr int LongBytesAt = 40;      // the same in groups B and C

// storageBlock
constexpr int LeftAtReset = 0;
constexpr int RightAtReset = 4;
constexpr int MiddleAtReset = 8;
constexpr int FurtherAtReset = 12;
constexpr int Distance = 16;
constexpr int HighestSpeed = 20;
constexpr int HighestAcceleration = 24;
constexpr int WheelSteps = DraskCommands::UsageRecord::WheelSteps;
constexpr int DistanceAtReset = 32;
constexpr int HighestSpeedSinceReset = 36;
constexpr int HighestAccelerationSinceReset = 40;
constexpr int WheelAtReset = 44;
constexpr int MostButtonsHeld = DraskCommands::UsageRecord::MostButtonsHeld;

constexpr int LoginRetryMs = 200;

const QString AccountKey = QStringLiteral("Paths/agonixAccount");
const QString PasswordKey = QStringLiteral("Paths/agonixPassword");
const QString RememberMeKey = QStringLiteral("Paths/agonixRememberMe");
const QString AutoLoginKey = QStringLiteral("Paths/agonixAutoLogin");
const QString MeasurementScaleKey = QStringLiteral("Paths/measurementScaleCurrentIndex");

using DraskCommands::putU32;
using DraskCommands::u32;

float f32(const QByteArray &block, int offset)
{
    const quint32 bits = u32(block, offset);
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void putF32(QByteArray &block, int offset, float v)
{
    quint32 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    putU32(block, offset, bits);
}

quint32 furtherSum(const QByteArray &block)
{
    quint32 sum = 0;
    for (int i = 0; i < 5; ++i)
        sum += u32(block, FurtherClicks + 4 * i);
    return sum;
}

// Toward zero, wrapping like the other values; the record comes from the mouse, so a value
// that is no number reads as 0.
quint32 truncated(double v)
{
    if (!std::isfinite(v) || std::fabs(v) >= 9.0e18)
        return 0;
    return quint32(qint64(v));
}

} // namespace

// --- pointer sampling ---

void Drask::calculateDVA()
{
    const QPoint p = DesktopInput::instance()->cursorPos();
    if (p != lastCursorPos) {
        const int dx = lastCursorPos.x() - p.x();
        const int dy = lastCursorPos.y() - p.y();
        lastCursorPos = p;
        storageDirty = true;

        const DraskProfile *profile = currentProfile();
        const QByteArray image = profile ? profile->image() : QByteArray();
        const int level = image.isEmpty() ? -1 : quint8(image.at(DraskProfile::Image::DpiLevel));
        if (level >= 0 && level < DraskProfile::DpiLevels) {
            const float dpiX = float(profile->rawDpiForCode(quint8(image.at(DraskProfile::Image::DpiCodesX + level))) / 100);
            const float dpiY = group() == Group::C
                ? float(profile->rawDpiForCode(quint8(image.at(DraskProfile::Image::DpiCodesY + level))) / 100)
                : dpiX;
            float d = std::sqrt(float(dy) * float(dy) / (dpiY * dpiY) + float(dx) * float(dx) / (dpiX * dpiX));
            d = float(d * 2.54 / 96);
            const float speed = d * 10;
            const float acceleration = (speed - lastSpeed) * 10;
            // A jump (or a table without a DPI value) counts nothing.
            if (d < 10) {
                putF32(storageBlock, Distance, f32(storageBlock, Distance) + d);
                for (int offset : {HighestSpeed, HighestSpeedSinceReset}) {
                    if (f32(storageBlock, offset) < speed)
                        putF32(storageBlock, offset, speed);
                }
                for (int offset : {HighestAcceleration, HighestAccelerationSinceReset}) {
                    if (f32(storageBlock, offset) < acceleration)
                        putF32(storageBlock, offset, acceleration);
                }
                lastSpeed = speed;
            }
        } else if (profile) {
            qCWarning(lcDrask) << "DPI level" << level << "outside the table - the move is not counted";
        }
    } else if (DesktopInput::instance()->callOnNextMotion(this, [this] { samplingTimer->start(); })) {
        // A still pointer counts nothing: sampling rests until it moves again.
        return;
    }
    samplingTimer->start();
}

// --- the mouse's counters ---

Drask::PartialRead Drask::readGroupStatistics()
{
    if (sizes().statisticsBytes == 0)
        return {};
    return readStatistics(sizes().statisticsBytes);
}

void Drask::updateStatistics()
{
    const CommandScope scope(this);
    const PartialRead read = readGroupStatistics();
    statisticsBlock.replace(0, read.data.size(), read.data);
}

QVariantList Drask::statisticsList()
{
    const QByteArray &s = statisticsBlock;
    const QByteArray &r = storageBlock;
    const bool longBlock = group() == Group::B || group() == Group::C;
    const int bytesAt = longBlock ? LongBytesAt : ShortBytesAt;
    const quint32 wheel = longBlock ? u32(s, FirstWheelCount) + u32(s, SecondWheelCount) : u32(r, WheelSteps);

    QVariantList list;
    auto add = [&list](quint32 v) { list.append(QVariant(uint(v))); };
    add(u32(s, LeftClicks));
    add(u32(s, RightClicks));
    add(u32(s, MiddleClicks));
    for (int i = 0; i < 5; ++i)
        add(u32(s, FurtherClicks + 4 * i));
    add(u32(s, LeftClicks) - u32(r, LeftAtReset));
    add(u32(s, RightClicks) - u32(r, RightAtReset));
    add(u32(s, MiddleClicks) - u32(r, MiddleAtReset));
    add(furtherSum(s) - u32(r, FurtherAtReset));
    add(truncated(f32(r, Distance) / 100));
    add(truncated(f32(r, HighestSpeed)));
    add(truncated(f32(r, HighestAcceleration)));
    add(truncated(wheel * 0.0785 / 24));
    add(truncated((f32(r, Distance) - f32(r, DistanceAtReset)) / 100));
    add(truncated(f32(r, HighestSpeedSinceReset)));
    add(truncated(f32(r, HighestAccelerationSinceReset)));
    add(truncated(quint32(wheel - u32(r, WheelAtReset)) * 0.0785 / 24));
    add(2u * qMin(quint8(s.at(bytesAt)), quint8(s.at(bytesAt + 1))));
    add(quint8(s.at(bytesAt + 2)));
    add(quint8(s.at(bytesAt + 3)));
    add(u32(r, MostButtonsHeld));
    const quint32 clicks = u32(s, LeftClicks) + u32(s, RightClicks) + u32(s, MiddleClicks) + furtherSum(s);
    add(clicks * 70u / 1000u);
    add(quint8(s.at(bytesAt + 4)));

    statisticsReadTimer->start();
    return list;
}

Drask::StatisticsReset Drask::resetStatistics()
{
    const CommandScope scope(this);
    // The baselines go only into a record the mouse gave.
    if (!storageReadable())
        return StatisticsReset::NotRead;
    // A read that breaks off keeps the last known counters as the baseline, not zeros.
    QByteArray fresh = statisticsBlock;
    const PartialRead read = readGroupStatistics();
    fresh.replace(0, read.data.size(), read.data);

    QByteArray record = storageBlock;
    putU32(record, LeftAtReset, u32(fresh, LeftClicks));
    putU32(record, RightAtReset, u32(fresh, RightClicks));
    putU32(record, MiddleAtReset, u32(fresh, MiddleClicks));
    putU32(record, FurtherAtReset, furtherSum(fresh));
    putF32(record, DistanceAtReset, f32(record, Distance));
    putF32(record, HighestSpeedSinceReset, 0);
    putF32(record, HighestAccelerationSinceReset, 0);
    const bool longBlock = group() == Group::B || group() == Group::C;
    putU32(record, WheelAtReset,
           longBlock ? u32(fresh, FirstWheelCount) + u32(fresh, SecondWheelCount) : u32(record, WheelSteps));

    // Refused, the record and the copy stay as the mouse holds them.
    if (!writeStorageBlock(0, record))
        return StatisticsReset::NotTaken;
    storageBlock = record;
    storageDirty = false;
    return StatisticsReset::Done;
}

bool Drask::storageReadable()
{
    if (storageLoaded)
        return true;
    if (const std::optional<QByteArray> block = readStorageBlock(0)) {
        // What was counted on the copy never read is dropped: the mouse's record holds.
        storageBlock = *block;
        storageLoaded = true;
    }
    return storageLoaded;
}

void Drask::flushStatistics()
{
    if (!storageDirty)
        return;
    {
        const CommandScope scope(this);
        if (storageReadable())
            writeStorageBlock(0, storageBlock);
        else
            qCWarning(lcDrask) << "the usage record was never read - not written";
    }
    if (agonixLoggedIn)
        postStatistics(agonixAccount, agonixPassword);
    storageDirty = false;
}

// --- the statistics service ---

void Drask::postStatistics(QString account, QString password)
{
    if (pendingReply)
        return;
    agonixLoggedIn = true;
    agonixAccount = account;
    agonixPassword = password;

    const QVariantList v = statisticsList();
    auto n = [&v](int i) { return qint32(v.at(i).toUInt()); };
    const Statistics::SignedCounters counters = {
        {QStringLiteral("keyLeft"), n(0)},
        {QStringLiteral("keyRight"), n(1)},
        {QStringLiteral("keyMiddle"), n(2)},
        {QStringLiteral("keyOthers"), n(3) + n(4) + n(5) + n(6) + n(7)},
        {QStringLiteral("distance"), n(12)},
        {QStringLiteral("speed"), n(13)},
        {QStringLiteral("acceleration"), n(14)},
        {QStringLiteral("scrollDistance"), n(15)},
        {QStringLiteral("burstSpeed"), n(20)},
        {QStringLiteral("gamut"), n(21)},
        {QStringLiteral("explosiveness"), n(22)},
        {QStringLiteral("omnipresence"), n(23)},
        {QStringLiteral("leviedPressure"), n(24)},
        {QStringLiteral("endurance"), n(25)},
    };
    const QByteArray body =
        Statistics::requestDocument(account, password, QStringLiteral("mouse"), displayName(), counters);

    const QUrl url = Statistics::serviceUrl();
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Content-Length", QByteArray::number(body.size()));
    // The password travels in the body: only over TLS, with the certificate verified.
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty())
        qCWarning(lcDrask) << "the statistics service address is not an https address - nothing is sent";
    else
        pendingReply = network->post(request, body);
    if (!pendingReply)
        QTimer::singleShot(0, this, [this] {
            if (pendingReply || !agonixLoggedIn)
                return;
            agonixLogout();
            if (window)
                showLoginFailure();
        });
}

void Drask::namAgonixSslErrors(QNetworkReply *, const QList<QSslError> &errors)
{
    // The errors stand: a certificate that does not verify fails the request.
    for (const QSslError &error : errors)
        qCWarning(lcDrask) << "statistics service certificate:" << error.errorString();
}

void Drask::namAgonixFinished(QNetworkReply *reply)
{
    // Replies of our own aborts (logout, destruction) are no longer pending: they end quietly.
    if (reply != pendingReply) {
        reply->deleteLater();
        return;
    }
    pendingReply = nullptr;
    const QNetworkReply::NetworkError error = reply->error();
    const QByteArray body = reply->readAll();
    reply->deleteLater();

    const std::optional<QVariantMap> accepted =
        error == QNetworkReply::NoError ? Statistics::acceptedReply(body) : std::nullopt;
    if (!accepted) {
        if (error != QNetworkReply::NoError)
            qCInfo(lcDrask) << "statistics request failed:" << error;
        else
            qCInfo(lcDrask) << "statistics service refused the login";
        agonixLogout();
        if (window)
            showLoginFailure();
        return;
    }

    // Remembered only when the user asked for it.
    if (settingsFile->value(RememberMeKey, false).toBool()) {
        TextCipher cipher(TextCipher::programKey());
        bool changed = false;
        if (storedAgonixAccount() != agonixAccount) {
            settingsFile->setValue(AccountKey, cipher.encryptText(agonixAccount));
            changed = true;
        }
        if (storedAgonixPassword() != agonixPassword) {
            settingsFile->setValue(PasswordKey, cipher.encryptText(agonixPassword));
            changed = true;
        }
        if (changed)
            FileWrite::saveSettings(*settingsFile);
    }

    QVariantList record;
    const QList<const char *> &fields = Statistics::recordFields();
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant value = accepted->value(QLatin1String(fields.at(i)));
        // "UpdateDate" and "Account" are texts, the others numbers.
        if (i == 0 || i == 2)
            record.append(value.toString());
        else
            record.append(value.toInt());
    }
    callWindow("updateAgonixPage", QVariant(record));
}

void Drask::agonixLogout()
{
    agonixLoggedIn = false;
    agonixAccount.clear();
    agonixPassword.clear();
    callWindow("logoutAgonixPage");
    if (QNetworkReply *reply = pendingReply) {
        pendingReply = nullptr;
        reply->abort();
        reply->deleteLater();
    }
}

QString Drask::storedAgonixAccount()
{
    const QString stored = settingsFile->value(AccountKey).toString();
    return stored.isEmpty() ? QString() : TextCipher(TextCipher::programKey()).decryptText(stored);
}

QString Drask::storedAgonixPassword()
{
    const QString stored = settingsFile->value(PasswordKey).toString();
    return stored.isEmpty() ? QString() : TextCipher(TextCipher::programKey()).decryptText(stored);
}

QVariantList Drask::agonixSettings()
{
    return {settingsFile->value(RememberMeKey, false).toBool(), settingsFile->value(AutoLoginKey, false).toBool(),
            storedAgonixAccount(), storedAgonixPassword()};
}

void Drask::setAgonixRememberMe(bool isEnabled)
{
    settingsFile->setValue(RememberMeKey, isEnabled);
    if (!isEnabled) {
        settingsFile->remove(AccountKey);
        settingsFile->remove(PasswordKey);
    }
    FileWrite::saveSettings(*settingsFile);
}

void Drask::setAgonixAutoLogin(bool isEnabled)
{
    settingsFile->setValue(AutoLoginKey, isEnabled);
    FileWrite::saveSettings(*settingsFile);
}

uint Drask::measurementScaleCurrentIndex()
{
    return settingsFile->value(MeasurementScaleKey, 0).toUInt();
}

void Drask::setMeasurementScaleCurrentIndex(uint index)
{
    settingsFile->setValue(MeasurementScaleKey, index);
    FileWrite::saveSettings(*settingsFile);
}

void Drask::showLoginFailure()
{
    // The message waits for the user: not in the middle of a change.
    if (putOffWhileAChangeWaits([this] { showLoginFailure(); }))
        return;
    DeviceShell *shell = DeviceShell::instance();
    if (shell->isBoxShown()) {
        QTimer::singleShot(LoginRetryMs, this, &Drask::showLoginFailure);
        return;
    }
    shell->showMessage(6, tr("Your account or password is incorrect, please try again."), QString(), QString(),
                       QString());
}

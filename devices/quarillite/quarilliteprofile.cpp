#include "devices/quarillite/quarilliteprofile.h"

#include "devices/keyboard/keyboardtransport.h"
#include "devices/quarillite/quarillite.h"
#include "devices/quarillite/quarillitecommands.h"
#include "devices/quarillite/quarillitelink.h"

#include <QSettings>

#include <algorithm>
#include <array>

using namespace QuarilLiteCommands;

using namespace Qt::StringLiterals;

namespace {

// "Profile<n>/": every keyboard plugged in makes one a profile; the few there are are shared.
QString profilePrefix(quint8 n)
{
    const auto make = [](quint8 number) { return QLatin1StringView("Profile") + QString::number(number) + QLatin1Char('/'); };
    static const std::array<QString, 10> shared = [&] {
        std::array<QString, 10> all;
        for (quint8 i = 0; i < all.size(); ++i)
            all[i] = make(i);
        return all;
    }();
    return n < shared.size() ? shared[n] : make(n);
}

} // namespace

QuarilLiteProfile::QuarilLiteProfile(QuarilLite *device, quint8 n)
    : QObject(device), owner(device), profileNo(n), settingsPrefix(profilePrefix(n))
{
    loadFromDevice();
    if (!defineKeysLoaded)
        defineKeys = QByteArray(DefineKeysSize, '\0');
    if (!secondKeysLoaded)
        secondKeys = QByteArray(SecondKeysSize, '\0');
}

uint QuarilLiteProfile::ledColor() const
{
    const QByteArray colour = owner->colourTable().mid(3 * profileNo, 3);
    if (colour.size() != 3)
        return 0;
    return uint(quint8(colour.at(0))) << 16 | uint(quint8(colour.at(1))) << 8 | uint(quint8(colour.at(2)));
}

void QuarilLiteProfile::loadFromDevice()
{
    QuarilLiteLink &link = owner->link();
    Keyboard::Session session(link.transport());
    if (const auto reply = link.query(readProfileOptionA(profileNo)))
        optionAByte = replyByte(*reply, Reply::ProfileOption);
    if (const auto reply = link.query(readProfileOptionB(profileNo)))
        optionBByte = replyByte(*reply, Reply::ProfileOption);
    if (const auto reply = link.query(readLedMode(profileNo))) {
        const auto bytes = QuarilLiteCommands::ledMode(*reply);
        std::copy(bytes.begin(), bytes.end(), led);
    }
    if (const auto block = link.read(readDefineKeys(profileNo), DefineKeysSize)) {
        defineKeys = *block;
        defineKeysLoaded = true;
    }
    if (const auto block = link.read(readSecondKeys(profileNo), SecondKeysSize)) {
        secondKeys = *block;
        secondKeysLoaded = true;
    }
}

bool QuarilLiteProfile::saveToDevice()
{
    QuarilLiteLink &link = owner->link();
    Keyboard::Session session(link.transport());
    bool saved = link.send(writeProfileOptionA(profileNo, optionAByte));
    saved = link.send(writeProfileOptionB(profileNo, optionBByte)) && saved;
    saved = link.send(writeLedMode(profileNo, led[0], led[1], led[2])) && saved;
    // A block the keyboard never gave would go back as zeros: every key disabled.
    saved = defineKeysLoaded && link.write(writeDefineKeys(profileNo), defineKeys) && saved;
    saved = secondKeysLoaded && link.write(writeSecondKeys(profileNo), secondKeys) && saved;
    return saved;
}

bool QuarilLiteProfile::setLedModeSpeed(quint8 mode, quint8 option, quint8 option2)
{
    QuarilLiteLink &link = owner->link();
    Keyboard::Session session(link.transport());
    if (!link.send(writeLedMode(profileNo, mode, option, option2)))
        return false;
    led[0] = mode;
    led[1] = option;
    led[2] = option2;
    return true;
}

bool QuarilLiteProfile::setLedColor(quint8 red, quint8 green, quint8 blue)
{
    QuarilLiteLink &link = owner->link();
    Keyboard::Session session(link.transport());
    if (!owner->writeProfileColour(profileNo, red, green, blue))
        return false;
    return link.send(showColour(red, green, blue));
}

QString QuarilLiteProfile::key(const QString &name) const
{
    return settingsPrefix + name;
}

QString QuarilLiteProfile::key(QLatin1StringView name, int number, QLatin1StringView tail) const
{
    // Written in place into one allocation: QString::number and appends char by char cost
    // more than the lookup they serve.
    char digits[12];
    int count = 0;
    unsigned int v = number < 0 ? 0u - unsigned(number) : unsigned(number);
    do {
        digits[count++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (number < 0)
        digits[count++] = '-';
    QString k(settingsPrefix.size() + name.size() + count + tail.size(), Qt::Uninitialized);
    QChar *out = k.data();
    out = std::copy(settingsPrefix.cbegin(), settingsPrefix.cend(), out);
    for (char c : name)
        *out++ = QLatin1Char(c);
    while (count > 0)
        *out++ = QLatin1Char(digits[--count]);
    for (char c : tail)
        *out++ = QLatin1Char(c);
    return k;
}

QString QuarilLiteProfile::textAt(const QString &settingsKey) const
{
    // Stored or not, no text is the same empty text, so a profile file reads the same.
    const QString value = owner->settings()->value(settingsKey).toString();
    return value.isNull() ? QString(u""_s) : value;
}

QString QuarilLiteProfile::name() const
{
    return owner->settings()->value(key(QStringLiteral("name")), tr("Profile") + QStringLiteral(" %1").arg(profileNo + 1))
        .toString();
}

void QuarilLiteProfile::setName(const QString &name)
{
    owner->settings()->setValue(key(QStringLiteral("name")), name);
    owner->syncSettings();
}

QString QuarilLiteProfile::matchApplication(quint8 matchAPId) const
{
    if (matchAPId >= MatchEntries)
        return QString();
    return textAt(key("matchAP"_L1, matchAPId));
}

void QuarilLiteProfile::setMatchApplication(quint8 matchAPId, const QString &fileName)
{
    if (matchAPId >= MatchEntries)
        return;
    owner->settings()->setValue(key("matchAP"_L1, matchAPId), fileName);
    owner->syncSettings();
}

QString QuarilLiteProfile::hotKey() const
{
    return textAt(key(QStringLiteral("hotkey")));
}

#include "devices/tolm/tolmprofile.h"

#include "devices/keyboard/keyboardkeytables.h"
#include "devices/keyboard/keyboardprofilesettings.h"
#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmcommands.h"
#include "devices/tolm/tolmkeys.h"
#include "framework/deviceshell.h"
#include "framework/programfolder.h"
#include "platform/hid/hidpacing.h"

#include <QCoreApplication>
#include <QSettings>

#include <algorithm>

using namespace TolmCommands;

namespace {

// The keyboard needs this long to take the new colours before it shows one.
constexpr int ColourPauseMs = 32;
constexpr uchar FactoryLedMode = 3;
constexpr int MatchEntries = 3;
// More strings than any key or macro holds; a count beyond it comes from a damaged file.
constexpr int MaxListCount = 4096;

} // namespace

TolmProfile::TolmProfile(Tolm *device, uchar number)
    : QObject(device), owner(device), profileNumber(number),
      settingsGroup(QStringLiteral("Profile") + QString::number(number) + QLatin1Char('/'))
{
    // The stored hot key is tried on the desktop when the device is attached.
    readFromDevice();
}

// --- device image ---

bool TolmProfile::readFromDevice()
{
    // A value that does not come keeps what an earlier read gave.
    bool values = true;
    if (const auto r = owner->readReply(readValue05(profileNumber)))
        v05 = replyByte(*r, Reply::ProfileValue);
    else
        values = false;
    if (const auto r = owner->readReply(readValue06(profileNumber)))
        v06 = replyByte(*r, Reply::ProfileValue);
    else
        values = false;
    if (const auto r = owner->readReply(TolmCommands::readLedMode(profileNumber))) {
        mode = replyByte(*r, Reply::LedMode);
        option = replyByte(*r, Reply::LedOption);
    } else {
        values = false;
    }
    valuesRead = valuesRead || values;
    bool whole = owner->readBlock(TolmCommands::readDefineKeys(profileNumber), defineKeyTable.data(), DefineKeysSize);
    whole = owner->readBlock(TolmCommands::readProfileKeyTable(profileNumber), profileKeys.data(),
                             ProfileKeyTableSize)
        && whole;
    owner->closeCommandInterface();
    readWhole = readWhole || whole;
    return readWhole;
}

bool TolmProfile::writeToDevice()
{
    // What never came from the keyboard is not written: tables never read would go back as
    // zeros, and every key they name would be dead.
    bool ok = valuesRead && owner->sendCommand(setValue05(profileNumber, v05));
    ok = valuesRead && owner->sendCommand(setValue06(profileNumber, v06)) && ok;
    ok = valuesRead && owner->sendCommand(TolmCommands::setLedMode(profileNumber, mode, option)) && ok;
    ok = blockLoaded(Keyboard::KeyTables::Place::DefineKeys)
        && owner->writeBlock(TolmCommands::writeDefineKeys(profileNumber), defineKeyTable.data(), DefineKeysSize) && ok;
    ok = blockLoaded(Keyboard::KeyTables::Place::LayerEntries)
        && owner->writeBlock(TolmCommands::writeProfileKeyTable(profileNumber), profileKeys.data(), ProfileKeyTableSize)
        && ok;
    // Colours the keyboard never gave would go back as black.
    ok = owner->areColoursLoaded() && owner->writeBlock(writeColours(), owner->colourBlock(), ColourBlockSize) && ok;
    owner->closeCommandInterface();
    return ok;
}

bool TolmProfile::setLedMode(uchar ledMode, uchar ledOption)
{
    const bool sent = owner->sendCommand(TolmCommands::setLedMode(profileNumber, ledMode, ledOption));
    owner->closeCommandInterface();
    if (sent) {
        mode = ledMode;
        option = ledOption;
    }
    return sent;
}

bool TolmProfile::setLedColor(uchar red, uchar green, uchar blue)
{
    if (!owner->areColoursLoaded())
        return false;
    uchar *rgb = owner->colourBlock() + 3 * profileNumber;
    const uchar was[3] = {rgb[0], rgb[1], rgb[2]};
    rgb[0] = red;
    rgb[1] = green;
    rgb[2] = blue;
    const bool written = owner->writeBlock(writeColours(), owner->colourBlock(), ColourBlockSize);
    if (!written) {
        std::copy(was, was + 3, rgb);
        owner->closeCommandInterface();
        return false;
    }
    HidPacing::pause(ColourPauseMs);
    // The keyboard holds the colour once it has the table; showing it at once is a courtesy.
    owner->sendCommand(showColour(red, green, blue));
    owner->closeCommandInterface();
    return true;
}

uint TolmProfile::factoryColour(int n)
{
    static constexpr uint colours[] = {0xFF0000, 0xFF5500, 0xFFC800, 0x00FF00, 0x00FFA8,
                                       0x0042FF, 0x9200FF, 0x64FF00, 0xFF0064, 0xFFFF64};
    return n >= 0 && n < int(std::size(colours)) ? colours[n] : 0xFFFFFF;
}

bool TolmProfile::resetLighting()
{
    const uint c = factoryColour(profileNumber);
    return setLedMode(FactoryLedMode, 0) && setLedColor(uchar(c >> 16), uchar(c >> 8), uchar(c));
}

uint TolmProfile::ledColor() const
{
    const uchar *rgb = owner->colourBlock() + 3 * profileNumber;
    return uint(rgb[0]) << 16 | uint(rgb[1]) << 8 | uint(rgb[2]);
}

bool TolmProfile::isDefineKey(int k) const
{
    if (k < 0 || k >= TolmKeys::KeyTableEntries)
        return false;
    const uchar *e = owner->keyTable() + k * 4;
    return e[0] == TolmKeys::ReferenceKind && e[1] == TolmKeys::DefineKeyReference;
}

int TolmProfile::macroRepeatCount(uchar block) const
{
    const uchar *b = owner->macroBlock(block);
    if (!b) {
        owner->alert(__LINE__);
        return 0;
    }
    return int(b[0]) << 8 | int(b[1]);
}

bool TolmProfile::reset()
{
    // Nothing is reset before every table is there: a reset from tables never read would
    // leave the keys they name dead.
    if (!owner->loadUnreadTables() || !owner->areColoursLoaded())
        return false;
    // The device first, stopping at the first step it does not take; the settings follow only
    // a reset the keyboard took whole.
    if (!writeToDevice())
        return false;
    for (int k = 0; k < owner->keyCount(); ++k) {
        if (!isDefaultKey(k) && !restoreDefaultKey(uchar(k)))
            return false;
    }
    if (!resetLighting())
        return false;
    for (uchar i = 0; i < MatchEntries; ++i)
        setMatchApplication(i, QString());
    setHotKey(QString());
    const QVariantList defaults{false, QString(), 0, false, false, QString(), 0};
    for (int k = 0; k < owner->keyCount(); ++k)
        setNotifier(uint(k), defaults);
    return true;
}

// --- settings ---

QString TolmProfile::key(const QString &suffix) const
{
    return settingsGroup + suffix;
}

ProfileSettings TolmProfile::group() const
{
    return ProfileSettings(owner->settings(), settingsGroup, owner->appDirPath());
}

QVariant TolmProfile::value(const QString &suffix, const QVariant &defaultValue) const
{
    return group().value(suffix, defaultValue);
}

void TolmProfile::store(const QString &suffix, const QVariant &v)
{
    group().store(suffix, v);
}

void TolmProfile::sync()
{
    owner->syncSettings();
}

QString TolmProfile::name() const
{
    const QString fallback = QCoreApplication::translate("Tolm", "Profile") + QLatin1Char(' ')
        + QString::number(profileNumber + 1);
    return value(QStringLiteral("name"), fallback).toString();
}

void TolmProfile::setName(const QString &text)
{
    store(QStringLiteral("name"), text);
    sync();
}

QString TolmProfile::matchApplication(uchar i) const
{
    return value(QStringLiteral("matchAP%1").arg(i), QString()).toString();
}

void TolmProfile::setMatchApplication(uchar i, const QString &fileName)
{
    store(QStringLiteral("matchAP%1").arg(i), fileName);
    sync();
}

QString TolmProfile::hotKey() const
{
    return value(QStringLiteral("hotkey"), QString()).toString();
}

QString TolmProfile::setHotKey(const QString &keySequence)
{
    return Keyboard::ProfileSettings::setHotKey(*owner->settings(), owner->profileCount(), profileNumber, keySequence);
}

QStringList TolmProfile::readList(const QString &prefix) const
{
    return group().readList(prefix, MaxListCount);
}

void TolmProfile::writeList(const QString &prefix, const QStringList &list)
{
    group().writeList(prefix, list);
}

QString TolmProfile::macroText(uchar m, uchar i) const
{
    qCDebug(lcTolm) << "macro text" << profileNumber << m << i;
    const QString prefix = QStringLiteral("macro%1").arg(m);
    const int count = value(prefix + QStringLiteral("count"), 0).toInt();
    if (count <= 0)
        return QString();
    return value(prefix + QStringLiteral("_%1").arg(i % count), QString()).toString();
}

QStringList TolmProfile::macroTexts(uchar m) const
{
    return readList(QStringLiteral("macro%1").arg(m));
}

void TolmProfile::setMacroTexts(uchar m, const QStringList &texts)
{
    writeList(QStringLiteral("macro%1").arg(m), texts);
}

QStringList TolmProfile::keyArguments(uchar k) const
{
    return readList(QStringLiteral("key") + QString::number(k));
}

std::optional<QString> TolmProfile::firstKeyArgument(uchar k) const
{
    const QString prefix = QStringLiteral("key") + QString::number(k);
    if (qBound(0, value(prefix + QStringLiteral("count"), 0).toInt(), MaxListCount) == 0)
        return std::nullopt;
    return value(prefix + QStringLiteral("_0"), QString()).toString();
}

void TolmProfile::setKeyArguments(uchar k, const QStringList &args)
{
    writeList(QStringLiteral("key%1").arg(k), args);
}

// The Tolm gives each value converted to its type; the Tolm Lite gives them as stored.
QVariantList TolmProfile::notifier(uint k) const
{
    return group().notifier(int(k), ProfileSettings::ValueTypes::Typed);
}

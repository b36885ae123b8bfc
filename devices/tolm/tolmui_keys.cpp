// Key assignment, lighting and keyboard mode slots of the Tolm window.

#include "devices/tolm/tolmui.h"

#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmcommands.h"
#include "devices/tolm/tolmkeys.h"
#include "devices/tolm/tolmprofile.h"
#include "framework/deviceshell.h"
#include "framework/macro.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "framework/qtkeyhid.h"
#include "platform/input/desktopinput.h"

#include <QCursor>
#include <QFileInfo>
#include <QSettings>
#include <QThread>

#include <cstring>

namespace {

constexpr quint32 DownloadFunction = 0x0F000200;
constexpr int KeyCount = TolmKeys::KeyTableEntries;

// A program, site or folder launch (0D 00 n k, n not 0) carries its key's index in byte 3.
bool carriesKeyIndex(quint32 d)
{
    return (d >> 24) == 0x0D && ((d >> 16) & 0xFF) == 0 && ((d >> 8) & 0xFF) != 0;
}

void addCategory(QMap<quint32, quint32> &table, quint32 category, std::initializer_list<quint32> definitions)
{
    quint32 index = 0;
    for (quint32 d : definitions)
        table.insert(d, category << 8 | index++);
}

} // namespace

QMap<quint32, quint32> TolmUI::buildKeyFunctionCodes()
{
    QMap<quint32, quint32> table;
    addCategory(table, 1, {0x00000000});
    addCategory(table, 3, {0x05000200, 0x05000100, 0x05000000, 0x05000300, 0x05000301, 0x05000302, 0x05000303,
                           0x05000304, 0x05000305, 0x05000306, 0x05000307, 0x05000308, 0x05000309});
    addCategory(table, 5, {0x0D000100, 0x0D000200, 0x0D000300});
    addCategory(table, 6, {0x0D0000FC, 0x0D000400, 0x0300CD00, 0x0300B700, 0x0300B600, 0x0300B500, 0x0300E900,
                           0x0300EA00, 0x0300E200});
    addCategory(table, 7, {0x0000E300, 0x00080700, 0x03009201, 0x00080900, 0x00081500, 0x03009401, 0x0F000000,
                           0x0F000100, 0x02000100, 0x0D0000FB, 0x02000200});
    addCategory(table, 8, {0x0D0000FD, 0x00044B00, 0x00044E00});
    addCategory(table, 9, {0x07000000, 0x08000200});
    addCategory(table, 10, {0x0D0000FE});
    addCategory(table, 11, {0x0D0000FF});
    addCategory(table, 12, {DownloadFunction});
    return table;
}

void TolmUI::selectKey(int key)
{
    TolmProfile *p = currentProfile();
    Tolm *d = tolm();
    if (!p || !d || key < 0 || key >= KeyCount)
        return;
    QStringList arguments;
    const uchar *bytes = p->keyDefinition(key, &arguments);
    const quint32 definition = TolmKeys::value(bytes);
    const quint32 lookup = carriesKeyIndex(definition) ? (definition & 0xFFFFFF00) : definition;
    qCDebug(lcTolm) << "keyCode" << Qt::hex << lookup;

    int category = 1;
    int index = 0;
    if (keyFunctionCodes.contains(lookup)) {
        const quint32 code = keyFunctionCodes.value(lookup);
        category = int((code >> 8) & 0xFF);
        index = int(code & 0xFF);
    } else if (bytes[0] == TolmKeys::MacroKind) {
        const uchar *block = d->macroBlock(bytes[2]);
        if (block && Macro::isZoomInMacro(block)) {
            category = MacroCategory;
            if (arguments.isEmpty())
                arguments.append(QString());
            arguments[0] = QStringLiteral("ZoomIn");
        } else if (block && Macro::isZoomOutMacro(block)) {
            category = MacroCategory;
            if (arguments.isEmpty())
                arguments.append(QString());
            arguments[0] = QStringLiteral("ZoomOut");
        } else if (block && Macro::isDownloadMacro(block)) {
            const quint32 code = keyFunctionCodes.value(DownloadFunction);
            category = int((code >> 8) & 0xFF);
            index = int(code & 0xFF);
        } else {
            category = MacroCategory;
            if (arguments.isEmpty())
                arguments.append(QString());
            else
                arguments[0] = ProgramFolder::path() + QLatin1Char('/') + arguments.first();
            const QFileInfo file(arguments.first());
            arguments[0] = file.baseName();
            arguments.append(file.absolutePath());
            const uchar mode = bytes[1];
            if (mode != 0x00 && mode != 0x80) {
                arguments.append(QString::number((mode & 0x7F) + 1));
            } else {
                const int repeat = p->macroRepeatCount(bytes[2]);
                if (repeat != 0)
                    arguments << QStringLiteral("1") << QString::number(repeat);
                else
                    arguments << QStringLiteral("0");
            }
        }
    } else {
        const QString name = d->keyText(definition);
        if (!name.isEmpty()) {
            category = KeyCategory;
            arguments = QStringList{name};
        }
    }
    qmlView->call(QStringLiteral("pageKeyAssignments"), "setKeyDefinition", {category, index, arguments});
}

void TolmUI::setCurrentProfile(int profileNo)
{
    Tolm *d = tolm();
    if (d && profileNo >= 0 && profileNo < d->profiles().size())
        d->selectProfile(quint8(profileNo));
}

bool TolmUI::setKeyDefinition(int key, int category, int index, QVariantList arguments)
{
    TolmProfile *p = currentProfile();
    // The page offers the keyboard's keys only; anything else is beyond the key table.
    if (!p || key < 0 || key >= KeyCount)
        return false;
    bool result = true;
    if (category == 0) {
        p->restoreDefaultKey(uchar(key));
        selectKey(key);
    }
    const quint32 code = quint32(category) * 256 + quint32(index);
    const QList<quint32> found = keyFunctionCodes.keys(code);
    if (found.size() == 1) {
        quint32 definition = found.first();
        if (definition == DownloadFunction) {
            result = assignMacro(p, key, QStringLiteral("KelmDownload"), 0, 0);
        } else {
            if (carriesKeyIndex(definition))
                definition = (definition & 0xFFFFFF00) | (quint32(key) & 0xFF);
            QStringList texts;
            for (const QVariant &a : std::as_const(arguments))
                texts.append(a.toString());
            uchar bytes[TolmKeys::DefinitionSize];
            TolmKeys::store(definition, bytes);
            const uchar *stored = p->setKeyDefinition(uchar(key), bytes, &texts);
            result = std::memcmp(stored, bytes, TolmKeys::DefinitionSize) == 0;
        }
    }
    refreshCounters();
    return result;
}

QString TolmUI::getKeyboardKeysString(int modifiers, int key)
{
    Tolm *d = tolm();
    return d ? d->keyText(qtKeyToHidUsage(modifiers, key)) : QString();
}

QString TolmUI::setKeyboardKeys(int keyId, int modifiers, int key)
{
    TolmProfile *p = currentProfile();
    Tolm *d = tolm();
    const quint32 v = qtKeyToHidUsage(modifiers, key);
    if (!p || !d || v == 0 || keyId < 0 || keyId >= KeyCount)
        return QString();
    const uchar *stored = p->setKeyDefinition(uchar(keyId), v);
    refreshCounters();
    return d->keyText(TolmKeys::value(stored));
}

QString TolmUI::getMacroKeyString(int modifiers, int key)
{
    Tolm *d = tolm();
    return d ? d->keyValueName(qtKeyToHidUsage(modifiers, key)) : QString();
}

// --- lighting ---

void TolmUI::setLedModeSpeed(int type, int option)
{
    // The profile sends the command and closes the interface.
    if (TolmProfile *p = currentProfile())
        p->setLedMode(uchar(type), uchar(option));
}

void TolmUI::setLedColor(int r, int g, int b)
{
    if (TolmProfile *p = currentProfile())
        p->setLedColor(uchar(qBound(0, r, 255)), uchar(qBound(0, g, 255)), uchar(qBound(0, b, 255)));
}

int TolmUI::getLedMode()
{
    TolmProfile *p = currentProfile();
    return p ? p->ledMode() : 0;
}

int TolmUI::getLedOption()
{
    TolmProfile *p = currentProfile();
    return p ? p->ledOption() : 0;
}

uint TolmUI::getLedColor()
{
    TolmProfile *p = currentProfile();
    return p ? p->ledColor() : 0;
}

uint TolmUI::getProfileLedColor(uint profileIndex)
{
    TolmProfile *p = profileAt(int(qMin<uint>(profileIndex, INT_MAX)));
    return p ? p->ledColor() : 0;
}

// The keyboard carries these out itself; the page only waits as it always did.
void TolmUI::quickLaunch(uint, uint)
{
    QThread::msleep(16);
}

void TolmUI::mediaControls(uint, uint)
{
    QThread::msleep(16);
}

void TolmUI::winFunctions(uint, uint)
{
    QThread::msleep(16);
}

void TolmUI::prifileSwitch(uint, uint)
{
    QThread::msleep(16);
}

// --- keyboard mode and designated keys ---

uchar TolmUI::getKeyboardMode()
{
    Tolm *d = tolm();
    if (!d)
        return 0;
    const std::optional<QByteArray> reply = d->readReply(TolmCommands::readKeyboardMode());
    d->closeCommandInterface();
    return reply ? TolmCommands::replyByte(*reply, TolmCommands::Reply::KeyboardMode) : 0;
}

void TolmUI::setKeyboardMode(uchar mode)
{
    Tolm *d = tolm();
    if (!d)
        return;
    const std::optional<QByteArray> reply = d->readReply(TolmCommands::readKeyboardMode());
    d->closeCommandInterface();
    // A keyboard that does not answer is not asked to change either.
    if (!reply || TolmCommands::replyByte(*reply, TolmCommands::Reply::KeyboardMode) == mode)
        return;
    const int answer = DeviceShell::instance()->showMessage(
        6,
        tr("This will require %1 to be unplug/replugged-in and may take several seconds. Do you want to continue?")
            .arg(modelWord()),
        tr("Yes"), tr("No"), QString(), 0);
    if (answer == 1)
        return;
    d->sendCommand(TolmCommands::setKeyboardMode(mode));
    d->closeCommandInterface();
}

bool TolmUI::getDesignateKey(int usbKeyCode)
{
    Tolm *d = tolm();
    return d && d->settings()->value(QStringLiteral("DesignateKey/Key") + QString::number(usbKeyCode), false).toBool();
}

void TolmUI::setDesignateKey(int usbKeyCode, bool isSelected)
{
    if (Tolm *d = tolm())
        d->settings()->setValue(QStringLiteral("DesignateKey/Key") + QString::number(usbKeyCode), isSelected);
}

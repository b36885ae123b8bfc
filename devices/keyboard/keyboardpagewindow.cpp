#include "devices/keyboard/keyboardpagewindow.h"

#include "devices/keyboard/keyboardkeytables.h"
#include "framework/deviceshell.h"
#include "framework/macro.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "framework/qtkeyhid.h"

#include <climits>
#include <QFileInfo>
#include <QSettings>
#include <QThread>

#include <tuple>

namespace {

void addCategory(QMap<quint32, quint32> &table, quint32 category, std::initializer_list<quint32> definitions)
{
    quint32 index = 0;
    for (quint32 d : definitions)
        table.insert(d, category << 8 | index++);
}

const QString DesignateKey = QStringLiteral("DesignateKey/Key");
const QString MuscleMemoryKeyMode = QStringLiteral("MuscleMemory/KeyMode");

} // namespace

QMap<quint32, quint32> KeyboardPageWindow::functionTable(quint32 wasdCode)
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
    addCategory(table, 9, {wasdCode, 0x08000200});
    addCategory(table, 10, {0x0D0000FE});
    addCategory(table, 11, {0x0D0000FF});
    addCategory(table, 12, {DownloadFunction});
    return table;
}

bool KeyboardPageWindow::carriesKeyNumber(quint32 d)
{
    return (d >> 24) == 0x0D && ((d >> 16) & 0xFF) == 0 && ((d >> 8) & 0xFF) != 0;
}

std::pair<int, int> KeyboardPageWindow::categoryOf(quint32 value)
{
    return {int((value >> 8) & 0xFF), int(value & 0xFF)};
}

QStringList KeyboardPageWindow::macroKeyArguments(const QStringList &stored, uchar mode, int repeat)
{
    const QString name = stored.value(0);
    const QFileInfo file(name.isEmpty() ? QString() : ProgramFolder::path() + QLatin1Char('/') + name);
    QStringList arguments{file.baseName(), name.isEmpty() ? QString() : file.absolutePath()};
    if (mode != 0x00 && mode != 0x80)
        arguments << QString::number((mode & 0x7F) + 1);
    else if (repeat != 0)
        arguments << QStringLiteral("1") << QString::number(repeat);
    else
        arguments << QStringLiteral("0");
    return arguments;
}

KeyboardPageWindow::PageFunction KeyboardPageWindow::describe(const QMap<quint32, quint32> &table,
                                                              quint32 definition, const QStringList &stored,
                                                              const uchar *macroBlock, int repeat,
                                                              const QString &keyText)
{
    PageFunction shown;
    shown.arguments = stored;
    const quint32 lookup = carriesKeyNumber(definition) ? (definition & 0xFFFFFF00) : definition;
    if (table.contains(lookup)) {
        std::tie(shown.category, shown.index) = categoryOf(table.value(lookup));
    } else if ((definition >> 24) == Keyboard::KeyTables::MacroKind) {
        shown.category = MacroCategory;
        if (macroBlock && Macro::isZoomInMacro(macroBlock))
            shown.arguments = QStringList{QStringLiteral("ZoomIn")};
        else if (macroBlock && Macro::isZoomOutMacro(macroBlock))
            shown.arguments = QStringList{QStringLiteral("ZoomOut")};
        else if (macroBlock && Macro::isDownloadMacro(macroBlock))
            std::tie(shown.category, shown.index) = categoryOf(table.value(DownloadFunction));
        else
            shown.arguments = macroKeyArguments(stored, uchar(definition >> 16), repeat);
    } else if (!keyText.isEmpty()) {
        shown.category = KeyTextCategory;
        shown.arguments = QStringList{keyText};
    }
    return shown;
}

void KeyboardPageWindow::buildKeyboardPage(PageSetup setup, int currentProfile, bool macroModified,
                                           const QString &skinFolder, const std::function<void()> &beforeMenu)
{
    setup.packFolder = QStringLiteral("tolm");
    buildPage(setup);
    if (beforeMenu)
        beforeMenu();
    sendProfileNames();
    if (currentProfile >= 0)
        setMenuCurrentProfile(currentProfile);
    qmlView->setObjectProperty(QStringLiteral("pageKeyAssignments"), "visible", true);
    qmlView->setObjectProperty(QStringLiteral("pageMacroManagement"), "isModified", macroModified);
    refreshCounters();
    showKeyMapAndSkin(skinFolder);
}

void KeyboardPageWindow::setLanguage(int languageIndex)
{
    qmlView->callRoot("setLanguage", {uint(languageIndex)});
    refreshCounters();
    sendProfileNames();
}

void KeyboardPageWindow::setKeyMap(int keyMapIndex)
{
    qmlView->setObjectProperty(QString(), "keyMap", keyMapIndex);
}

QString KeyboardPageWindow::getKeyboardKeysString(int modifiers, int key)
{
    return keyText(qtKeyToHidUsage(modifiers, key));
}

QString KeyboardPageWindow::setKeyboardKeys(int keyId, int modifiers, int key)
{
    const quint32 v = qtKeyToHidUsage(modifiers, key);
    if (v == 0 || keyId < 0 || keyId >= pageKeyCount())
        return QString();
    return assignKeyboardKeys(keyId, v);
}

std::optional<quint32> KeyboardPageWindow::pageDefinition(int category, int index, int key) const
{
    const QList<quint32> found = keyFunctionCodes.keys(quint32(category) * 256 + quint32(index));
    if (found.size() != 1)
        return std::nullopt;
    const quint32 definition = found.first();
    return carriesKeyNumber(definition) ? (definition & 0xFFFFFF00) | (quint32(key) & 0xFF) : definition;
}

QStringList KeyboardPageWindow::argumentTexts(const QVariantList &arguments)
{
    QStringList texts;
    for (const QVariant &a : arguments)
        texts.append(a.toString());
    return texts;
}

void KeyboardPageWindow::showKeyFunction(quint32 definition, const QStringList &stored, const uchar *macroBlock,
                                         int repeat, const QString &keyText)
{
    const PageFunction shown = describe(keyFunctionCodes, definition, stored, macroBlock, repeat, keyText);
    qmlView->call(QStringLiteral("pageKeyAssignments"), "setKeyDefinition",
                  {shown.category, shown.index, shown.arguments});
}

// --- what the device calls on the page ---

void KeyboardPageWindow::stopMuscleMemoryTimer()
{
    qmlView->setObjectProperty(QStringLiteral("timerMuscleMemory"), "running", false);
}

void KeyboardPageWindow::applyLedPage()
{
    qmlView->call(QStringLiteral("pageKeyboardLuminance"), "applyLedColor");
}

bool KeyboardPageWindow::isLedPageModified()
{
    return qmlView->objectProperty(QStringLiteral("pageKeyboardLuminance"), "isModified").toBool();
}

void KeyboardPageWindow::refreshProfileMenu()
{
    DevicePageWindow::refreshProfileMenu();
    refreshCounters();
}

void KeyboardPageWindow::refreshCounters()
{
    const Usage used = usage();
    const int share = used.macroBlocks > 0 ? used.usedMacroBlocks * 100 / used.macroBlocks : 0;
    qmlView->setObjectProperty(QStringLiteral("pageKeyAssignments"), "macroUsed",
                               tr("%1% of macro space is used.").arg(share));
    qmlView->setObjectProperty(QStringLiteral("pageKeyAssignments"), "defineKeyUsed",
                               tr("%1 of 32 define keys are used.").arg(used.usedDefineKeys));
}

// --- slots ---

void KeyboardPageWindow::updateFW()
{
    DeviceShell *shell = DeviceShell::instance();
    const int answer = shell->showMessage(
        6, tr("Do not start updating firmware while any other devices are updating... devices may become disabled."),
        tr("Ok"), tr("Cancel"), QString(), 0);
    if (answer == 0)
        shell->downloadFirmware(deviceType());
}

void KeyboardPageWindow::applyProfile() {}

void KeyboardPageWindow::writeMuscleMemory() {}

uint KeyboardPageWindow::getMeasurementScaleCurrentIndex()
{
    return measurementScaleIndex();
}

void KeyboardPageWindow::setMeasurementScaleCurrentIndex(uint index)
{
    setMeasurementScaleIndex(index);
}

int KeyboardPageWindow::getMuscleMemoryKeyMode()
{
    const QSettings *settings = keyboardSettings();
    return settings ? settings->value(MuscleMemoryKeyMode, 0).toInt() : 0;
}

void KeyboardPageWindow::setMuscleMemoryKeyMode(int mode)
{
    if (QSettings *settings = keyboardSettings())
        settings->setValue(MuscleMemoryKeyMode, mode);
}

bool KeyboardPageWindow::getDesignateKey(int usbKeyCode)
{
    const QSettings *settings = keyboardSettings();
    return settings && settings->value(DesignateKey + QString::number(usbKeyCode), false).toBool();
}

void KeyboardPageWindow::setDesignateKey(int usbKeyCode, bool isSelected)
{
    if (QSettings *settings = keyboardSettings())
        settings->setValue(DesignateKey + QString::number(usbKeyCode), isSelected);
}

// The keyboard carries these out itself; the page only waits as it always did.
void KeyboardPageWindow::quickLaunch(uint, uint)
{
    QThread::msleep(16);
}

void KeyboardPageWindow::mediaControls(uint, uint)
{
    QThread::msleep(16);
}

void KeyboardPageWindow::winFunctions(uint, uint)
{
    QThread::msleep(16);
}

void KeyboardPageWindow::prifileSwitch(uint, uint)
{
    QThread::msleep(16);
}

void KeyboardPageWindow::setLedColor(int r, int g, int b)
{
    writeLedColor(quint8(qBound(0, r, 255)), quint8(qBound(0, g, 255)), quint8(qBound(0, b, 255)));
}

int KeyboardPageWindow::getLedMode()
{
    return lighting(-1).value_or(Lighting()).mode;
}

int KeyboardPageWindow::getLedOption()
{
    return lighting(-1).value_or(Lighting()).option;
}

uint KeyboardPageWindow::getLedColor()
{
    return lighting(-1).value_or(Lighting()).color;
}

uint KeyboardPageWindow::getProfileLedColor(uint profileIndex)
{
    return lighting(int(qMin<uint>(profileIndex, INT_MAX))).value_or(Lighting()).color;
}

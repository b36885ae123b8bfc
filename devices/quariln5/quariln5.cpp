#include "devices/quariln5/quariln5.h"

#include "devices/keyboard/keyboardmacrolayouts.h"
#include "devices/keyboard/keyboardvendorevents.h"
#include "devices/quarillite/quarillitecommands.h"
#include "devices/quarillite/quarillitekeys.h"
#include "devices/quarillite/quarillitelink.h"
#include "devices/quariln5/quariln5models.h"
#include "devices/quariln5/quariln5ui.h"
#include "devices/quarillite/quarilliteprofile.h"
#include "framework/deviceshell.h"
#include "framework/invokebyname.h"
#include "framework/keytimers.h"
#include "platform/sound/keysoundplayers.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <QSettings>
#include <QTimer>

namespace {

// Fn held (row 9 without bit 2, or row 17 without it where Fn and right Windows are swapped),
// then row 10 without bit 6.
constexpr quint16 OtfLead = 0x09FB;
constexpr quint16 OtfLeadSwapped = 0x11FB;
constexpr quint16 OtfCombination = 0x0ABF;
const char FnDefinition[] = "\x0E\x00\x00\x00";

int doubleClickTime()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::styleHints()->mouseDoubleClickInterval();
    return 500;
}

} // namespace

QuarilN5::QuarilN5(quint32 id, QObject *parent)
    : QuarilLite(id, quarilN5Model(id), Keyboard::MacroLayouts::quarilN5(), parent)
{
    keySounds = new KeySoundPlayers(this);
    keyTimers = new KeyTimers(MatrixRows * 8, this);
    otfLedTimer = new QTimer(this);
    connect(otfLedTimer, &QTimer::timeout, this, &QuarilN5::slotTimerOTFLed);
    if (!isReady())
        return;
    // A recording cut off while the keys were silenced (quit, unplug) left their table here.
    // Its macros are listed again from the table given back.
    if (settings()->contains(savedKeyTableKey()) && restoreKeyTable())
        usedMacroBlocks();
    copyDeviceMacrosToFiles();
    otfAskOnStop = true;
    closeCommandInterface();
}

QuarilN5::~QuarilN5()
{
    // The keys must not stay silenced; what the keyboard cannot take now the settings keep.
    if (otfState != 0)
        cancelOtfRecording();
}

HIDDeviceUI *QuarilN5::createUI(QWidget *parent)
{
    auto *ui = new QuarilN5UI(vidPid, parent, this);
    window = ui;
    return ui;
}

void QuarilN5::recordKeyState(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos)
{
    if (isRecording())
        recordedEvents.append({msVirtualKeyCode, isKeyDown, time, cursorPos});
}

void QuarilN5::onVendorEvent(quint8 group, quint8 b2, quint8 b3)
{
    using namespace Keyboard::VendorEvents;
    if (group == KeyGroups) {
        onMatrixRow(b2, b3);
        return;
    }
    QuarilLite::onVendorEvent(group, b2, b3);
    if (group == LedModeChange)
        refreshWindowMenu();
}

bool QuarilN5::fnRightWinSwapped() const
{
    return keys.mid(RightWinEntry * 4, 4) == QByteArray(FnDefinition, 4);
}

void QuarilN5::onMatrixRow(quint8 row, quint8 rowKeys)
{
    previousMatrixEvent = currentMatrixEvent;
    currentMatrixEvent = quint16(row << 8 | rowKeys);
    if (previousMatrixEvent == (fnRightWinSwapped() ? OtfLeadSwapped : OtfLead)
        && currentMatrixEvent == OtfCombination) {
        onOtfCombination();
        return;
    }
    if (row >= MatrixRows)
        return;
    const quint8 pressed = updateKeyGroup(row, rowKeys);
    for (int j = 0; j < 8; ++j) {
        if (!(pressed & (1u << j)))
            continue;
        const int key = row * 8 + j;
        const uchar usage = QuarilLiteKeys::keyNumberUsages().value(uchar(key), 0);
        if (otfState == 2 && !otfAsking && usage != 0)
            saveOtfMacro(key, false);
        onKeyPressed(key);
    }
}

void QuarilN5::onKeyPressed(int key)
{
    const bool doublePress = pressTimer.isValid() && pressTimer.elapsed() <= doubleClickTime();
    pressTimer.restart();
    const int previous = lastPressedKey;
    lastPressedKey = key;
    // A double press of a key stops its countdown, and plays and starts nothing.
    if (doublePress && key == previous && keyTimers->stopRepeating(key))
        return;
    QuarilLiteProfile *p = currentProfile();
    if (!p)
        return;
    if (p->isSoundNotifierOn(key) && p->soundNotifierOption(key) == 0)
        keySounds->play(key, p->soundNotifierFile(key));
    if (p->isTimerNotifierOn(key))
        keyTimers->start(key, p->timerNotifierFile(key), p->timerNotifierOption(key));
}

QString QuarilN5::profileSummaryText()
{
    QuarilLiteProfile *p = currentProfile();
    if (!p)
        return QString();
    QString text = QStringLiteral("Profile %1: ").arg(currentProfileIndex() + 1) + p->name() + QStringLiteral("\n\n");
    for (int k = 0; k < keyCount(); ++k) {
        if (p->isDefaultDefinition(uint(k)))
            continue;
        const uchar usage = QuarilLiteKeys::keyNumberUsages().value(uchar(k), 0);
        text += QuarilLiteKeys::keyNames().value(usage) + QStringLiteral(":\n    ")
            + keyFunctionText(QuarilLiteKeys::value(p->keyDefinition(k)), k) + QStringLiteral("\n\n");
    }
    return text;
}

void QuarilN5::announceProfileChange()
{
    QuarilLite::announceProfileChange();
    keyTimers->stopAll();
}

void QuarilN5::refreshWindowMenu()
{
    if (window)
        invokeByName(window.data(), "refreshProfileMenu", {});
}

void registerQuarilN5ClassRows()
{
    HIDDevice::registerClassRows(DeviceFamily::QuarilN5, QuarilN5Models,
                                 [](const QuarilLiteModel &m) { return quint32(QuarilLiteVendorId) << 16 | m.productId; });
}

void registerQuarilN5Family()
{
    registerQuarilN5ClassRows();
    HIDDevice::registerFamily(DeviceFamily::QuarilN5, [](quint32 vidPid) -> HIDDevice * { return new QuarilN5(vidPid); });
}

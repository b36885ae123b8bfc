// Key definitions, key notifiers and macros of the Quaril RGB window.

#include "devices/quarilrgb/quarilrgbui.h"

#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/keyboard/keyboardtransport.h"
#include "devices/quarilrgb/quarilrgb.h"
#include "devices/quarilrgb/quarilrgbkeys.h"
#include "devices/quarilrgb/quarilrgbprofile.h"
#include "framework/deviceshell.h"
#include "framework/macro.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "framework/qtkeyhid.h"

#include <QFileInfo>

namespace {

// A launch (0A 1A n k, n not 0) carries its key's index in byte 3.
bool carriesKeyIndex(quint32 code)
{
    return (code >> 24) == 0x0A && ((code >> 16) & 0xFF) == 0x1A && ((code >> 8) & 0xFF) != 0;
}

void addCategory(QMap<uint, int> &table, int category, std::initializer_list<uint> codes)
{
    int index = 0;
    for (uint c : codes)
        table.insert(c, category << 8 | index++);
}

} // namespace

QMap<uint, int> QuarilRGBUI::buildKeyDefinitionTable(int windowsMajorVersion)
{
    QMap<uint, int> table;
    addCategory(table, 1, {0x00000000});
    addCategory(table, 5, {0x0A1A0100, 0x0A1A0200, 0x0A1A0300});
    addCategory(table, 6, {0x0A1A00FC, 0x0A1A0400, 0x0300CD00, 0x0300B700, 0x0300B600, 0x0300B500, 0x0300E900,
                           0x0300EA00, 0x0300E200});
    addCategory(table, 7, {0x0000E300, 0x00E30700, 0x03009201, windowsMajorVersion < 10 ? 0x00E30900u : 0x00E31600u,
                           0x00E31500, 0x03009401, 0x01000100, 0x0A1A00FB, 0x01000200});
    addCategory(table, 10, {0x0A1A00FE});
    addCategory(table, 11, {0x0A1A00FF});
    addCategory(table, 12, {DownloadFunction});
    return table;
}

void QuarilRGBUI::selectKey(int key)
{
    QuarilRGB *d = quaril();
    QuarilRGBProfile *p = currentProfile();
    if (!d || !p || key < 0 || key > 0xFF)
        return;
    QStringList arguments;
    const uchar *stored = p->keyDefinition(uchar(key), &arguments);
    if (!stored)
        return;
    // The key index of a launch stays in the profile: the keyboard reports the key with it.
    const quint32 definition = quint32(stored[0]) << 24 | quint32(stored[1]) << 16 | quint32(stored[2]) << 8 | stored[3];
    const quint32 code = carriesKeyIndex(definition) ? (definition & 0xFFFFFF00u) : definition;
    qCDebug(lcQuarilRGB) << "keyCode" << Qt::hex << code;

    int category = 1;
    int index = 0;
    if (keyDefinitionTable.contains(code)) {
        const int v = keyDefinitionTable.value(code);
        category = v >> 8;
        index = v & 0xFF;
    } else if (stored[0] == QuarilRGB::MacroKind) {
        Keyboard::MacroMemory &memory = d->macroMemory();
        const int b = stored[2];
        const uchar *block = nullptr;
        {
            Keyboard::Session session(d->transport());
            if (memory.load(b))
                block = memory.block(b);
        }
        // How the key plays its macro: "1" and the repeat count, or "2" while held; the page
        // shows that, for a zoom too, not what the key shown before played.
        const auto playMode = [&]() -> QStringList {
            if (stored[1] == 1)
                return {QStringLiteral("1"), QString::number(quint16(d->macroRepeat(b)))};
            if (stored[1] == 2)
                return {QStringLiteral("2")};
            return {};
        };
        if (block && (Macro::isZoomInMacro(block) || Macro::isZoomOutMacro(block))) {
            category = MacroCategory;
            arguments = QStringList{Macro::isZoomInMacro(block) ? QStringLiteral("ZoomIn") : QStringLiteral("ZoomOut"),
                                    QString()};
            arguments << playMode();
        } else if (block && Macro::isDownloadMacro(block)) {
            const int v = keyDefinitionTable.value(DownloadFunction);
            category = v >> 8;
            index = v & 0xFF;
        } else {
            category = MacroCategory;
            const QFileInfo file(arguments.isEmpty() ? QString()
                                                     : ProgramFolder::path() + QLatin1Char('/') + arguments.first());
            if (arguments.isEmpty())
                arguments.append(QString());
            arguments[0] = file.completeBaseName();
            arguments = QStringList{arguments.first(), file.absolutePath()};
            arguments << playMode();
        }
    } else {
        const QString text = QuarilRGBKeys::keyboardKeyText(code);
        if (!text.isEmpty()) {
            category = KeyboardKeyCategory;
            arguments = QStringList{text};
        }
    }
    qmlView->call(QStringLiteral("pageKeyAssignments"), "setKeyDefinition", {category, index, arguments});
}

bool QuarilRGBUI::setKeyDefinition(int key, int category, int index, QVariantList arguments)
{
    QuarilRGBProfile *p = currentProfile();
    if (!p || key < 0 || key > 0xFF)
        return false;
    bool result = true;
    if (category == 0) {
        result = p->resetKey(key);
        selectKey(key);
        if (!result) {
            DeviceShell::instance()->showMessage(6, text(QT_TR_NOOP("The keyboard did not take the change.")));
            updateMacroSpaceUsage();
            return false;
        }
    }
    const int v = category * 256 + index;
    const QList<uint> found = keyDefinitionTable.keys(v);
    if (found.size() == 1) {
        quint32 code = found.first();
        if (code == DownloadFunction) {
            result = p->setMacroKey(uchar(key), QStringLiteral("KelmDownload"), 0, 0);
        } else {
            if (carriesKeyIndex(code))
                code = (code & 0xFFFFFF00u) | (quint32(key) & 0xFF);
            QStringList texts;
            for (const QVariant &a : std::as_const(arguments))
                texts.append(a.toString());
            const uchar *stored = p->setKey(uchar(key), code, &texts);
            result = stored && p->keyCode(key) == code;
            if (!stored)
                DeviceShell::instance()->showMessage(6, text(QT_TR_NOOP("The keyboard did not take the change.")));
        }
    }
    updateMacroSpaceUsage();
    return result;
}

QString QuarilRGBUI::getKeyboardKeysString(int modifiers, int key)
{
    return QuarilRGBKeys::keyboardKeyText(qtKeyToHidUsage(modifiers, key));
}

QString QuarilRGBUI::setKeyboardKeys(int keyId, int modifiers, int key)
{
    QuarilRGBProfile *p = currentProfile();
    const quint32 c = qtKeyToHidUsage(modifiers, key);
    if (!p || c == 0 || keyId < 0 || keyId > 0xFF)
        return QString();
    const uchar *stored = p->setKey(uchar(keyId), c);
    if (!stored)
        DeviceShell::instance()->showMessage(6, text(QT_TR_NOOP("The keyboard did not take the change.")));
    updateMacroSpaceUsage();
    return stored ? QuarilRGBKeys::keyboardKeyText(p->keyCode(keyId)) : QString();
}

QString QuarilRGBUI::getMacroKeyString(int modifiers, int key)
{
    const quint32 code = qtKeyToHidUsage(modifiers, key);
    QuarilRGB *d = quaril();
    const QString name = d ? d->macroKeyNameOfCode(code) : QString();
    qCDebug(lcQuarilRGB).nospace() << "MacroKeyString(" << Qt::hex << code << ")=" << name;
    return name;
}

void QuarilRGBUI::setMacroKey(int key, QString macroFile, int mode, int arg1)
{
    QuarilRGBProfile *p = currentProfile();
    if (!p || key < 0 || key > 0xFF)
        return;
    const bool accepted = p->setMacroKey(uchar(key), macroFile, mode, arg1);
    updateMacroSpaceUsage();
    if (!accepted)
        refreshProfileMenu();
}

// --- recording and the macro memory ---

bool QuarilRGBUI::startRecording()
{
    QuarilRGB *d = quaril();
    return d && d->macroRecordStart();
}

QStringList QuarilRGBUI::recordedLines(int option, bool ignoreMouse, bool stop)
{
    QuarilRGB *d = quaril();
    if (!d)
        return {};
    // The last event of a stopped recording is the click that stopped it.
    return stop ? d->stopRecordingAsText(option, ignoreMouse, true) : d->recordedMacroText(option, ignoreMouse, false);
}

bool QuarilRGBUI::applyMacros()
{
    QuarilRGB *d = quaril();
    if (!d)
        return true;
    // Keys not read may play any block: nothing is written until they are, and that is said.
    const bool tablesRead = d->areKeyTablesRead();
    const bool taken = tablesRead && d->applyMacros();
    updateMacroSpaceUsage();
    return tellUnlessTaken(taken, tablesRead ? tr("The keyboard did not take every macro; its keys play the ones it had.")
                                             : d->unreadKeyTablesText());
}

bool QuarilRGBUI::isMacroModified()
{
    QuarilRGB *d = quaril();
    return d && d->isMacroModified();
}

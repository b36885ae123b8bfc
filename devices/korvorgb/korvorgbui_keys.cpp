// Key-definition, macro, notifier and page-support slots of the Korvo R7 RGB window.
#include "devices/korvorgb/korvorgbui.h"

#include "devices/korvorgb/korvorgb.h"
#include "devices/korvorgb/korvorgbprofile.h"
#include "framework/deviceshell.h"
#include "framework/macro.h"
#include "framework/macrodrask.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "framework/qtkeyhid.h"

#include <QFileInfo>

namespace {

namespace C = KorvoRGBCommands;
using Definition = std::array<quint8, 4>;
constexpr int KeyCount = KorvoRGB::KeyCount;
constexpr quint32 DownloadFunction = 0x0C000072;

void addCategory(QMap<uint, int> &map, int category, std::initializer_list<uint> codes)
{
    int index = 0;
    for (uint code : codes)
        map.insert(code, category << 8 | index++);
}

// A launch function (06 00 n x, n 1..4) carries its key in byte 3.
bool isLaunchFunction(const Definition &d)
{
    return d[0] == 0x06 && d[1] == 0 && d[2] != 0;
}

Definition definitionOf(quint32 code)
{
    return {quint8(code >> 24), quint8(code >> 16), quint8(code >> 8), quint8(code)};
}

} // namespace

QMap<uint, int> KorvoRGBUI::initKeyDefinitionMap(quint16 productId)
{
    QMap<uint, int> map;
    addCategory(map, 1, {0x00000000});
    addCategory(map, 3, {0x08000300, 0x08000100, 0x08000200, 0x0800FF01, 0x0800FF02, 0x0800FF03, 0x0800FF04,
                         0x0800FF05});
    addCategory(map, 4, {0x07000300, 0x07000100, 0x07000200});
    const KorvoRGBModel *model = korvoRGBModel(productId);
    if (model && model->hasAimDpi) {
        int index = 0;
        for (quint8 code : C::AimDpiCodes)
            map.insert(0x0B000000u | uint(code) << 8, 5 << 8 | index++);
    }
    addCategory(map, 6, {0x0100F000, 0x0100F100, 0x0100F200, 0x0AF01802, 0x0AF01803, 0x0100F400, 0x0100F300,
                         0x0100F700, 0x0100F800, 0x0100F500, 0x0100F600});
    addCategory(map, 8, {0x06000100, 0x06000200, 0x06000300});
    addCategory(map, 9, {0x060000FC, 0x06000400, 0x0300CD00, 0x0300B700, 0x0300B600, 0x0300B500, 0x0300E900,
                         0x0300EA00, 0x0300E200});
    addCategory(map, 10, {0x0000E300, 0x00080700, 0x03009201, 0x00080900, 0x00081500, 0x03009401, 0x00085700,
                          0x00085600, 0x02000100, 0x060000FB, 0x02000200});
    addCategory(map, 11, {0x00011300, 0x00003E00, 0x00023E00, 0x00042B00, 0x00052B00, 0x00004B00, 0x00004E00});
    addCategory(map, 12, {0x060000FD, 0x00044B00, 0x00044E00});
    addCategory(map, 13, {0x060000FA});
    addCategory(map, 14, {0x060000FE});
    addCategory(map, 15, {0x060000FF});
    addCategory(map, 16, {DownloadFunction});
    return map;
}

// --- keys ---

void KorvoRGBUI::selectKey(int key)
{
    KorvoRGB *d = korvo();
    KorvoRGBProfile *p = currentProfile();
    // The pages offer buttons 0..7 only.
    if (!d || !p || key < 0 || key >= KeyCount)
        return;
    QStringList arguments;
    Definition def = p->keyDefinition(quint8(key), &arguments);
    if (isLaunchFunction(def) && def[3] != 0) {
        def[3] = 0;
        // Only the image changes: the mouse keeps what it has until the block is written.
        p->keepKeyDefinition(quint8(key), def);
    }
    const uint code = C::definitionValue(def.data());
    int category = 1;
    int index = 0;
    // A key typed on the page keeps its text: it reads back as typed, not as the function of
    // the same bytes (F5 alone is also "PPT: Play").
    const QString typed = def[0] == 0 && code != 0 ? d->keyCombinationText(code) : QString();
    if (!typed.isEmpty() && arguments == QStringList{typed}) {
        category = keyTextCat;
    } else if (definitionMap.contains(code)) {
        category = definitionMap.value(code) >> 8;
        index = definitionMap.value(code) & 0xFF;
    } else if (def[0] == 0x09) {
        const QByteArray block = p->macroBlock(def[2]);
        const auto *bytes = reinterpret_cast<const uchar *>(block.constData());
        if (Macro::isZoomInMacro(bytes) || Macro::isZoomOutMacro(bytes)) {
            category = MacroCategory;
            if (arguments.isEmpty())
                arguments.append(QString());
            arguments[0] = Macro::isZoomInMacro(bytes) ? QStringLiteral("ZoomIn") : QStringLiteral("ZoomOut");
        } else if (Macro::isDownloadMacro(bytes)) {
            const int found = definitionMap.value(DownloadFunction);
            category = found >> 8;
            index = found & 0xFF;
        } else {
            category = MacroCategory;
            if (arguments.isEmpty())
                arguments.append(QString());
            const QFileInfo file(ProgramFolder::path() + QLatin1Char('/') + arguments.first());
            arguments[0] = file.completeBaseName();
            arguments.append(file.absolutePath());
            if (def[1] != 0 && def[1] != 0x80) {
                arguments << QString::number((def[1] & 0x7F) + 1);
            } else {
                const quint16 repeat = p->macroRepeatCount(def[2]);
                if (repeat != 0)
                    arguments << QStringLiteral("1") << QString::number(repeat);
                else
                    arguments << QStringLiteral("0");
            }
        }
    } else {
        const QString text = d->keyCombinationText(code);
        if (!text.isEmpty()) {
            category = keyTextCat;
            arguments = QStringList{text};
        }
    }
    const QVariantList args{category, index, arguments};
    qmlView->call(QStringLiteral("pageKeyAssignments"), "setKeyDefinition", args);
    qmlView->call(QStringLiteral("pageMouseFunction"), "setKeyDefinition", args);
    sendLeftButtonCount();
}

bool KorvoRGBUI::setKeyDefinition(int key, int category, int index, QVariantList arguments)
{
    KorvoRGBProfile *p = currentProfile();
    if (!p || key < 0 || key >= KeyCount)
        return true;
    bool result = true;
    const Mark start = mark();
    if (category == 0) {
        result = p->restoreDefaultKey(quint8(key));
        selectKey(key);
        if (!result) {
            sendLeftButtonCount();
            tell(tr("The mouse did not take the key's new function."));
            return takenOrTold(false, start, QString());
        }
    }
    const QList<uint> found = definitionMap.keys(category << 8 | index);
    if (found.size() == 1 && found.first() == DownloadFunction) {
        result = p->setMacroKey(key, QStringLiteral("KelmDownload"), 0, 0);
    } else if (found.size() == 1) {
        Definition def = definitionOf(found.first());
        if (isLaunchFunction(def))
            def[3] = quint8(key);
        QStringList texts;
        for (const QVariant &a : std::as_const(arguments))
            texts.append(a.toString());
        result = p->setKeyDefinition(quint8(key), def, &texts);
    }
    sendLeftButtonCount();
    if (!result)
        tell(tr("The mouse did not take the key's new function."));
    return takenOrTold(result, start, QString());
}

QString KorvoRGBUI::setKeyboardKeys(int keyId, int modifiers, int key)
{
    KorvoRGB *d = korvo();
    KorvoRGBProfile *p = currentProfile();
    const quint32 value = qtKeyToHidUsage(modifiers, key);
    if (!d || !p || value == 0 || keyId < 0 || keyId >= KeyCount)
        return QString();
    // The typed text goes with the key, which then reads back as typed.
    const QStringList typed{d->keyCombinationText(value)};
    p->setKeyDefinition(quint8(keyId), definitionOf(value), &typed);
    return d->keyCombinationText(p->keyValue(quint8(keyId)));
}

QString KorvoRGBUI::getKeyboardKeysString(int modifiers, int key)
{
    KorvoRGB *d = korvo();
    return d ? d->keyCombinationText(qtKeyToHidUsage(modifiers, key)) : QString();
}

QString KorvoRGBUI::getMacroKeyString(int modifiers, int key)
{
    return Macro::draskKeyName(uchar((qtKeyToHidUsage(modifiers, key) >> 8) & 0xFF));
}

// --- macros ---

bool KorvoRGBUI::setMacroKey(int key, QString macroFile, int mode, int arg1)
{
    KorvoRGBProfile *p = currentProfile();
    const bool result = p && p->setMacroKey(key, macroFile, mode, arg1);
    if (!result)
        refreshProfileMenu();
    return result;
}

bool KorvoRGBUI::startRecording()
{
    KorvoRGB *d = korvo();
    return d && d->startMacroRecording();
}

QStringList KorvoRGBUI::recordedLines(int option, bool ignoreMouse, bool stop)
{
    KorvoRGB *d = korvo();
    if (!d)
        return {};
    // The last event of a stopped recording is the click that stopped it.
    return stop ? d->stopMacroRecording(option, ignoreMouse, true) : d->macroRecordsToText(option, ignoreMouse, false);
}

void KorvoRGBUI::applyMacros()
{
    if (KorvoRGB *d = korvo()) {
        d->applyMacros();
        tellUnlessTaken(!d->isMacroModified(), tr("The mouse did not take every macro; its keys play the ones it had."));
    }
}

bool KorvoRGBUI::isMacroModified()
{
    KorvoRGB *d = korvo();
    return d && d->isMacroModified();
}

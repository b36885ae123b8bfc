// Macros of the Drask family: recording from the computer, on-the-fly recording with a mouse
// button, macro files into the mouse's macro slots, and the check for changed macro files.
#include "devices/drask/drask.h"

#include "devices/drask/draskkeys.h"
#include "devices/drask/draskmacrowalk.h"
#include "devices/drask/draskprofile.h"
#include "framework/deviceshell.h"
#include "framework/devicewindow/devicepagewindow.h"
#include "framework/keynames.h"
#include "framework/macro.h"
#include "framework/macrodrask.h"
#include "framework/programfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

using DraskCommands::Group;
using DraskCommands::LedIndicationState;

namespace {

constexpr int EndRecordBytes = 2;
// The repeat count before the records.
constexpr int HeaderBytes = 2;


bool isBuiltInName(const QString &name)
{
    return name == QLatin1String("ZoomIn") || name == QLatin1String("ZoomOut") || name == QLatin1String("KelmDownload");
}

} // namespace

Drask::EncodedMacro Drask::fitMacro(Macro::Drask &codec, int slotSize)
{
    uint length = DraskProfile::MacroSlotSize;
    const uchar *encoded = codec.output(&length);
    int content = HeaderBytes;
    QList<int> commandBytes;
    for (Macro::Cmd *cmd : std::as_const(codec.commands)) {
        int n = 0;
        if (cmd && cmd->output(&n) && n > 0) {
            commandBytes << n;
            content += n;
        }
    }
    EncodedMacro fitted;
    fitted.block = QByteArray(qMax<int>(DraskProfile::MacroSlotSize, slotSize), '\0');
    fitted.content = content;
    int kept = qMin(content, int(length));
    if (content > slotSize) {
        // Whole commands only, and room for the end record the mouse stops at.
        kept = HeaderBytes;
        for (int n : std::as_const(commandBytes)) {
            if (kept + n > slotSize - EndRecordBytes)
                break;
            kept += n;
        }
        fitted.cut = true;
    }
    fitted.block.replace(0, kept, QByteArray(reinterpret_cast<const char *>(encoded), kept));
    fitted.length = kept;
    fitted.sendTexts = codec.getSendStrings();
    return fitted;
}

bool Drask::refuseEmptyCut(const EncodedMacro &macro)
{
    // The header alone: the key would play nothing.
    if (!macro.cut || macro.length > HeaderBytes)
        return false;
    DeviceShell::instance()->showMessage(
        6, tr("The macro's first action is longer than the mouse's macro space holds; nothing of it was written."));
    return true;
}

bool Drask::acceptCutMacro(const EncodedMacro &macro, int slotSize)
{
    if (!macro.cut)
        return true;
    if (refuseEmptyCut(macro))
        return false;
    const QString question =
        tr("The macro length exceeds %1 maximum, the last few actions will not execute. Do you want to continue?")
            .arg(macro.content * 100 / slotSize);
    return DeviceShell::instance()->showMessage(6, question, tr("Yes"), tr("No")) == 0;
}

// --- recording from the computer ---

void Drask::recordKeyState(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos)
{
    recorder.take(*this, {msVirtualKeyCode, isKeyDown, time, cursorPos});
}

bool Drask::startMacroRecording()
{
    return recorder.start(*this);
}

QStringList Drask::stopMacroRecording(int option, bool ignoreMouse, bool dropLast)
{
    return recorder.stop(*this, option, ignoreMouse, dropLast);
}

// --- macro files into the mouse ---

bool DraskProfile::writeMacroIntoSlot(int slot, const QByteArray &block)
{
    if (slot < 0 || slot >= MacroSlots)
        return false;
    const QByteArray held = macroSlot(slot);
    copyMacro(slot, block);
    if (owner->writeGroupMacroSlot(profileNumber, quint8(slot), macroSlot(slot)))
        return true;
    // The copy stays what the mouse holds.
    copyMacro(slot, held);
    return false;
}

bool DraskProfile::setMacroKey(quint8 k, const QString &macroFile, int mode, int arg1)
{
    if (k >= UserKeyCount)
        return false;
    const bool builtIn = isBuiltInName(macroFile);
    QString file = macroFile;
    if (!builtIn && QFileInfo(file).suffix() != QLatin1String("ahk"))
        file += QStringLiteral(".ahk");
    // A file of nothing the mouse plays would leave the key doing nothing.
    if (!builtIn
        && Macro::toldBindRefusal(owner->bindRefusal(QDir(ProgramFolder::path()).absoluteFilePath(file))))
        return false;

    bool used[MacroSlots] = {};
    for (int key = 0; key < UserKeyCount; ++key) {
        const QByteArray d = keyDefinition(key);
        const int number = quint8(d.at(2));
        if (quint8(d.at(0)) == DraskKeys::MacroKey && number >= 1 && number <= MacroSlots)
            used[number - 1] = true;
    }
    // A hand-edited settings file may hold any number here.
    int last = value(QStringLiteral("/lastMacroId"), 0).toInt() % MacroSlots;
    if (last < 0)
        last += MacroSlots;
    int slot = -1;
    for (int i = 1; i <= MacroSlots; ++i) {
        const int candidate = (last + i) % MacroSlots;
        if (!used[candidate]) {
            slot = candidate;
            break;
        }
    }
    if (slot < 0) {
        DeviceShell::instance()->showMessage(
            6, tr("Macro space is full. There is only allowed to be 6 maximum macros per profile."));
        return false;
    }
    const QString firmware = owner->firmwareVersion();
    const bool oldFirmware = firmware == QLatin1String("2.03") && model().earlyFirmware203;
    const QByteArray definition = DraskKeys::definitionBytes(
        DraskKeys::definitionNumber(DraskKeys::MacroKey, DraskKeys::playModeByte(mode, oldFirmware), quint8(slot + 1), 0));
    const int repeat = mode == 1 ? arg1 : 0;
    const QStringList arguments{builtIn ? file : QDir(ProgramFolder::path()).relativeFilePath(file)};

    QByteArray block(MacroSlotSize, '\0');
    QStringList sendTexts;
    if (builtIn) {
        auto *bytes = reinterpret_cast<uchar *>(block.data());
        if (file == QLatin1String("ZoomIn"))
            Macro::zoomInMacro(bytes);
        else if (file == QLatin1String("ZoomOut"))
            Macro::zoomOutMacro(bytes);
        else
            Macro::downloadMacro(bytes);
    } else {
        Macro::Drask codec(DraskModels::moveForms(model(), firmware), repeat);
        if (!codec.load(QDir(ProgramFolder::path()).absoluteFilePath(file))) {
            qCWarning(lcDrask) << "cannot load macro file" << file;
            return false;
        }
        const Drask::EncodedMacro fitted = owner->fitMacro(codec);
        if (!owner->acceptCutMacro(fitted))
            return false;
        block = fitted.block.left(MacroSlotSize);
        sendTexts = fitted.sendTexts;
    }

    const CommandScope scope(owner);
    if (!writeMacroIntoSlot(slot, block)) {
        qCWarning(lcDrask) << "macro slot" << slot << "of profile" << profileNumber << "not written";
        return false;
    }
    const QByteArray stored = setKeyDefinition(k, definition, &arguments);
    if (const auto read = owner->readGroupMacroSlot(profileNumber, quint8(slot)))
        copyMacro(slot, *read);
    // The settings name the macro only once the key plays it.
    if (stored != definition)
        return false;
    if (!builtIn)
        setMacroTexts(quint8(slot + 1), sendTexts);
    store(QStringLiteral("/lastMacroId"), slot);
    syncSettings();
    return true;
}

// --- on-the-fly recording ---

void Drask::otfLed(Led led)
{
    static constexpr LedIndicationState States[] = {LedIndicationState::Recording, LedIndicationState::WaitingForKey,
                                                    LedIndicationState::Stored, LedIndicationState::Ended};
    const CommandScope scope(this);
    sendLedIndication(States[int(led)]);
}

QByteArray Drask::otfUserKeys(int profile) const
{
    if (profile < 0 || profile >= profileList.size())
        return {};
    return profileList.at(profile)->image().mid(DraskProfile::Image::Keys, 4 * DraskProfile::UserKeyCount);
}

bool Drask::otfSetUserKeys(int profile, const QByteArray &keys)
{
    const CommandScope scope(this);
    return profile >= 0 && profile < profileList.size() && profileList.at(profile)->setUserKeyDefinitions(keys);
}

bool Drask::otfAssign(int profile, int key, const QString &macroPath)
{
    return profile >= 0 && profile < profileList.size() && profileList.at(profile)->setMacroKey(quint8(key), macroPath, 0, 0);
}

void Drask::otfTell(bool taken, const QString &text)
{
    if (auto *page = qobject_cast<DevicePageWindow *>(window.data()))
        page->tellUnlessTaken(taken, text);
}

QString Drask::otfMacroPath() const
{
    const QDateTime now = QDateTime::currentDateTime();
    return ProgramFolder::filePath(macroFolder() + QStringLiteral("/OTF_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss"))
                                   + QStringLiteral(".ahk"));
}

// --- changed macro files ---

bool Drask::isMacroModified()
{
    return DraskMacroWalk::isMacroModified(
        profileList, DraskProfile::UserKeyCount, DraskProfile::MacroSlots,
        [](DraskProfile *p, int m) { return p->macroSlot(m); }, [this](const QString &f) { return encodeMacroFile(f); });
}

// --- key-function names and macro-file upkeep ---

void Drask::buildKeyFunctionNames()
{
    functionNames = DraskKeys::functionNames(pid);
}

QString Drask::keyCombinationText(uint definition) const
{
    return DraskKeys::keyCombinationText(definition);
}

QString Drask::definitionKeyName(uint definition) const
{
    return Macro::draskKeyName(uchar((definition >> 8) & 0xFF));
}

QString Drask::keyDefinitionText(uint definition, int key) const
{
    const DraskProfile *profile = currentProfile();
    const int number = int((definition >> 8) & 0xFF);
    const bool named = profile && number >= 1 && number <= DraskProfile::MacroSlots;
    return DraskKeys::definitionText(functionNames, definition, named ? profile->macroSlot(number - 1) : QByteArray(),
                                     profile ? profile->keyArguments(key) : QStringList());
}

void Drask::renameMacroReferences(const QString &oldPath, const QString &newPath)
{
    const CommandScope scope(this);
    DraskMacroWalk::renameReferences(profileList, DraskProfile::UserKeyCount, DraskProfile::MacroSlots, oldPath, newPath);
}

void Drask::resetMacroKeys(const QString &path)
{
    const CommandScope scope(this);
    DraskMacroWalk::removeReferences(profileList, DraskProfile::UserKeyCount, DraskProfile::MacroSlots, path);
}

// The keyboard's macro memory: which blocks are in use, binding and re-writing macros, the
// start-up comparison with the macro files, and recorded key events as macro text.
#include "devices/keyboard/keyboardmacrofiles.h"
#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/keyboard/keyboardtransport.h"
#include "devices/quarilrgb/quarilrgb.h"
#include "devices/quarilrgb/quarilrgbcommands.h"
#include "devices/quarilrgb/quarilrgbkeys.h"
#include "devices/quarilrgb/quarilrgbprofile.h"
#include "framework/deviceshell.h"
#include "framework/keynames.h"
#include "framework/macro.h"
#include "framework/macroquarilrgb.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

// An edition without built-in zoom macros holds only the download macro as its own.
bool holdsBuiltInMacro(const uchar *block, bool zoomMacros = true)
{
    return (zoomMacros && (Macro::isZoomInMacro(block) || Macro::isZoomOutMacro(block))) || Macro::isDownloadMacro(block);
}

// The local time in the names of the new macro files. The clock is read without a date, which
// is taken again only once the second moved on.
class FileTime
{
public:
    const QDateTime &now()
    {
        if (QDateTime::currentSecsSinceEpoch() != second) {
            time = QDateTime::currentDateTime();
            second = time.toSecsSinceEpoch();
        }
        return time;
    }

private:
    qint64 second = -1;
    QDateTime time;
};

// What QByteArray::mid gives for a position from 0 on, without a copy.
QByteArrayView partOf(const QByteArray &bytes, qsizetype from, qsizetype length = -1)
{
    if (from < 0 || from > bytes.size())
        return {};
    const qsizetype rest = bytes.size() - from;
    return QByteArrayView(bytes.constData() + from, length < 0 || length > rest ? rest : length);
}

QByteArray encoded(Macro::QuarilRGB &codec)
{
    uint length = 0;
    const uchar *bytes = codec.output(&length);
    return QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(length));
}

} // namespace

std::unique_ptr<Macro::QuarilRGB> QuarilRGB::makeCodec(int repeatCount) const
{
    return std::make_unique<Macro::QuarilRGB>(firmwareVersionText, vidPid, repeatCount);
}

QList<int> QuarilRGB::readUsedMacroBlocks(bool *readFailed)
{
    QList<int> firsts;
    for (QuarilRGBProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < keyCount(); ++k) {
            const uchar *d = p->keyTable() + k * 4;
            if (d[0] == MacroKind && !firsts.contains(d[2])) {
                firsts.append(d[2]);
                qCDebug(lcQuarilRGB).nospace() << "profile[" << p->index() << "], key[" << k << "] " << d[0] << ' '
                                               << d[1] << ' ' << d[2] << ' ' << d[3];
            }
        }
    }
    qCDebug(lcQuarilRGB) << "macros: " << firsts;
    Keyboard::Session session(transport());
    return memory->usedBlocks(firsts, readFailed);
}

QList<int> QuarilRGB::usedMacroBlocksExcept(const QuarilRGBProfile *except, int key)
{
    QList<int> firsts;
    for (QuarilRGBProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < keyCount(); ++k) {
            const uchar *d = p->keyTable() + k * 4;
            if (d[0] == MacroKind && !(p == except && k == key) && !firsts.contains(d[2]))
                firsts.append(d[2]);
        }
    }
    Keyboard::Session session(transport());
    return memory->usedBlocks(firsts);
}

bool QuarilRGB::areKeyTablesRead()
{
    bool all = true;
    for (QuarilRGBProfile *p : std::as_const(profileList))
        all = p->isKeyTableRead() && all;
    return all;
}

QString QuarilRGB::unreadKeyTablesText() const
{
    return text(QT_TR_NOOP("The key tables could not be read from the keyboard: no macro is written until they are. "
                           "Plug the keyboard in again."));
}

bool QuarilRGB::isMacroBlockShared(int block, const QuarilRGBProfile *profile, int key) const
{
    for (QuarilRGBProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < keyCount(); ++k) {
            const uchar *d = p->keyTable() + k * 4;
            if (d[0] == MacroKind && d[2] == block && !(p == profile && k == key))
                return true;
        }
    }
    return false;
}

QList<int> QuarilRGB::chainOf(int block)
{
    QList<int> chain{block};
    Keyboard::Session session(transport());
    if (memory->load(block))
        memory->followChain(block, memory->layout().headerSize, chain);
    return chain;
}

int QuarilRGB::freeMacroBlock(const QList<int> &used)
{
    const int n = memory->freeBlock(used);
    if (n < 0)
        qCDebug(lcQuarilRGB) << "Macro Key full ALERT!!!!!!";
    return n;
}

int QuarilRGB::macroRepeat(int block)
{
    if (!memory->isBlock(block)) {
        alert(505);
        return 0;
    }
    return memory->repeatCount(block);
}

QString QuarilRGB::bindRefusal(const QString &macroFile) const
{
    return Macro::bindRefusal(macroFile, Macro::Player::Keyboard, [this](const QByteArray &bytes) {
        const std::unique_ptr<Macro::QuarilRGB> probe = makeCodec(0);
        probe->loadFileBytes(bytes);
        return Macro::playsAnything(*probe);
    });
}

bool QuarilRGB::applyMacros()
{
    qCDebug(lcQuarilRGB) << "applyMacros";
    Keyboard::Session session(transport());
    // A block of a key not known could be taken for a free one: nothing is written.
    if (!areKeyTablesRead())
        return false;
    const int failedBefore = transport()->failedWrites();
    // A macro that cannot be written leaves its key playing what it played: not taken.
    bool allWritable = true;
    // The key plays a block once its write went through: the read-back after it is no failure.
    int readBacksFailed = 0;
    const auto readBack = [&](int block) {
        const int failed = transport()->failedWrites();
        memory->reload(block);
        readBacksFailed += transport()->failedWrites() - failed;
    };
    Macro::BindRefusals refusals;
    for (QuarilRGBProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < keyCount(); ++k) {
            const uchar *d = p->keyTable() + k * 4;
            const QStringList args = p->keyArguments(uchar(k));
            if (d[0] != MacroKind || args.isEmpty())
                continue;
            const QString path = appDirPath() + QLatin1Char('/') + args.first();
            if (!QFileInfo(path).isFile())
                continue;
            const int block = d[2];
            if (!memory->isBlock(block)) {
                alert(kind.applyCheck);
                continue;
            }
            memory->load(block);
            // The codec leaves out a line the keyboard cannot hold: written, the key would play
            // a macro that is not the file's. An unedited file has nothing to write.
            if (const QString refusal = bindRefusal(path); !refusal.isEmpty()) {
                QByteArray assembled;
                if (memory->assemble(block, &assembled) == Keyboard::MacroMemory::Assembly::Whole
                    && compareMacro(p, k, assembled, false))
                    continue;
                allWritable = false;
                refusals.add(refusal);
                continue;
            }
            const int repeat = memory->repeatCount(block) ? memory->repeatCount(block) : 1;
            // A block another key also plays stays that key's: this key gets one of its own
            // when its file no longer matches.
            if (isMacroBlockShared(block, p, k)) {
                QByteArray assembled;
                if (memory->assemble(block, &assembled) == Keyboard::MacroMemory::Assembly::Whole
                    && compareMacro(p, k, assembled, false))
                    continue;
                p->setMacroKey(uchar(k), path, d[1] == 2 ? 1 : 0, repeat);
                continue;
            }
            std::unique_ptr<Macro::QuarilRGB> codec = makeCodec(repeat);
            if (!codec->load(path))
                continue;
            // A command longer than a block holds cannot be written: the key keeps what it plays.
            if (!memory->fits(*codec)) {
                qCWarning(lcQuarilRGB) << "macro of profile" << p->index() << "key" << k << "does not fit a block";
                allWritable = false;
                continue;
            }
            // The rule of assigning: a macro that fits one block there stays in one block, and
            // every block it takes still ends in its end record.
            const QList<int> breaks = memory->plan(*codec, false);
            if (breaks.isEmpty()) {
                QByteArray bytes = encoded(*codec).leftJustified(QuarilRGBCommands::MacroBlockSize, '\0', true);
                uchar *copy = memory->block(block);
                bytes[0] = char(copy[0]);
                bytes[1] = char(copy[1]);
                if (memory->isLoaded(block) && std::memcmp(bytes.constData(), copy, size_t(bytes.size())) == 0)
                    continue;
                if (memory->put(block, reinterpret_cast<const uchar *>(bytes.constData())))
                    readBack(block);
                continue;
            }
            memory->forget(block);
            QList<int> used = readUsedMacroBlocks();
            if (!memory->hasRoom(block, used, int(breaks.size()))) {
                allWritable = false;
                continue;
            }
            // Not written when a block behind it could not be: the key plays its old macro.
            if (memory->write(block, *codec, repeat, breaks, used, false))
                readBack(block);
            else
                allWritable = false;
        }
    }
    refusals.tell();
    return allWritable && transport()->failedWrites() - failedBefore == readBacksFailed;
}

bool QuarilRGB::compareMacro(QuarilRGBProfile *p, int k, const QByteArray &assembled, bool logDifferences)
{
    const QStringList args = p->keyArguments(uchar(k));
    if (args.isEmpty())
        return false;
    const QString path = appDirPath() + QLatin1Char('/') + args.first();
    if (!QFileInfo(path).isFile())
        return false;
    std::unique_ptr<Macro::QuarilRGB> codec = makeCodec(1);
    if (!codec->load(path))
        return false;
    return isAssembledAs(*codec, assembled, logDifferences);
}

bool QuarilRGB::isAssembledAs(Macro::QuarilRGB &codec, const QByteArray &assembled, bool logDifferences)
{
    // A long macro's bytes end with its last record: the end pair closes it here.
    const QByteArray bytes = encoded(codec) + QByteArray(2, '\0');
    const int header = memory->layout().headerSize;
    const int length = memory->realLength(reinterpret_cast<const uchar *>(bytes.constData()) + header,
                                          int(bytes.size()) - header);
    // Compared in place.
    const QByteArrayView fromFile = partOf(bytes, header, length);
    const QByteArrayView fromKeyboard = partOf(assembled, header);
    if (fromFile == fromKeyboard)
        return true;
    if (logDifferences) {
        if (fromFile.size() != fromKeyboard.size())
            qCDebug(lcQuarilRGB) << "realLength ERROR" << "macroBuf.size= " << assembled.size()
                                 << "realLength= " << length;
        else
            qCDebug(lcQuarilRGB) << "Compare ERROR";
    }
    return false;
}

bool QuarilRGB::isMacroModified()
{
    // Files of the same text compared with the same blocks compare alike: keys that play the
    // same blocks often have files of the same text.
    QList<std::pair<QByteArray, QByteArray>> same;
    for (QuarilRGBProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < keyCount(); ++k) {
            const uchar *d = p->keyTable() + k * 4;
            if (d[0] != MacroKind)
                continue;
            if (memory->load(d[2]) && holdsBuiltInMacro(memory->block(d[2])))
                continue;
            const QStringList args = p->keyArguments(uchar(k));
            if (args.isEmpty())
                continue;
            const QString path = appDirPath() + QLatin1Char('/') + args.first();
            if (!QFileInfo(path).isFile())
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = file.readAll();
            QByteArray assembled;
            memory->assemble(d[2], &assembled);
            if (std::find(same.cbegin(), same.cend(), std::make_pair(text, assembled)) != same.cend())
                continue;
            // The file just read is the one compared: it is read once.
            std::unique_ptr<Macro::QuarilRGB> codec = makeCodec(1);
            codec->loadFileBytes(text);
            if (!isAssembledAs(*codec, assembled, false))
                return true;
            same.append({text, assembled});
        }
    }
    return false;
}

void QuarilRGB::initMacroLoad()
{
    // Keys often play the same blocks: each macro read is turned into its file's text once.
    QList<std::pair<QByteArray, QByteArray>> fileTexts;
    // The folder of the new files, absolute and as the settings name it: every new file's name
    // is P<profile>K<key>_<stamp>.ahk inside it.
    QString folder;
    QString relativeFolder;
    FileTime times;
    const int keys = keyCount();
    Keyboard::Session session(transport());
    for (QuarilRGBProfile *p : std::as_const(profileList)) {
        const uchar *table = p->keyTable();
        for (int k = 0; k < keys; ++k) {
            const uchar *d = table + k * 4;
            if (d[0] != MacroKind)
                continue;
            const int block = d[2];
            if (memory->load(block) && holdsBuiltInMacro(memory->block(block), kind.zoomMacros))
                continue;
            QByteArray assembled;
            const Keyboard::MacroMemory::Assembly got = memory->assemble(block, &assembled);
            if (got == Keyboard::MacroMemory::Assembly::Unreadable) {
                // What could not be read is no reason to change anything.
                qCWarning(lcQuarilRGB) << "macro of profile" << p->index() << "key" << k << "could not be read";
                continue;
            }
            if (got == Keyboard::MacroMemory::Assembly::Malformed) {
                qCWarning(lcQuarilRGB) << "super RESET!";
                // The question belongs to the GUI thread: attach() asks it.
                macroMemoryDamaged = true;
                return;
            }
            if (compareMacro(p, k, assembled, true))
                continue;
            qCDebug(lcQuarilRGB) << "build a new macro file";
            const auto known = std::find_if(fileTexts.cbegin(), fileTexts.cend(),
                                            [&assembled](const auto &text) { return text.first == assembled; });
            QByteArray fileText;
            if (known != fileTexts.cend()) {
                fileText = known->second;
            } else {
                std::unique_ptr<Macro::QuarilRGB> codec = makeCodec(1);
                codec->parse(reinterpret_cast<const uchar *>(assembled.constData()), uint(assembled.size()));
                fileText = codec->fileBytes();
                fileTexts.append({assembled, fileText});
            }
            if (folder.isEmpty()) {
                folder = appDirPath() + QLatin1Char('/') + macroFolder();
                relativeFolder = QDir(appDirPath()).relativeFilePath(folder);
            }
            const QString name = Keyboard::deviceMacroFileName(p->index(), k, times.now());
            const QString path = folder + name;
            if (!Macro::Cmds::saveFileBytes(path, fileText)) {
                qCWarning(lcQuarilRGB) << "cannot write" << path;
                continue;
            }
            p->setKeyArguments(uchar(k), {relativeFolder + name});
        }
    }
}

void QuarilRGB::askMacroMemoryReset()
{
    // Resetting wipes every key table, picture and notifier: only when the user says so, and
    // asked once the device is made, not from inside its construction.
    QTimer::singleShot(0, this, [this] {
        resetQuestion.ask(
            QString(), 6,
            text(QT_TR_NOOP("The keyboard's macro memory is damaged. Reset the keyboard to its factory settings?")),
            text(QT_TR_NOOP("Reset")), text(QT_TR_NOOP("Keep")), QString(), [this](int answer) {
                if (answer == 0)
                    resetKeyboard();
            });
    });
}

void QuarilRGB::macroFileRenamed(const QString &oldPath, const QString &newPath)
{
    for (QuarilRGBProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < keyCount(); ++k) {
            QStringList args = p->keyArguments(uchar(k));
            if (p->keyTable()[k * 4] != MacroKind || args.isEmpty())
                continue;
            if (appDirPath() + QLatin1Char('/') + args.first() == oldPath) {
                args[0] = QDir(appDirPath()).relativeFilePath(newPath);
                p->setKeyArguments(uchar(k), args);
            }
        }
    }
    closeCommandInterface();
}

void QuarilRGB::macroFileRemoved(const QString &path)
{
    for (QuarilRGBProfile *p : std::as_const(profileList)) {
        // A table not read at the start is read now; one that still does not come leaves its
        // keys (and the files they name) as they are.
        if (!p->isKeyTableRead())
            continue;
        for (int k = 0; k < keyCount(); ++k) {
            const QStringList args = p->keyArguments(uchar(k));
            if (p->keyTable()[k * 4] != MacroKind || args.isEmpty())
                continue;
            if (appDirPath() + QLatin1Char('/') + args.first() == path)
                p->setKey(uchar(k), QuarilRGBKeys::defaultDefinition(k));
        }
    }
    closeCommandInterface();
}

bool QuarilRGB::macroRecordStart()
{
    if (isRecording())
        return false;
    recordedEvents.clear();
    startRecording();
    return true;
}

QStringList QuarilRGB::recordedMacroText(int option, bool ignoreMouse, bool dropLast)
{
    // Dropping the last event also takes it out of the recording here.
    if (dropLast && !recordedEvents.isEmpty())
        recordedEvents.removeLast();
    return ::recordedMacroLines(recordedEvents, option, ignoreMouse, false);
}

QStringList QuarilRGB::stopRecordingAsText(int option, bool ignoreMouse, bool dropLast)
{
    stopRecording();
    return recordedMacroText(option, ignoreMouse, dropLast);
}

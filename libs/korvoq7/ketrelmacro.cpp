#include "libs/korvoq7/ketrel.h"
#include "libs/korvoq7/ketrelstate.h"
#include "platform/files/filewrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QTextStream>

#include <algorithm>
#include <cstring>

using namespace KetrelState;

namespace {

constexpr quint32 LongestDelay = 255 * 100 + 127;

uchar keyCodeOf(const QString &name)
{
    for (auto it = keyNames.cbegin(); it != keyNames.cend(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    return 0;
}

void appendEvent(QByteArray &out, uchar code, bool up, quint32 delay)
{
    const uchar upBit = up ? 0x80 : 0x00;
    if (delay <= 1270) {
        out += char(std::max<quint32>(delay / 10, 1) | upBit);
        out += char(code);
        return;
    }
    uchar first, third;
    if (delay <= 25599) {
        first = uchar(delay % 100);
        third = uchar(delay / 100);
    } else if (delay <= LongestDelay) {
        first = uchar(delay - 25500);
        third = 255;
    } else {
        first = 0x7F;
        third = 255;
    }
    out += char(first | upBit);
    out += char(code);
    out += char(third);
    out += char(3);
}

} // namespace

namespace KetrelState {

bool encodeMacroFile(const QString &file, QByteArray &out)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCDebug(lcKorvoQ7) << "fIn ERROR";
        return false;
    }
    QTextStream stream(&in);
    stream.setAutoDetectUnicode(true);
    QStringList lines;
    while (!stream.atEnd())
        lines.append(stream.readLine());

    out = QByteArray(2, '\0');
    out[1] = 1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (!line.startsWith(QLatin1String("Send ")) || line.size() < 6 || line.at(5) != QLatin1Char('{'))
            continue;
        const qsizetype open = line.indexOf(QLatin1Char('{'));
        const qsizetype blank = line.indexOf(QLatin1Char(' '), open + 1);
        if (blank < 0)
            continue;
        const qsizetype close = line.indexOf(QLatin1Char('}'), blank + 1);
        if (close < 0)
            continue;
        const uchar code = keyCodeOf(line.mid(open + 1, blank - open - 1));
        const QString state = line.mid(blank + 1, close - blank - 1);
        if (!code || (state != QLatin1String("up") && state != QLatin1String("down")))
            continue;
        quint32 delay = 0;
        while (i + 1 < lines.size() && lines.at(i + 1).startsWith(QLatin1String("Sleep,"))) {
            bool ok = false;
            const quint32 ms = lines.at(i + 1).mid(6).trimmed().toUInt(&ok);
            if (ok)
                delay += ms;
            ++i;
        }
        appendEvent(out, code, state == QLatin1String("up"), delay);
    }
    return true;
}

QStringList decodeMacroSlot(const uchar *slot)
{
    QByteArray events;
    for (int k = 0; k < 62; ++k) {
        if (slot[3 + 2 * k] != 0) {
            events += char(slot[2 + 2 * k]);
            events += char(slot[3 + 2 * k]);
        }
    }
    QStringList lines;
    quint32 pending = 0;
    auto sleepLine = [](quint32 ms) {
        return QStringLiteral("Sleep, %1").arg(std::min(ms, LongestDelay));
    };
    qsizetype at = 0;
    while (events.size() - at >= 2) {
        const uchar d = uchar(events.at(at));
        const uchar c = uchar(events.at(at + 1));
        if (c == 0)
            break;
        const auto name = keyNames.constFind(c);
        if (name != keyNames.cend()) {
            if (pending > 10)
                lines.append(sleepLine(pending));
            pending = 0;
            lines.append(QStringLiteral("Send {%1 %2}").arg(*name, (d & 0x80) ? QStringLiteral("up")
                                                                                 : QStringLiteral("down")));
        } else {
            qCDebug(lcKorvoQ7) << "Uknown KeyCode";
        }
        if (events.size() - at >= 4) {
            if (events.at(at + 3) == 3) {
                pending += (d & 0x7F) + 100 * uchar(events.at(at + 2));
                at += 4;
            } else {
                pending += (d & 0x7F) * 10;
                at += 2;
            }
            pending = std::min(pending, LongestDelay);
        } else {
            const quint32 total = pending + (d & 0x7F) * 10;
            if (total > 10)
                lines.append(sleepLine(total));
            pending = 0;
            at += 2;
        }
    }
    // The delay after a final long event would otherwise be lost, and the file would never
    // encode back to the slot it came from.
    if (pending > 10)
        lines.append(sleepLine(pending));
    return lines;
}

bool writeMacroFile(const QString &file, const QStringList &lines)
{
    QString text(QChar(0xFEFF));
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    auto toUtf16 = QStringEncoder(QStringConverter::Utf16LE);
    QString error;
    if (!writeFileAtomically(file, QByteArray(toUtf16(text)), &error)) {
        qCDebug(lcKorvoQ7) << "cannot write" << file << error;
        return false;
    }
    return true;
}

} // namespace KetrelState

bool Ketrel::hidSetMacro(uchar slot, QString file, uint header, int &overflow)
{
    QByteArray encoded;
    if (!encodeMacroFile(file, encoded))
        return false;
    overflow = std::max<int>(0, int(encoded.size()) - MacroSlotLength);
    {
        std::lock_guard l(blockMutex);
        uchar *s = data3 + 1 + MacroSlotLength * (slot & 7);
        std::memset(s, 0, MacroSlotLength);
        std::memcpy(s, encoded.constData(), size_t(std::min<qsizetype>(encoded.size(), MacroSlotLength)));
        s[0] = 0;
        s[1] = uchar(header);
    }
    return sendData3();
}

bool Ketrel::hidGetMacro(uchar slot, QString file)
{
    uchar copy[MacroSlotLength];
    {
        std::lock_guard l(blockMutex);
        std::memcpy(copy, data3 + 1 + MacroSlotLength * (slot & 7), MacroSlotLength);
    }
    return writeMacroFile(file, decodeMacroSlot(copy));
}

bool Ketrel::compareAHKs(QVariant file1, QVariant file2, bool &equal)
{
    QByteArray first, second;
    if (!encodeMacroFile(file1.toString(), first) || !encodeMacroFile(file2.toString(), second))
        return false;
    equal = first == second;
    return true;
}

void Ketrel::refreshMacroMapping()
{
    auto recordAt = [this](int p, int k) { return data2 + 1 + 40 * p + 4 * k; };
    auto slotOf = [](const uchar *rec) { return int(uchar((rec[1] >> 4) - 1)); };

    // Keys of slots whose file is gone play nothing any more.
    for (int s = 0; s < MacroSlots; ++s) {
        const QString name = bindingPath(usedMacros.at(s));
        if (name.isEmpty() || QFileInfo::exists(name))
            continue;
        for (int p = 0; p < profileCount; ++p) {
            for (int k = 0; k < Keys; ++k) {
                const uchar *rec = recordAt(p, k);
                if ((rec[0] & 0xF0) == 0x90 && (rec[1] >> 4) == s + 1)
                    setKeyAssignment(uchar(p), uchar(k), 11);
            }
        }
    }

    QList<int> usedSlots;
    for (int p = 0; p < profileCount; ++p) {
        for (int k = 0; k < Keys; ++k) {
            const uchar *rec = recordAt(p, k);
            const int s = slotOf(rec);
            if ((rec[0] & 0xF0) == 0x90 && s < MacroSlots && !usedSlots.contains(s))
                usedSlots.append(s);
        }
    }

    for (int s : std::as_const(usedSlots)) {
        const QString name = bindingPath(usedMacros.at(s));
        QByteArray encoded;
        if (!name.isEmpty() && QFileInfo::exists(name) && encodeMacroFile(name, encoded)) {
            encoded = encoded.leftJustified(MacroSlotLength, '\0', true);
            std::lock_guard l(blockMutex);
            if (std::memcmp(encoded.constData() + 2, data3 + 1 + MacroSlotLength * s + 2, MacroSlotLength - 2) == 0)
                continue;
        }
        const QString folder = macroFolder();
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("%1_%2.ahk")
                                          .arg(QDateTime::currentSecsSinceEpoch())
                                          .arg(s);
        hidGetMacro(uchar(s), file);
        usedMacros[s] = bindingName(file);
    }
    saveUsedMacros();
}

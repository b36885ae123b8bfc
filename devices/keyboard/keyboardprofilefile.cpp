#include "devices/keyboard/keyboardprofilefile.h"

#include "devices/keyboard/keyboardkeytables.h"
#include "framework/boundedlists.h"

#include <QBuffer>
#include <QDataStream>
#include <QFileDevice>
#include <QFileInfo>

namespace Keyboard::ProfileFile {

namespace {

// More items than any list of a profile file holds.
constexpr quint32 MostListItems = 4096;
// No key needs more notice values; a larger count comes from a damaged file.
constexpr qint32 MaxNoticeValues = 64;

bool readRaw(QDataStream &in, uchar *into, int length)
{
    return in.readRawData(reinterpret_cast<char *>(into), length) == length;
}

bool readBlock(QDataStream &in, const Shape &shape, QList<QByteArray> &blocks)
{
    QByteArray block(shape.blockSize, '\0');
    if (!readRaw(in, reinterpret_cast<uchar *>(block.data()), shape.blockSize))
        return false;
    blocks.append(block);
    return true;
}

} // namespace

std::optional<Contents> read(QIODevice &file, const Shape &shape)
{
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_4_6);
    Contents f;
    in >> f.version;
    if (in.status() != QDataStream::Ok || (f.version != 0 && f.version != 1))
        return std::nullopt;
    f.profileBytes = QByteArray(shape.profileBytes, '\0');
    if (!readRaw(in, reinterpret_cast<uchar *>(f.profileBytes.data()), shape.profileBytes)
        || !readRaw(in, f.colour.data(), 3))
        return std::nullopt;
    for (int k = 0; k < shape.keyCount; ++k) {
        KeyRecord r;
        if (!readRaw(in, r.definition.data(), int(r.definition.size())))
            return std::nullopt;
        readBoundedList(in, r.arguments, MostListItems);
        if (r.isMacro()) {
            if (f.version == 1) {
                qint32 n = 0;
                readBoundedList(in, r.texts, MostListItems);
                in >> n;
                if (n < 0 || n > shape.blockCount)
                    return std::nullopt;
                for (qint32 i = 0; i < n; ++i)
                    if (!readBlock(in, shape, r.blocks))
                        return std::nullopt;
            } else {
                if (!readBlock(in, shape, r.blocks))
                    return std::nullopt;
                readBoundedList(in, r.texts, MostListItems);
            }
        }
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        f.keys.append(r);
    }
    for (QString &m : f.matches)
        in >> m;
    in >> f.hotKey;
    for (int k = 0; k < shape.keyCount; ++k) {
        qint32 count = 0;
        in >> count;
        if (count < 0 || count > MaxNoticeValues)
            return std::nullopt;
        QVariantList values;
        for (qint32 i = 0; i < count; ++i) {
            // Only plain values: another type carries a size of its own that Qt allocates unchecked.
            if (!BoundedLists::isPlainVariant(in))
                return std::nullopt;
            QVariant v;
            in >> v;
            values.append(v);
        }
        f.notices.append(values);
    }
    // Bytes after the last notice: not a file this program wrote.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return f;
}

std::optional<QStringList> fits(const QByteArray &bytes, const Shape &shape)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<Contents> f = read(buffer, shape);
    if (!f)
        return std::nullopt;
    return QStringList(std::begin(f->matches), std::end(f->matches));
}

int keyWithReference(const Contents &f)
{
    for (int k = 0; k < f.keys.size(); ++k) {
        const uchar *d = f.keys.at(k).definition.data();
        if (KeyTables::isReference(d, KeyTables::DefineKeyReference) || KeyTables::isReference(d, KeyTables::TwoLayerReference))
            return k;
    }
    return -1;
}

namespace {

// The block a file's block links on to, -1 when its records end in it or run past it.
int linkOf(const MacroLayout &layout, const QByteArray &block, bool first)
{
    if (block.size() != layout.blockSize)
        return -1;
    const auto *b = reinterpret_cast<const uchar *>(block.constData());
    int pos = first ? layout.headerSize : 0;
    // Every record takes two bytes at least: the walk ends within the block's length.
    for (int steps = 0; steps <= layout.blockSize; ++steps) {
        const MacroStep step = layout.walker(layout, b, pos, layout.blockSize);
        if (step.kind == MacroStep::Continue)
            return step.next;
        if (step.kind != MacroStep::Record || step.size <= 0)
            return -1;
        pos += step.size;
    }
    return -1;
}

} // namespace

int keyWithUnsoundChain(const QList<MacroChain> &macros, const MacroLayout &layout)
{
    const auto inMemory = [&layout](int n) { return n >= 0 && n < layout.blockCount; };
    // Each macro's own blocks and the links its blocks make, the last one's included.
    QList<QList<int>> own(macros.size());
    QList<QList<int>> links(macros.size());
    for (qsizetype k = 0; k < macros.size(); ++k) {
        const MacroChain &m = macros.at(k);
        if (m.blocks.isEmpty())
            continue;
        if (!inMemory(m.first))
            return int(k);
        own[k].append(m.first);
        for (qsizetype i = 0; i < m.blocks.size(); ++i) {
            const int next = linkOf(layout, m.blocks.at(i), i == 0);
            if (next < 0)
                break;
            if (!inMemory(next) || own.at(k).contains(next))
                return int(k);
            links[k].append(next);
            if (i + 1 < m.blocks.size())
                own[k].append(next);
        }
    }
    for (qsizetype k = 0; k < macros.size(); ++k) {
        for (qsizetype j = 0; j < macros.size(); ++j) {
            if (j == k || own.at(j).isEmpty() || macros.at(j).first == macros.at(k).first)
                continue;
            for (int n : links.at(k))
                if (own.at(j).contains(n))
                    return int(k);
        }
    }
    return -1;
}

QString fileNameOf(const QIODevice &file)
{
    // A file read again from memory carries the name in its object name.
    const auto *f = qobject_cast<const QFileDevice *>(&file);
    return f ? QFileInfo(f->fileName()).fileName() : file.objectName();
}

QByteArray write(const Contents &f)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(QDataStream::Qt_4_6);
    out << qint8(1);
    out.writeRawData(f.profileBytes.constData(), int(f.profileBytes.size()));
    out.writeRawData(reinterpret_cast<const char *>(f.colour.data()), 3);
    for (const KeyRecord &r : f.keys) {
        out.writeRawData(reinterpret_cast<const char *>(r.definition.data()), int(r.definition.size()));
        out << r.arguments;
        if (!r.isMacro())
            continue;
        out << r.texts << qint32(r.blocks.size());
        for (const QByteArray &b : r.blocks)
            out.writeRawData(b.constData(), int(b.size()));
    }
    for (const QString &m : f.matches)
        out << m;
    out << f.hotKey;
    for (const QVariantList &values : f.notices) {
        out << qint32(values.size());
        for (const QVariant &v : values)
            out << v;
    }
    return bytes;
}

} // namespace Keyboard::ProfileFile

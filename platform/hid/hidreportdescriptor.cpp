#include "platform/hid/hidreportdescriptor.h"

#include <QMap>

#include <algorithm>
#include <array>

namespace {

struct GlobalState
{
    quint32 reportSize = 0;
    quint32 reportCount = 0;
    quint32 reportId = 0;
};

enum ReportKind { Input, Output, Feature, Kinds };

// Push may nest; a descriptor that pushes deeper than this is not a real one.
constexpr int MaxPushDepth = 16;

} // namespace

HidReportLengths hidReportLengths(const QByteArray &descriptor)
{
    const auto *bytes = reinterpret_cast<const quint8 *>(descriptor.constData());
    const qsizetype size = descriptor.size();
    GlobalState global;
    QList<GlobalState> stack;
    // Bits per report id, per kind; 64-bit so that huge counts cannot wrap.
    std::array<QMap<quint32, quint64>, Kinds> bits;

    qsizetype i = 0;
    while (i < size) {
        const quint8 prefix = bytes[i];
        if (prefix == 0xFE) { // long item: size, tag, data
            if (i + 2 >= size)
                break;
            i += 3 + bytes[i + 1];
            continue;
        }
        static constexpr int dataSizes[] = {0, 1, 2, 4};
        const int dataSize = dataSizes[prefix & 3];
        if (i + 1 + dataSize > size)
            break;
        quint32 value = 0;
        for (int b = 0; b < dataSize; ++b)
            value |= quint32(bytes[i + 1 + b]) << (8 * b);
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        if (type == 1) { // global
            switch (tag) {
            case 7: global.reportSize = value; break;
            case 8: global.reportId = value; break;
            case 9: global.reportCount = value; break;
            case 10:
                if (stack.size() < MaxPushDepth)
                    stack.append(global);
                break;
            case 11:
                if (!stack.isEmpty())
                    global = stack.takeLast();
                break;
            default: break;
            }
        } else if (type == 0) { // main
            int kind = -1;
            if (tag == 8)
                kind = Input;
            else if (tag == 9)
                kind = Output;
            else if (tag == 11)
                kind = Feature;
            if (kind >= 0)
                bits[size_t(kind)][global.reportId] += quint64(global.reportSize) * global.reportCount;
        }
        i += 1 + dataSize;
    }

    auto longest = [](const QMap<quint32, quint64> &perId) {
        quint64 most = 0;
        for (quint64 b : perId)
            most = std::max(most, b);
        if (perId.isEmpty())
            return 0;
        const quint64 length = (most + 7) / 8 + 1;
        return int(std::min<quint64>(length, 0x7FFFFFFF));
    };
    HidReportLengths lengths;
    lengths.input = longest(bits[Input]);
    lengths.output = longest(bits[Output]);
    lengths.feature = longest(bits[Feature]);
    return lengths;
}

// What a Quaril Lite keyboard and its backup file hand the program, read without a keyboard:
// replies of any length and content, event reports, backup.bin files, and counters and
// statistics blocks of any value behind the statistics page.

#include "fuzz/fuzztarget.h"

#include "devices/quarillite/quarillitebackup.h"
#include "devices/quarillite/quarillitecommands.h"
#include "devices/quarillite/quarillitestatistics.h"

#include <QtEndian>

using namespace QuarilLiteCommands;

namespace {

void replies(const QByteArray &reply)
{
    const QString version = firmwareText(reply);
    fuzzCheck(version.contains(QLatin1Char('.')) && version.size() <= 5, "a version is two hex numbers");
    const int count = pressCount(reply);
    fuzzCheck(count >= 0 && count <= 0xFFFFFF, "a press count is 24 bits");
    fuzzCheck(keyboardStatistics(reply).size() == KeyboardStatisticsSize, "five statistics bytes");
    (void)options(reply);
    (void)ledMode(reply);
    for (int offset = -2; offset < reply.size() + 2; ++offset)
        (void)replyByte(reply, offset);
    const auto code = eventCode(reply);
    fuzzCheck(!code || (reply.size() == EventReportSize && *code >> 24 == EventReportId), "only event reports decode");
}

void backup(const QByteArray &file)
{
    const std::optional<QuarilLiteBackup::Contents> backup = QuarilLiteBackup::decode(file);
    if (!backup)
        return;
    fuzzCheck(!backup->statistics || backup->statistics->size() == KeyPressStatistics::Block::Size,
              "a backup carries one block or none");
    // The first byte is not looked at.
    fuzzCheck(QuarilLiteBackup::encode(backup->statistics).mid(1) == file.mid(1), "a backup reads back as it was written");
}

void statistics(const uint8_t *data, size_t size)
{
    KeyPressStatistics s;
    s.setBlock(QByteArray(reinterpret_cast<const char *>(data), int(qMin<size_t>(size, 64))));
    s.setKeyboardBytes(QByteArray(reinterpret_cast<const char *>(data), int(qMin<size_t>(size, 5))));
    // Counters from the input, three bytes each; a zero first byte leaves the key unknown.
    size_t at = 0;
    for (int code = 0; code < KeyPressStatistics::KeyCodes && at + 3 <= size; ++code, at += 3) {
        const quint32 value = quint32(data[at]) | quint32(data[at + 1]) << 8 | quint32(data[at + 2]) << 16;
        s.setCounter(code, data[at] == 0 ? std::nullopt : std::optional<quint32>(value));
        s.addPendingKey(data[at + 1]);
    }
    const QVariantList list = s.list();
    fuzzCheck(list.size() == KeyPressStatistics::ListSize, "the page gets every figure");
    if (list.at(7).isValid()) {
        const qulonglong total = list.at(7).toULongLong();
        fuzzCheck(list.at(8).toULongLong() + list.at(9).toULongLong() == total, "main and extra make the total");
        fuzzCheck(list.at(5).toULongLong() == total * 60 / 1000, "the per-minute figure does not wrap");
        fuzzCheck(list.at(10).toULongLong() <= total, "presses since the reset are at most all presses");
    } else {
        fuzzCheck(!list.at(10).isValid(), "no figure since the reset without a total");
    }
    const QByteArray before = s.block();
    if (s.markReset()) {
        fuzzCheck(s.block().mid(12) == before.mid(12), "a reset writes only the totals");
        const QVariantList after = s.list();
        fuzzCheck(after.at(10).toULongLong() == 0 && after.at(11).toULongLong() == 0, "a reset starts from 0");
    } else {
        fuzzCheck(s.block() == before, "a reset without every counter changes nothing");
    }
    for (quint8 code : s.keysToRead())
        fuzzCheck(code < KeyPressStatistics::KeyCodes, "only counters of the table are read");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    replies(bytes);
    backup(bytes);
    statistics(data, size);
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    QByteArray block(64, '\0');
    qToLittleEndian<quint32>(1000, block.data());
    return {
        fuzzHex("00 80 01 20 00 00 00 00 2A"),
        fuzzHex("00 93 00 29 10 27 00 00 16"),
        fuzzHex("04 00 02 01"),
        QuarilLiteBackup::encode(block),
        QuarilLiteBackup::encode(QByteArray(64, char(0xFF))),
        QByteArray(700, char(1)),
        QByteArray(700, char(0xFF)),
    };
}

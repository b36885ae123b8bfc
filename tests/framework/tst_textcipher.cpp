#include "framework/programfolder.h"
#include "framework/textcipher.h"

#include "tests/kit/testkit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTest>

namespace {

constexpr quint64 testKey = 0x0123456789ABCDEFull;

// The chained XOR written out once more, so that tests can read and craft enciphered bytes.
QByteArray chain(quint64 key, const QByteArray &block, bool encipher)
{
    QByteArray out = block;
    char last = 0;
    for (int i = 0; i < out.size(); ++i) {
        const char in = block.at(i);
        out[i] = char(in ^ last ^ char((key >> (8 * (i % 8))) & 0xFF));
        last = encipher ? out.at(i) : in;
    }
    return out;
}

QByteArray craft(char flags, const QByteArray &plainBlock)
{
    return QByteArray(1, 3) + QByteArray(1, flags) + chain(testKey, plainBlock, true);
}

QByteArray bigEndian16(quint16 v)
{
    return QByteArray(1, char(v >> 8)) + QByteArray(1, char(v & 0xFF));
}

} // namespace

class TestTextCipher : public QObject
{
    Q_OBJECT
private slots:
    void checksumIsTheIso3309One();
    void roundTrip_data();
    void roundTrip();
    void sameTextEnciphersDifferently();
    void layout_data();
    void layout();
    void readsKnownTexts_data();
    void readsKnownTexts();
    void refusesOtherVersions();
    void anyChangedByteFailsTheCheck_data();
    void anyChangedByteFailsTheCheck();
    void shortInputs_data();
    void shortInputs();
    void damagedCompressedPayload_data();
    void damagedCompressedPayload();
    void wrongKeyReadsNothing();
    void programKeyIsMadeOnceAndKept();
    void keyThatCannotBeStoredIsNoKey();
    void tooLongTextIsRefused_data();
    void tooLongTextIsRefused();
};

void TestTextCipher::checksumIsTheIso3309One()
{
    // The CRC of the Qt 4 checksum; the stored values depend on it.
    QCOMPARE(qChecksum(QByteArrayView("123456789"), Qt::ChecksumIso3309), quint16(0x906E));
}

void TestTextCipher::roundTrip_data()
{
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("protection");
    QTest::addColumn<QString>("text");

    const QString longText = QString(QStringLiteral("password ")).repeated(50);
    const QString unicode = QStringLiteral("Grüße, 世界 ✓");
    const struct { const char *name; int compression; int protection; } modes[] = {
        {"auto, checksum", 0, 1}, {"auto, hash", 0, 2},    {"auto, none", 0, 0},
        {"always, checksum", 1, 1}, {"always, hash", 1, 2}, {"always, none", 1, 0},
        {"never, checksum", 2, 1}, {"never, hash", 2, 2},  {"never, none", 2, 0},
    };
    for (const auto &m : modes) {
        QTest::addRow("%s, empty", m.name) << m.compression << m.protection << QString();
        QTest::addRow("%s, account", m.name) << m.compression << m.protection << QStringLiteral("player.one@example.org");
        QTest::addRow("%s, non-ASCII", m.name) << m.compression << m.protection << unicode;
        QTest::addRow("%s, long repetitive", m.name) << m.compression << m.protection << longText;
    }
}

void TestTextCipher::roundTrip()
{
    QFETCH(int, compression);
    QFETCH(int, protection);
    QFETCH(QString, text);

    TextCipher cipher(testKey);
    cipher.setCompressionMode(compression);
    cipher.setProtectionMode(protection);
    const QString form = cipher.encryptText(text);
    QCOMPARE(cipher.getLastError(), 0);
    for (QChar c : form)
        QVERIFY2(c.unicode() < 128 && c.isPrint(), "the text form is printable ASCII");

    // A second object with the same key (and default modes) reads it: the flags say how.
    TextCipher reader(testKey);
    QCOMPARE(reader.decryptText(form), text);
    QCOMPARE(reader.getLastError(), 0);
}

void TestTextCipher::sameTextEnciphersDifferently()
{
    TextCipher cipher(testKey);
    QSet<QString> forms;
    for (int i = 0; i < 16; ++i) {
        const QString form = cipher.encryptText(QStringLiteral("secret"));
        QCOMPARE(cipher.decryptText(form), QStringLiteral("secret"));
        forms.insert(form);
    }
    // One random byte: sixteen tries giving one form only would be a broken generator.
    QVERIFY(forms.size() > 1);
}

void TestTextCipher::layout_data()
{
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("protection");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<int>("flags");

    const QByteArray repetitive = QByteArray("abcd").repeated(64);
    QTest::newRow("empty text: random byte and checksum") << 0 << 1 << QByteArray() << 0x02;
    QTest::newRow("short text stays uncompressed") << 0 << 1 << QByteArray("hunter2") << 0x02;
    QTest::newRow("repetitive text is compressed") << 0 << 1 << repetitive << 0x03;
    QTest::newRow("always compress") << 1 << 1 << QByteArray("hunter2") << 0x03;
    QTest::newRow("never compress") << 2 << 1 << repetitive << 0x02;
    QTest::newRow("hash") << 2 << 2 << QByteArray("hunter2") << 0x04;
    QTest::newRow("compressed with hash") << 1 << 2 << repetitive << 0x05;
    QTest::newRow("no integrity value") << 2 << 0 << QByteArray("hunter2") << 0x00;
}

void TestTextCipher::layout()
{
    QFETCH(int, compression);
    QFETCH(int, protection);
    QFETCH(QByteArray, plain);
    QFETCH(int, flags);

    TextCipher cipher(testKey);
    cipher.setCompressionMode(compression);
    cipher.setProtectionMode(protection);
    const QByteArray bytes = cipher.encryptBytes(plain);
    QVERIFY(bytes.size() >= 3);
    QCOMPARE(int(bytes.at(0)), 3);
    QCOMPARE(int(bytes.at(1)), flags);

    const QByteArray payload = (flags & 1) ? qCompress(plain, 9) : plain;
    QByteArray integrity;
    if (flags & 2)
        integrity = bigEndian16(qChecksum(QByteArrayView(payload), Qt::ChecksumIso3309));
    else if (flags & 4)
        integrity = QCryptographicHash::hash(payload, QCryptographicHash::Sha1);

    const QByteArray block = chain(testKey, bytes.mid(2), false);
    QCOMPARE(block.mid(1), integrity + payload);
    if (compression == 0 && (flags & 1))
        QVERIFY(payload.size() < plain.size());
}

void TestTextCipher::readsKnownTexts_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("text");

    // Made outside the program from the byte layout: chained XOR under 0x0123456789ABCDEF.
    QTest::newRow("checksum") << QStringLiteral("AwK1Givp68KM") << QStringLiteral("Kelm");
    QTest::newRow("SHA-1, UTF-8") << QStringLiteral("AwQs3yOLvmCNPVKmcMklf5Pf7PButQsJWJrJx/MfVDH2TzYcIic=")
                                  << QStringLiteral("Grüße, 世界");
    QTest::newRow("zlib payload with checksum") << QStringLiteral("AwPuO+BpDksQaVzaPf7XjqWgT1kEoDY=")
                                                << QStringLiteral("abc").repeated(40);
    QTest::newRow("no integrity value") << QStringLiteral("AwCYJeIKBC8=") << QStringLiteral("plain");
}

void TestTextCipher::readsKnownTexts()
{
    QFETCH(QString, form);
    QFETCH(QString, text);

    TextCipher cipher(testKey);
    QCOMPARE(cipher.decryptText(form), text);
    QCOMPARE(cipher.getLastError(), 0);
}

void TestTextCipher::refusesOtherVersions()
{
    TextCipher cipher(testKey);
    QByteArray bytes = cipher.encryptBytes("secret");
    bytes[0] = 2;
    QTest::ignoreMessage(QtWarningMsg, "Invalid version or not a cyphertext.");
    QCOMPARE(cipher.decryptText(QString::fromLatin1(bytes.toBase64())), QString());
    QCOMPARE(cipher.getLastError(), 2);

    QTest::ignoreMessage(QtWarningMsg, "Invalid version or not a cyphertext.");
    QVERIFY(cipher.decryptText(QStringLiteral("bm90IGVuY2lwaGVyZWQ=")).isEmpty());
    QCOMPARE(cipher.getLastError(), 2);
}

void TestTextCipher::anyChangedByteFailsTheCheck_data()
{
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("protection");
    QTest::newRow("checksum") << 2 << 1;
    QTest::newRow("checksum, compressed") << 1 << 1;
    QTest::newRow("hash") << 2 << 2;
}

void TestTextCipher::anyChangedByteFailsTheCheck()
{
    QFETCH(int, compression);
    QFETCH(int, protection);

    TextCipher cipher(testKey);
    cipher.setCompressionMode(compression);
    cipher.setProtectionMode(protection);
    const QByteArray bytes = cipher.encryptBytes("correct horse battery staple");
    for (int i = 2; i < bytes.size(); ++i) {
        for (char flip : {char(0x01), char(0x80), char(0xFF)}) {
            QByteArray changed = bytes;
            changed[i] = char(changed.at(i) ^ flip);
            QVERIFY2(cipher.decryptBytes(changed).isEmpty(), qPrintable(QString::number(i)));
            QCOMPARE(cipher.getLastError(), 3);
        }
    }
    // The original still reads.
    QCOMPARE(cipher.decryptBytes(bytes), QByteArray("correct horse battery staple"));
    QCOMPARE(cipher.getLastError(), 0);
}

void TestTextCipher::shortInputs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("error");

    // Fewer than three bytes leave the last error as it was (here 2 from the setup).
    QTest::newRow("nothing") << QByteArray() << 2;
    QTest::newRow("version and flags only") << hexBytes("03 02") << 2;
    QTest::newRow("checksum flag, no room for it") << craft(0x02, hexBytes("11 22")) << 3;
    QTest::newRow("hash flag, 19 bytes") << craft(0x04, QByteArray(20, 'x')) << 3;
    QTest::newRow("no check, random byte only") << craft(0x00, hexBytes("11")) << 0;
}

void TestTextCipher::shortInputs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, error);

    TextCipher cipher(testKey);
    QTest::ignoreMessage(QtWarningMsg, "Invalid version or not a cyphertext.");
    cipher.decryptBytes(hexBytes("04 00 00"));
    QCOMPARE(cipher.getLastError(), 2);

    QVERIFY(cipher.decryptBytes(bytes).isEmpty());
    QCOMPARE(cipher.getLastError(), error);
}

void TestTextCipher::damagedCompressedPayload_data()
{
    QTest::addColumn<QByteArray>("payload");

    QByteArray packed = qCompress(QByteArray("abcdefgh").repeated(8), 9);
    QTest::newRow("size header cut") << hexBytes("00 00 01");
    QTest::newRow("claims 4 GiB") << hexBytes("FF FF FF FF 78 DA 03 00 00 00 00 01");
    QTest::newRow("not a zlib stream") << hexBytes("00 00 00 10 01 02 03 04 05 06");
    QTest::newRow("stream cut short") << packed.left(packed.size() / 2);
}

void TestTextCipher::damagedCompressedPayload()
{
    QFETCH(QByteArray, payload);

    // The checksum matches, so only the unpacking can tell the payload is damaged.
    const QByteArray block = QByteArray(1, 0x42) + bigEndian16(qChecksum(QByteArrayView(payload), Qt::ChecksumIso3309))
        + payload;
    TextCipher cipher(testKey);
    QVERIFY(cipher.decryptBytes(craft(0x03, block)).isEmpty());
    QCOMPARE(cipher.getLastError(), 3);
}

void TestTextCipher::wrongKeyReadsNothing()
{
    TextCipher writer(testKey);
    TextCipher reader(testKey ^ 0x100);
    QCOMPARE(reader.decryptText(writer.encryptText(QStringLiteral("secret"))), QString());
    QCOMPARE(reader.getLastError(), 3);
}

void TestTextCipher::programKeyIsMadeOnceAndKept()
{
    TempProgramFolder folder;
    const quint64 first = TextCipher::programKey();
    QVERIFY(first != 0);
    QCOMPARE(TextCipher::programKey(), first);

    // It is in the settings file, so the next start reads the same stored texts.
    ProgramFolder::setPath(QString());
    ProgramFolder::setPath(folder.path());
    QCOMPARE(TextCipher::programKey(), first);
    QSettings ini(folder.filePath(QStringLiteral("Settings/settings.ini")), QSettings::IniFormat);
    QCOMPARE(ini.value(TextCipher::programKeySetting()).toString().toULongLong(nullptr, 16), first);

    // A key already configured is used as it is.
    ProgramFolder::settings()->setValue(TextCipher::programKeySetting(), QStringLiteral("00000000deadbeef"));
    QCOMPARE(TextCipher::programKey(), quint64(0xDEADBEEF));
}

void TestTextCipher::keyThatCannotBeStoredIsNoKey()
{
    TempProgramFolder folder;
    // A folder where the settings file would go: no write can replace it.
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("Settings/settings.ini"))));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot store the cipher key"));
    QCOMPARE(TextCipher::programKey(), quint64(0));
    TextCipher cipher(TextCipher::programKey());
    QTest::ignoreMessage(QtWarningMsg, "No key set.");
    QCOMPARE(cipher.encryptText(QStringLiteral("secret")), QString());
    QCOMPARE(cipher.getLastError(), int(TextCipher::ErrorNoKeySet));
}

void TestTextCipher::tooLongTextIsRefused_data()
{
    QTest::addColumn<int>("compression");
    QTest::newRow("compressed when shorter") << int(TextCipher::CompressionAuto);
    QTest::newRow("always compressed") << int(TextCipher::CompressionAlways);
    QTest::newRow("never compressed") << int(TextCipher::CompressionNever);
}

void TestTextCipher::tooLongTextIsRefused()
{
    QFETCH(int, compression);
    TextCipher cipher(testKey);
    cipher.setCompressionMode(compression);
    const QByteArray longest((1 << 20), 'a');
    const QByteArray enciphered = cipher.encryptBytes(longest);
    QCOMPARE(cipher.decryptBytes(enciphered), longest);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("too long to encipher"));
    QVERIFY(cipher.encryptBytes(longest + 'a').isEmpty());
    QCOMPARE(cipher.getLastError(), int(TextCipher::ErrorTooLong));
}

QTEST_GUILESS_MAIN(TestTextCipher)
#include "tst_textcipher.moc"

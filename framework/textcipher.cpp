#include "framework/textcipher.h"

#include "framework/programfolder.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSettings>

namespace {

Q_LOGGING_CATEGORY(lcCipher, "kelm.framework")

constexpr char cipherVersion = 3;

// Layout of the enciphered bytes.
struct Layout
{
    static constexpr int version = 0;
    static constexpr int flags = 1;
    static constexpr int block = 2;
    static constexpr int minimumSize = 3;
};

enum Flag : char { FlagCompressed = 0x01, FlagChecksum = 0x02, FlagHash = 0x04 };

constexpr int checksumSize = 2;
constexpr int hashSize = 20;

// Stored values are user names and passwords; a compressed payload claiming more than this is
// damaged, and unpacking it would only allocate what the header claims.
constexpr quint32 maxPlainSize = 1u << 20;

quint16 checksumOf(const QByteArray &data)
{
    // The ISO 3309 CRC is what stored values were always checked with.
    return qChecksum(QByteArrayView(data), Qt::ChecksumIso3309);
}

QByteArray hashOf(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

} // namespace

TextCipher::TextCipher(quint64 key) : key(key)
{
    splitKey();
}

void TextCipher::splitKey()
{
    // Key 0 is "no key": programKey() gives it when no key could be kept.
    keyBytes.clear();
    if (key == 0)
        return;
    keyBytes.resize(8);
    for (int i = 0; i < 8; ++i)
        keyBytes[i] = char((key >> (8 * i)) & 0xFF);
}

QString TextCipher::encryptText(const QString &plain)
{
    return QString::fromLatin1(encryptBytes(plain.toUtf8()).toBase64());
}

QString TextCipher::decryptText(const QString &cipherText)
{
    return QString::fromUtf8(decryptBytes(QByteArray::fromBase64(cipherText.toLatin1())));
}

QByteArray TextCipher::encryptBytes(const QByteArray &plain)
{
    if (keyBytes.isEmpty()) {
        qCWarning(lcCipher, "No key set.");
        lastError = ErrorNoKeySet;
        return QByteArray();
    }

    // Longer values could never be read back.
    if (quint64(plain.size()) > maxPlainSize) {
        qCWarning(lcCipher) << "text of" << plain.size() << "bytes too long to encipher";
        lastError = ErrorTooLong;
        return QByteArray();
    }

    QByteArray data = plain;
    char flags = 0;
    if (compressionMode == CompressionAlways) {
        data = qCompress(data, 9);
        flags |= FlagCompressed;
    } else if (compressionMode == CompressionAuto) {
        const QByteArray compressed = qCompress(data, 9);
        if (compressed.size() < data.size()) {
            data = compressed;
            flags |= FlagCompressed;
        }
    }

    QByteArray integrity;
    if (protectionMode == ProtectionChecksum) {
        flags |= FlagChecksum;
        const quint16 sum = checksumOf(data);
        integrity.append(char(sum >> 8));
        integrity.append(char(sum & 0xFF));
    } else if (protectionMode == ProtectionHash) {
        flags |= FlagHash;
        integrity = hashOf(data);
    }

    QByteArray block;
    block.reserve(1 + integrity.size() + data.size());
    // Makes the same text encipher differently each time.
    block.append(char(QRandomGenerator::global()->generate() & 0xFF));
    block.append(integrity);
    block.append(data);

    char last = 0;
    for (int i = 0; i < block.size(); ++i) {
        block[i] = char(block.at(i) ^ last ^ keyBytes.at(i % 8));
        last = block.at(i);
    }

    QByteArray result;
    result.reserve(Layout::block + block.size());
    result.append(cipherVersion);
    result.append(flags);
    result.append(block);
    lastError = ErrorNoError;
    return result;
}

QByteArray TextCipher::decryptBytes(const QByteArray &cipher)
{
    if (keyBytes.isEmpty()) {
        qCWarning(lcCipher, "No key set.");
        lastError = ErrorNoKeySet;
        return QByteArray();
    }
    if (cipher.size() < Layout::minimumSize)
        return QByteArray();
    if (cipher.at(Layout::version) != cipherVersion) {
        lastError = ErrorUnknownVersion;
        qCWarning(lcCipher, "Invalid version or not a cyphertext.");
        return QByteArray();
    }

    const char flags = cipher.at(Layout::flags);
    QByteArray data = cipher.mid(Layout::block);
    char last = 0;
    for (int i = 0; i < data.size(); ++i) {
        const char c = data.at(i);
        data[i] = char(c ^ last ^ keyBytes.at(i % 8));
        last = c;
    }
    data.remove(0, 1);

    bool intact = true;
    if (flags & FlagChecksum) {
        if (data.size() < checksumSize) {
            lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        const quint16 stored = quint16((uchar(data.at(0)) << 8) | uchar(data.at(1)));
        data.remove(0, checksumSize);
        intact = stored == checksumOf(data);
    } else if (flags & FlagHash) {
        if (data.size() < hashSize) {
            lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        const QByteArray stored = data.left(hashSize);
        data.remove(0, hashSize);
        intact = stored == hashOf(data);
    }
    if (!intact) {
        lastError = ErrorIntegrityFailed;
        return QByteArray();
    }

    if (flags & FlagCompressed) {
        // qCompress puts the unpacked size in front, big-endian.
        if (data.size() < 4) {
            lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        const quint32 claimed = (quint32(uchar(data.at(0))) << 24) | (quint32(uchar(data.at(1))) << 16)
            | (quint32(uchar(data.at(2))) << 8) | quint32(uchar(data.at(3)));
        if (claimed > maxPlainSize) {
            lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        const QByteArray unpacked = qUncompress(data);
        // Only an empty text unpacks to nothing; anything else that does was damaged.
        if (unpacked.isEmpty() && claimed != 0) {
            lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        data = unpacked;
    }

    lastError = ErrorNoError;
    return data;
}

QString TextCipher::programKeySetting()
{
    return QStringLiteral("Security/textCipherKey");
}

quint64 TextCipher::programKey()
{
    QSettings *settings = ProgramFolder::settings();
    bool ok = false;
    const quint64 stored = settings->value(programKeySetting()).toString().toULongLong(&ok, 16);
    if (ok && stored != 0)
        return stored;

    quint64 made = 0;
    while (made == 0)
        made = QRandomGenerator::system()->generate64();
    settings->setValue(programKeySetting(), QString::number(made, 16).rightJustified(16, QLatin1Char('0')));
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        // Texts enciphered with a key that is not kept could not be read at the next start.
        qCWarning(lcCipher) << "cannot store the cipher key in" << settings->fileName();
        settings->remove(programKeySetting());
        return 0;
    }
    return made;
}

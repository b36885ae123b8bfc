#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Enciphers short texts kept in the settings (service account and password) into printable
// Base64 and back. Every value stored under one key must be read with the same key, which is
// why the key lives in the program's settings (programKey()).
class TextCipher
{
public:
    enum CompressionMode { CompressionAuto = 0, CompressionAlways = 1, CompressionNever = 2 };
    enum ProtectionMode { ProtectionNone = 0, ProtectionChecksum = 1, ProtectionHash = 2 };
    enum Error { ErrorNoError = 0, ErrorNoKeySet = 1, ErrorUnknownVersion = 2, ErrorIntegrityFailed = 3,
                 ErrorTooLong = 4 };

    // Key 0 is no key. Texts of more than 1 MiB are refused.
    explicit TextCipher(quint64 key);

    QString encryptText(const QString &plain);
    QString decryptText(const QString &cipherText);
    QByteArray encryptBytes(const QByteArray &plain);
    QByteArray decryptBytes(const QByteArray &cipher);

    void setCompressionMode(int mode) { compressionMode = mode; }
    int getCompressionMode() const { return compressionMode; }
    void setProtectionMode(int mode) { protectionMode = mode; }
    int getProtectionMode() const { return protectionMode; }
    int getLastError() const { return lastError; }

    // The key of the stored texts: "Security/textCipherKey" of the program settings, made up
    // once at random (and stored) when the settings have none. 0 (no key: nothing enciphers)
    // when a new key cannot be stored. GUI thread only.
    static quint64 programKey();
    static QString programKeySetting();

private:
    void splitKey();

    quint64 key;
    QByteArray keyBytes;
    int compressionMode = CompressionAuto;
    int protectionMode = ProtectionChecksum;
    int lastError = ErrorNoError;
};

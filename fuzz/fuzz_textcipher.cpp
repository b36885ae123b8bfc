// Deciphering whatever text a settings file holds, and enciphering any bytes and back.

#include "framework/textcipher.h"

#include "fuzz/fuzztarget.h"

#include <QString>

namespace {
constexpr quint64 fuzzKey = 0x0123456789ABCDEFull;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    TextCipher cipher(fuzzKey);

    // As a stored text form, and as enciphered bytes.
    cipher.decryptText(QString::fromLatin1(input));
    const QByteArray plain = cipher.decryptBytes(input);
    fuzzCheck(plain.isEmpty() || cipher.getLastError() == TextCipher::ErrorNoError,
              "a deciphered value comes with no error");
    fuzzCheck(cipher.getLastError() >= 0 && cipher.getLastError() <= 3, "last error is one of the four values");

    // Every mode reads back what it wrote.
    const int modes = size ? data[0] : 0;
    cipher.setCompressionMode(modes % 3);
    cipher.setProtectionMode((modes / 3) % 3);
    const QByteArray sealed = cipher.encryptBytes(input);
    fuzzCheck(sealed.size() >= 3 && sealed.at(0) == 3, "enciphered bytes start with version 3");
    TextCipher reader(fuzzKey);
    fuzzCheck(reader.decryptBytes(sealed) == input, "deciphering gives back the bytes");
    fuzzCheck(reader.getLastError() == TextCipher::ErrorNoError, "a round trip reports no error");

    const QString text = QString::fromUtf8(input);
    fuzzCheck(reader.decryptText(cipher.encryptText(text)) == text, "deciphering gives back the text");
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    TextCipher cipher(fuzzKey);
    QList<QByteArray> seeds = {
        "AwK1Givp68KM",
        "AwQs3yOLvmCNPVKmcMklf5Pf7PButQsJWJrJx/MfVDH2TzYcIic=",
        "AwPuO+BpDksQaVzaPf7XjqWgT1kEoDY=",
        "AwCYJeIKBC8=",
        fuzzHex("03 02"),
        fuzzHex("03 00 10 53"),
    };
    for (int mode = 0; mode < 9; ++mode) {
        cipher.setCompressionMode(mode % 3);
        cipher.setProtectionMode(mode / 3);
        const QByteArray sample = QByteArray("player.one@example.org ").repeated(1 + mode);
        const QByteArray sealed = cipher.encryptBytes(sample);
        seeds << sealed << sealed.toBase64();
    }
    return seeds;
}

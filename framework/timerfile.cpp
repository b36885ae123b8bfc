#include "framework/timerfile.h"

#include "framework/atomicfile.h"
#include "framework/programfolder.h"
#include "framework/wellformedtext.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace {
Q_LOGGING_CATEGORY(lcTimerFile, "kelm.framework")

enum class Section { None, Countdown, Sound, Osd, Alert };

struct Key
{
    Section section;
    const char *key;
    TimerFile::Value value;
};

// Tested in this order within a section.
constexpr Key keys[] = {
    {Section::Countdown, "day=", TimerFile::Days},
    {Section::Countdown, "hour=", TimerFile::Hours},
    {Section::Countdown, "min=", TimerFile::Minutes},
    {Section::Countdown, "sec=", TimerFile::Seconds},
    {Section::Sound, "enable=", TimerFile::SoundOn},
    {Section::Sound, "file=", TimerFile::SoundFile},
    {Section::Osd, "enable=", TimerFile::NoticeOn},
    {Section::Osd, "message=", TimerFile::NoticeText},
    {Section::Osd, "position=", TimerFile::NoticePosition},
    {Section::Osd, "fontSize=", TimerFile::NoticeFontSize},
    {Section::Alert, "min=", TimerFile::LeadMinutes},
    {Section::Alert, "sec=", TimerFile::LeadSeconds},
};

bool isBool(TimerFile::Value v)
{
    return v == TimerFile::SoundOn || v == TimerFile::NoticeOn;
}

bool isText(TimerFile::Value v)
{
    return v == TimerFile::SoundFile || v == TimerFile::NoticeText;
}

QString decodeFile(const QByteArray &data)
{
    // A file with a byte-order mark is read in its encoding, one without in the system's 8-bit one.
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(data);
    QStringDecoder decoder(encoding ? *encoding : QStringConverter::System);
    return decoder.decode(data);
}

QString oneLine(const QString &text)
{
    qsizetype end = text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n') || text.at(i) == QLatin1Char('\r')) {
            end = i;
            break;
        }
    }
    return text.left(end);
}

// A notice keeps all its words on its one line: each line break becomes a blank.
QString joinedLines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString valueText(const QVariantList &values, TimerFile::Value v)
{
    const QVariant &value = values.at(v);
    if (isBool(v))
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v == TimerFile::NoticeText)
        return wellFormedText(joinedLines(value.toString()));
    // The sound path stops at a line break, so it cannot add lines either.
    if (isText(v))
        return wellFormedText(oneLine(value.toString()));
    return QString::number(value.toInt());
}

QString relativeToSoundFolder(const QString &path)
{
    if (path.isEmpty())
        return QString();
    return QDir(TimerFile::soundFolder()).relativeFilePath(path);
}

} // namespace

QVariantList TimerFile::defaults()
{
    return {0, 0, 0, 10, false, QString(), false, QString(), 4, 0, 0, 5};
}

QString TimerFile::soundFolder()
{
    return ProgramFolder::filePath(QStringLiteral("Sound"));
}

QVariantList TimerFile::read(const QString &fileName)
{
    QVariantList values = defaults();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    const QStringList lines = decodeFile(file.readAll()).split(QLatin1Char('\n'));
    Section section = Section::None;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line == QLatin1String("[Countdown]")) {
            section = Section::Countdown;
            continue;
        }
        if (line == QLatin1String("[Sound]")) {
            section = Section::Sound;
            continue;
        }
        if (line == QLatin1String("[OSD]")) {
            section = Section::Osd;
            continue;
        }
        if (line == QLatin1String("[Alert]")) {
            section = Section::Alert;
            continue;
        }
        for (const Key &key : keys) {
            if (key.section != section || !line.startsWith(QLatin1String(key.key)))
                continue;
            const QString rest = line.mid(qsizetype(qstrlen(key.key)));
            if (isBool(key.value)) {
                if (rest == QLatin1String("true"))
                    values[key.value] = true;
                else if (rest == QLatin1String("false"))
                    values[key.value] = false;
            } else if (key.value == SoundFile) {
                values[key.value] = rest.isEmpty() ? QString() : soundFolder() + QLatin1Char('/') + rest;
            } else if (key.value == NoticeText) {
                values[key.value] = rest;
            } else {
                values[key.value] = rest.toInt(nullptr, 10);
            }
            break;
        }
    }
    return values;
}

QByteArray TimerFile::encode(const QVariantList &given)
{
    QVariantList values = defaults();
    for (int i = 0; i < ValueCount && i < given.size(); ++i)
        values[i] = given.at(i);

    const QString lines[] = {
        QStringLiteral("[Countdown]"),
        QStringLiteral("day=") + valueText(values, Days),
        QStringLiteral("hour=") + valueText(values, Hours),
        QStringLiteral("min=") + valueText(values, Minutes),
        QStringLiteral("sec=") + valueText(values, Seconds),
        QStringLiteral("[Sound]"),
        QStringLiteral("enable=") + valueText(values, SoundOn),
        QStringLiteral("file=") + valueText(values, SoundFile),
        QStringLiteral("[OSD]"),
        QStringLiteral("enable=") + valueText(values, NoticeOn),
        QStringLiteral("message=") + valueText(values, NoticeText),
        QStringLiteral("position=") + valueText(values, NoticePosition),
        QStringLiteral("fontSize=") + valueText(values, NoticeFontSize),
        QStringLiteral("[Alert]"),
        QStringLiteral("min=") + valueText(values, LeadMinutes),
        QStringLiteral("sec=") + valueText(values, LeadSeconds),
    };
    QString text(QChar(0xFEFF));
    for (const QString &line : lines)
        text += line + QLatin1String("\r\n");
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return encoder.encode(text);
}

bool TimerFile::write(const QString &fileName, const QVariantList &values)
{
    QString error;
    if (!writeFileAtomically(fileName, encode(values), &error)) {
        qCWarning(lcTimerFile) << "cannot write timer file" << fileName << error;
        return false;
    }
    return true;
}

bool TimerFile::setTimerData(const QString &fileName, int index, const QVariant &data)
{
    if (index < 0 || index >= ValueCount) {
        qCWarning(lcTimerFile) << "timer value" << index << "does not exist; file left as it is";
        return false;
    }
    QVariantList values = read(fileName);
    if (index == SoundFile) {
        values[SoundFile] = relativeToSoundFolder(data.toString());
    } else {
        values[index] = data;
        values[SoundFile] = relativeToSoundFolder(values.at(SoundFile).toString());
    }
    return write(fileName, values);
}

qint64 TimerFile::countdownMs(const QVariantList &values)
{
    const qint64 days = values.value(Days).toInt();
    const qint64 hours = values.value(Hours).toInt();
    const qint64 minutes = values.value(Minutes).toInt();
    const qint64 seconds = values.value(Seconds).toInt();
    return (((days * 24 + hours) * 60 + minutes) * 60 + seconds) * 1000;
}

qint64 TimerFile::leadMs(const QVariantList &values)
{
    const qint64 minutes = values.value(LeadMinutes).toInt();
    const qint64 seconds = values.value(LeadSeconds).toInt();
    return (minutes * 60 + seconds) * 1000;
}

#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The timer file: the countdown, sound and notice of a key timer, a 16-line UTF-16LE text file.
namespace TimerFile {

// Positions in the list of timer values.
enum Value {
    Days,
    Hours,
    Minutes,
    Seconds,
    SoundOn,
    SoundFile,
    NoticeOn,
    NoticeText,
    NoticePosition,
    NoticeFontSize,
    LeadMinutes,
    LeadSeconds,
    ValueCount
};

// A 10-second countdown without sound or notice.
QVariantList defaults();

// The values of a file; defaults for what it lacks, all defaults when it cannot be read. The
// sound file comes back as a path in the program's "Sound" folder.
QVariantList read(const QString &fileName);

// The file's bytes for these values (byte-order mark, 16 lines, CR LF). The sound file is written
// as given, up to its first line break; a line break in the notice text is written as a blank.
// No text can add lines of its own.
QByteArray encode(const QVariantList &values);
// Writes encode(values) whole or not at all.
bool write(const QString &fileName, const QVariantList &values);

// Sets one value of a file and rewrites it; the sound file is stored relative to the "Sound"
// folder. Indexes outside the list are refused.
bool setTimerData(const QString &fileName, int index, const QVariant &data);

// The program folder's "Sound" folder.
QString soundFolder();

// Countdown and notice lead in milliseconds, in 64 bits: a file may hold any int.
qint64 countdownMs(const QVariantList &values);
qint64 leadMs(const QVariantList &values);

} // namespace TimerFile

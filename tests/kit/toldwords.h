#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The sentences the program says, with their Chinese forms as the packs' translation table holds
// them: a walk holds what a page said to the sentence of its road in either language.
namespace ToldWords {

struct Sentence
{
    QString english;
    QString chinese;
};
// Every message of the translation table as it stands, its translation empty where it has none.
const QList<Sentence> &messages();

// The Chinese form of an English sentence of the program's own ("" when the table has none).
QString chineseOf(const QString &english);

// The sources of the table that the pattern matches whole, each with its Chinese form.
QList<Sentence> sentencesLike(const QRegularExpression &english);

// Whether the text is one of the sentences, its arguments (%1, %2, ...) filled in, in English or
// in Chinese.
bool isOneOf(const QString &text, const QList<Sentence> &sentences);

// The window's own sentences for a change the device did not take, or went away before or while
// it took: they tell the change failed (or is not known) and never that it was done.
bool isWindowsOwn(const QString &text);
// Of those, the two that say the device did not take a change (the others say it went away).
bool isWindowsRefusal(const QString &text);

} // namespace ToldWords

#include "tests/kit/toldwords.h"

#include "tests/kit/testkit.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

namespace ToldWords {

const QList<Sentence> &messages()
{
    static const QList<Sentence> read = [] {
        QList<Sentence> all;
        QFile file(sourceFolder() + QStringLiteral("/packs/i18n/kelm_zh.ts"));
        if (!file.open(QIODevice::ReadOnly))
            return all;
        QXmlStreamReader xml(&file);
        QString source;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("source"))
                source = xml.readElementText();
            else if (xml.name() == QLatin1String("translation"))
                all << Sentence{source, xml.readElementText()};
        }
        return all;
    }();
    return read;
}

namespace {

// Source -> translation, of every context: a sentence says the same wherever it is written.
const QHash<QString, QString> &table()
{
    static const QHash<QString, QString> read = [] {
        QHash<QString, QString> t;
        for (const Sentence &m : messages()) {
            if (!m.chinese.isEmpty() && !t.contains(m.english))
                t.insert(m.english, m.chinese);
        }
        return t;
    }();
    return read;
}

// The sentence as a pattern: its arguments stand for any text.
QRegularExpression filled(const QString &sentence)
{
    QString pattern = QRegularExpression::escape(sentence);
    static const QRegularExpression argument(QStringLiteral("%\\d"));
    pattern.replace(argument, QStringLiteral(".*"));
    return QRegularExpression(QStringLiteral("^%1$").arg(pattern), QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

QString chineseOf(const QString &english)
{
    return table().value(english);
}

QList<Sentence> sentencesLike(const QRegularExpression &english)
{
    QList<Sentence> found;
    const QRegularExpression whole(QStringLiteral("^(?:%1)$").arg(english.pattern()));
    for (auto it = table().cbegin(); it != table().cend(); ++it) {
        if (whole.match(it.key()).hasMatch())
            found << Sentence{it.key(), it.value()};
    }
    return found;
}

bool isOneOf(const QString &text, const QList<Sentence> &sentences)
{
    for (const Sentence &s : sentences) {
        if (filled(s.english).match(text).hasMatch() || (!s.chinese.isEmpty() && filled(s.chinese).match(text).hasMatch()))
            return true;
    }
    return false;
}

bool isWindowsOwn(const QString &text)
{
    static const QList<Sentence> own = [] {
        QList<Sentence> s;
        for (const char *english :
             {"The mouse did not take the change; the page shows what it holds.",
              "The keyboard did not take the change; the page shows what it holds.",
              "The mouse went away before the change reached it.", "The keyboard went away before the change reached it.",
              "The mouse went away while the change was sent to it, so what it holds is not known; it is read again when "
              "the mouse is plugged in again.",
              "The keyboard went away while the change was sent to it, so what it holds is not known; it is read again "
              "when the keyboard is plugged in again."}) {
            const QString e = QString::fromLatin1(english);
            s << Sentence{e, chineseOf(e)};
        }
        return s;
    }();
    return isOneOf(text, own);
}

bool isWindowsRefusal(const QString &text)
{
    static const QList<Sentence> refusals = [] {
        QList<Sentence> s;
        for (const char *english : {"The mouse did not take the change; the page shows what it holds.",
                                    "The keyboard did not take the change; the page shows what it holds."}) {
            const QString e = QString::fromLatin1(english);
            s << Sentence{e, chineseOf(e)};
        }
        return s;
    }();
    return isOneOf(text, refusals);
}

} // namespace ToldWords

#include "app/hintfile.h"

#include <QFile>
#include <QTextStream>

namespace HintFile {

namespace {

QString unquoted(const QString &field)
{
    if (!field.startsWith(QLatin1Char('"')))
        return field;
    const int last = field.lastIndexOf(QLatin1Char('"'));
    // An opening quote that is never closed keeps the rest.
    QString result = last > 0 ? field.mid(1, last - 1) : field.mid(1);
    result.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return result;
}

} // namespace

bool parseLine(const QString &line, QString *key, QString *text)
{
    int quotes = 0;
    int comma = -1;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"')) {
            ++quotes;
        } else if (c == QLatin1Char(',') && quotes % 2 == 0) {
            comma = i;
            break;
        }
    }
    if (comma < 0)
        return false;
    const QString k = unquoted(line.left(comma));
    if (k.isEmpty())
        return false;
    *key = k;
    *text = unquoted(line.mid(comma + 1));
    return true;
}

QMap<QString, QString> read(const QString &path)
{
    QMap<QString, QString> table;
    if (path.isEmpty())
        return table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::System);
    in.setAutoDetectUnicode(true);
    QString key;
    QString text;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (parseLine(line, &key, &text))
            table.insert(key, text);
    }
    return table;
}

} // namespace HintFile

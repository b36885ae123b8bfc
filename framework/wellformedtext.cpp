#include "framework/wellformedtext.h"

#include <algorithm>

QString wellFormedText(const QString &text)
{
    // Most text holds no surrogate: it goes back as it came, with no copy made.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); }))
        return text;
    QString fixed;
    fixed.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            fixed += c;
            fixed += text.at(++i);
        } else if (c.isSurrogate()) {
            fixed += QChar(QChar::ReplacementCharacter);
        } else {
            fixed += c;
        }
    }
    return fixed;
}

#pragma once

#include <QString>

// The text with every unpaired surrogate replaced by U+FFFD, so that it encodes as
// well-formed UTF-16 in the files other programs read.
QString wellFormedText(const QString &text);

#pragma once

#include <QStringList>

// Kelm's own command line: --help and --version, nothing else.
namespace CommandLine {

// Answers --help or --version on standard output before anything starts (no display, no
// running instance touched). The exit code when the process should end now, else -1.
int answerEarly(int argc, char **argv);

// Before the application object, which needs a display: anything that is neither Kelm's nor
// one of Qt's own options is unknown, said on standard error. 2 when the process should end,
// else -1.
int rejectUnknownEarly(int argc, char **argv);

// After Qt took its own options out: anything left is unknown, said on standard error.
// 2 when the process should end, else -1.
int rejectUnknown(const QStringList &arguments);

QString helpText();
QString version();

} // namespace CommandLine

#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QJSEngine;

// Evaluates a script in a fresh engine that sees no program object and, when it evaluated,
// lets read() take values out of it; the time limit covers both, since reading a property may
// run a getter of the script's own. False when the script failed or was stopped.
bool runSandboxedScript(const QString &source, const QString &fileName, int timeLimitMs,
                        const std::function<void(QJSEngine &)> &read);

// Runs a script of an interface pack or a download in a fresh engine that sees no program
// object, stopped after timeLimitMs, and returns the named global values as data (missing
// names are left out). A script that does not evaluate gives an empty map.
QVariantMap scriptGlobals(const QString &source, const QString &fileName, const QStringList &names,
                          int timeLimitMs = 2000);

// Reads a whole file as UTF-8 and evaluates it as above; a file that does not open gives nothing.
QVariantMap scriptFileGlobals(const QString &path, const QStringList &names, int timeLimitMs = 2000);

// The language number a "hints.js" entry uses for a Qt language (the numbering of the earlier
// Qt releases the file format was made with: 25 is Chinese, 31 English); -1 when unknown.
int hintsLanguageCode(int qtLanguage);

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The download host's scripts "index.qs", "fw.qs" and "lib.qs", read as data: each is run in a
// fresh engine that sees no program object, stopped after a time limit, and only plain values
// are taken out of it. A script that does not evaluate, or lacks a value, gives empty texts,
// 0 and empty lists.
namespace UpdateScripts {

constexpr int timeLimitMs = 2000;

// One property of the "win" object, in the object's property order.
struct WinEntry
{
    QString name;
    QStringList names; // "abandon" and "must": file names
    QString file;      // every other entry
    QString version;
};

struct IndexScript
{
    QString version;
    QString urlWin;
    QString urlFW;
    QList<WinEntry> win;
    // Looks an entry up by name; null when there is none.
    const WinEntry *entry(const QString &name) const;
};

struct FirmwareList
{
    QStringList versions;
    QStringList files;
};

struct PackList
{
    QList<int> versions;
    QStringList files;
};

IndexScript readIndex(const QString &source, const QString &fileName = QStringLiteral("index.qs"));
// ":/index.qs" of the registered index pack, evaluated once for as long as the pack's text
// stays the same. GUI thread only.
const IndexScript &localIndex();
FirmwareList readFirmwareList(const QString &source);
PackList readPackList(const QString &source);

} // namespace UpdateScripts

#pragma once

#include <QString>

class QWidget;

// The modal file and folder dialogs of the device pages. The system's dialogs are the default;
// tests install their own answers.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // Never null.
    static FileDialogs *instance();
    // The caller keeps ownership; null goes back to the system's dialogs.
    static void setInstance(FileDialogs *dialogs);

    // The chosen file, "" when cancelled.
    virtual QString openFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);
    // The file to write, "" when cancelled; start is the proposed file.
    virtual QString saveFile(QWidget *parent, const QString &caption, const QString &start, const QString &filter);
    // The chosen folder, "" when cancelled.
    virtual QString chooseFolder(QWidget *parent, const QString &caption, const QString &folder);

    // The longest file name, in bytes, the file system of the folder takes.
    static int longestName(const QString &folder);
    // Why a new file of that path cannot be made for its name (too long), "" when it can.
    static QString nameRefusal(const QString &path);
    // base + "." + extension, base cut at a character until the folder's file system takes it.
    static QString fittedName(const QString &folder, QString base, const QString &extension);
};

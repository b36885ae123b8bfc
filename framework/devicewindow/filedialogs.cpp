#include "framework/devicewindow/filedialogs.h"

#include <QDir>
#include <QFileDialog>

namespace {
FileDialogs systemDialogs;
FileDialogs *installedDialogs = nullptr;
} // namespace

FileDialogs *FileDialogs::instance()
{
    return installedDialogs ? installedDialogs : &systemDialogs;
}

void FileDialogs::setInstance(FileDialogs *dialogs)
{
    installedDialogs = dialogs;
}

QString FileDialogs::openFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    return QDir::fromNativeSeparators(QFileDialog::getOpenFileName(parent, caption, folder, filter));
}

QString FileDialogs::saveFile(QWidget *parent, const QString &caption, const QString &start, const QString &filter)
{
    return QDir::fromNativeSeparators(QFileDialog::getSaveFileName(parent, caption, start, filter));
}

QString FileDialogs::chooseFolder(QWidget *parent, const QString &caption, const QString &folder)
{
    return QDir::fromNativeSeparators(QFileDialog::getExistingDirectory(parent, caption, folder,
                                                                        QFileDialog::ShowDirsOnly));
}

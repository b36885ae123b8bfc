#include "framework/devicewindow/filedialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace {
FileDialogs systemDialogs;
FileDialogs *installedDialogs = nullptr;

// The dialog wide enough for its columns, each as wide as what it lists (a date is never cut);
// the chosen path, "" when cancelled.
QString ask(QFileDialog &dialog)
{
    dialog.resize(dialog.sizeHint().expandedTo(QSize(860, 480)));
    if (auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = tree->header();
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return QDir::fromNativeSeparators(dialog.selectedFiles().value(0));
}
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
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return ask(dialog);
}

QString FileDialogs::saveFile(QWidget *parent, const QString &caption, const QString &start, const QString &filter)
{
    QFileDialog dialog(parent, caption, start, filter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return ask(dialog);
}

QString FileDialogs::chooseFolder(QWidget *parent, const QString &caption, const QString &folder)
{
    QFileDialog dialog(parent, caption, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return ask(dialog);
}

#include "framework/devicewindow/filedialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTreeView>

#include <climits>
#include <unistd.h>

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

// Qt's own save dialog refuses a name that is too long without a word (Save greyed, Enter
// ignored): this one says why, under the name as it is typed and in a box on Enter.
class SaveDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

protected:
    // Qt makes its widgets when the dialog is first shown.
    void showEvent(QShowEvent *event) override
    {
        QFileDialog::showEvent(event);
        auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *grid = qobject_cast<QGridLayout *>(layout());
        if (name && grid && !watched) {
            watched = true;
            auto *why = new QLabel(this);
            why->setObjectName(QStringLiteral("nameRefusal"));
            why->setWordWrap(true);
            why->setStyleSheet(QStringLiteral("color: #b00020"));
            why->hide();
            grid->addWidget(why, grid->rowCount(), 0, 1, grid->columnCount());
            const auto check = [this, why](const QString &text) {
                const QString refusal =
                    text.isEmpty() ? QString() : FileDialogs::nameRefusal(directory().absoluteFilePath(text));
                why->setText(refusal);
                why->setVisible(!refusal.isEmpty());
            };
            connect(name, &QLineEdit::textChanged, this, check);
            check(name->text());
        }
    }

public:
    void accept() override
    {
        const QString why = FileDialogs::nameRefusal(QDir::fromNativeSeparators(selectedFiles().value(0)));
        if (!why.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), why);
            return;
        }
        QFileDialog::accept();
    }

private:
    bool watched = false;
};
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
    SaveDialog dialog(parent, caption, start, filter);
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

int FileDialogs::longestName(const QString &folder)
{
    // The nearest folder that is there answers for the file system.
    QString at = QFileInfo(folder).absoluteFilePath();
    while (!QFileInfo(at).isDir() && at != QLatin1String("/"))
        at = QFileInfo(at).absolutePath();
    const long longest = pathconf(QFile::encodeName(at).constData(), _PC_NAME_MAX);
    return longest > 0 && longest < INT_MAX ? int(longest) : NAME_MAX;
}

QString FileDialogs::nameRefusal(const QString &path)
{
    const QFileInfo info(path);
    if (info.fileName().isEmpty() || info.exists())
        return QString();
    const int bytes = int(QFile::encodeName(info.fileName()).size());
    const int longest = longestName(info.absolutePath());
    if (bytes <= longest)
        return QString();
    return QCoreApplication::translate("FileDialogs",
                                       "The file name is too long: %1 bytes, where this folder takes at most %2. "
                                       "Choose a shorter name.")
        .arg(bytes)
        .arg(longest);
}

QString FileDialogs::fittedName(const QString &folder, QString base, const QString &extension)
{
    const QString suffix = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    const int longest = longestName(folder);
    while (!base.isEmpty() && QFile::encodeName(base + suffix).size() > longest) {
        // A character outside the basic plane goes whole.
        base.chop(base.size() > 1 && base.back().isLowSurrogate() ? 2 : 1);
    }
    return base + suffix;
}

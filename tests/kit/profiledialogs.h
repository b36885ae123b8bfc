#pragma once

#include "framework/devicewindow/filedialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A device window whose profile file dialogs answer from the test and note each question as
// "open|caption|start|filter" or "save|caption|start|filter".
template <class Window>
class AnsweringWindow : public Window
{
public:
    using Window::Window;
    using FileDialog = typename Window::FileDialog;
    QString askFileName(FileDialog kind, const QString &caption, const QString &start, const QString &filter) override
    {
        asked << QStringLiteral("%1|%2|%3|%4").arg(kind == FileDialog::Open ? "open" : "save", caption, start, filter);
        return answer;
    }
    QStringList asked;
    QString answer;
};

// The same for a window the device builds itself: installed as the program's file dialogs.
class AnsweringDialogs : public FileDialogs
{
public:
    AnsweringDialogs() { FileDialogs::setInstance(this); }
    ~AnsweringDialogs() override { FileDialogs::setInstance(nullptr); }
    QString openFile(QWidget *, const QString &caption, const QString &folder, const QString &filter) override
    {
        asked << QStringLiteral("open|%1|%2|%3").arg(caption, folder, filter);
        return answer;
    }
    QString saveFile(QWidget *, const QString &caption, const QString &start, const QString &filter) override
    {
        asked << QStringLiteral("save|%1|%2|%3").arg(caption, start, filter);
        return answer;
    }
    QStringList asked;
    QString answer;
};

namespace ProfileDialogs {

// Export of a profile to the file the Export dialog proposes, as a user who takes the proposal
// does; the path written, "" when nothing was.
template <class Window, class Answers>
QString exportWithProposedName(Window &window, Answers &answers, uchar profileNo)
{
    answers.answer.clear();
    window.profileSave(profileNo);
    if (answers.asked.isEmpty())
        return QString();
    answers.answer = answers.asked.last().section(QLatin1Char('|'), 2, 2);
    return window.profileSave(profileNo);
}

// The files the Load dialog of a profile lists: those of its start folder that its filter takes.
template <class Window, class Answers>
QStringList loadDialogListing(Window &window, Answers &answers, uchar profileNo)
{
    answers.answer.clear();
    window.profileLoad(profileNo);
    if (answers.asked.isEmpty())
        return {};
    const QString question = answers.asked.last();
    static const QRegularExpression pattern(QStringLiteral("\\(([^)]*)\\)$"));
    const QString patterns = pattern.match(question.section(QLatin1Char('|'), 3)).captured(1);
    return QDir(question.section(QLatin1Char('|'), 2, 2))
        .entryList(patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts), QDir::Files);
}

} // namespace ProfileDialogs

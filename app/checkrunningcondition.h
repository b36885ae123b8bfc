#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The start check: names the companion files expected beside the program. It examines none of
// them and always lets the program start.
class CheckRunningCondition : public QObject
{
    Q_OBJECT
public:
    CheckRunningCondition();

    const QStringList &fileNames() const { return files; }

public slots:
    bool StartCheck();

private:
    QString appDir;
    QStringList files;
};

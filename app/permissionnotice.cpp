#include "app/permissionnotice.h"

#include "framework/programfolder.h"

#include <QCoreApplication>
#include <QFileInfo>

// Where the install puts the rule, relative to the installed executable's folder.
#ifndef KELM_INSTALLED_UDEV_RULE
#define KELM_INSTALLED_UDEV_RULE "../lib/udev/rules.d/70-kelm.rules"
#endif

namespace {

const char ruleName[] = "70-kelm.rules";

QString shellQuoted(const QString &text)
{
    static const QString plain = QStringLiteral(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+=:@");
    for (QChar c : text) {
        if (!plain.contains(c)) {
            QString quoted = text;
            quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
            return QLatin1Char('\'') + quoted + QLatin1Char('\'');
        }
    }
    return text;
}

} // namespace

QString PermissionNotice::fixCommand()
{
    const QString reload = QStringLiteral(
        "sudo udevadm control --reload-rules && sudo udevadm trigger --subsystem-match=hidraw");
    for (const char *folder : {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d"}) {
        if (QFileInfo::exists(QLatin1String(folder) + QLatin1Char('/') + QLatin1String(ruleName)))
            return reload;
    }
    // The rule the program came with: under the install prefix, or beside the built program.
    QString rule = QCoreApplication::applicationDirPath() + QStringLiteral("/" KELM_INSTALLED_UDEV_RULE);
    if (!QFileInfo::exists(rule))
        rule = ProgramFolder::filePath(QLatin1String(ruleName));
    return QStringLiteral("sudo install -m 0644 ") + shellQuoted(QFileInfo(rule).absoluteFilePath())
        + QStringLiteral(" /etc/udev/rules.d/") + QLatin1String(ruleName) + QStringLiteral(" && ") + reload;
}

QString PermissionNotice::text(const QString &modelName)
{
    return QCoreApplication::translate("PermissionNotice",
                                       "%1 is connected, but this user has no permission to open it. "
                                       "To allow it, run:")
               .arg(modelName)
        + QLatin1Char('\n') + fixCommand();
}

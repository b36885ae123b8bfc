#include "framework/devicewindow/devicepagewindow.h"

#include "framework/deviceshell.h"
#include "framework/devicewindow/versioncheck.h"
#include "framework/profilehotkey.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "platform/shortcut/globalshortcut.h"
#include "platform/input/desktopinput.h"

#include <QCursor>
#include <QDir>
#include <QKeySequence>
#include <QMetaObject>
#include <QSettings>

namespace {

struct BrowserRow
{
    const char *object;
    enum { Macro, Sound, Timer } folder;
    // Skipped on a page without it; the others are pointed whether or not the page has them.
    bool optional;
};

// Every file browser a device page can have.
constexpr BrowserRow Browsers[] = {
    {"fbKAMacro", BrowserRow::Macro, false},     {"fbKAMacro1", BrowserRow::Macro, true},
    {"fbMMMacro", BrowserRow::Macro, false},     {"fbNASound", BrowserRow::Sound, false},
    {"fbNATimer", BrowserRow::Timer, false},     {"fbTSAlarmFile", BrowserRow::Sound, false},
    {"fbTSTimer", BrowserRow::Timer, false},     {"fbSoundFileEdit", BrowserRow::Sound, true},
};

} // namespace

DevicePageWindow::DevicePageWindow(QWidget *parent, HIDDevice *device)
    : HIDDeviceUI(parent, device)
{
}

DevicePageWindow::~DevicePageWindow() = default;

QString DevicePageWindow::checkKelmVersion()
{
    QString version;
    if (kelmWindow) {
        if (!kelmVersionCheckEnd().isEmpty())
            DeviceShell::instance()->askOnlineAgain();
        QMetaObject::invokeMethod(kelmWindow, "takeOnlineVersion", Q_RETURN_ARG(QString, version));
    }
    return version;
}

bool DevicePageWindow::updateKelm()
{
    bool result = false;
    if (kelmWindow)
        QMetaObject::invokeMethod(kelmWindow, "saveThenCheckForUpdate", Q_RETURN_ARG(bool, result));
    return result;
}

QString DevicePageWindow::checkFWVersion()
{
    DeviceShell *shell = DeviceShell::instance();
    if (!shell->firmwareCheckEnd(deviceType()).isEmpty())
        shell->askOnlineAgain();
    return shell->takeFirmwareVersion(deviceType());
}

QString DevicePageWindow::kelmVersionCheckEnd()
{
    QString ended;
    if (kelmWindow)
        QMetaObject::invokeMethod(kelmWindow, "onlineVersionEnd", Q_RETURN_ARG(QString, ended));
    return ended;
}

QString DevicePageWindow::firmwareCheckEnd()
{
    return DeviceShell::instance()->firmwareCheckEnd(deviceType());
}

void DevicePageWindow::startPackCheck(const QString &displayName)
{
    VersionCheck::startPackCheck(this, displayName,
                                 [this] { return qmlView->objectProperty(QString(), "version").toInt(); });
}

QString DevicePageWindow::hotKeyText(int modifiers, int key, quint32 nativeScanCode)
{
    // Some keys have no name with a modifier held (Ctrl+Pause is Break): the key itself counts.
    if ((key == 0 || key == Qt::Key_unknown) && nativeScanCode)
        key = ShortcutBackend::instance()->keyOfScanCode(nativeScanCode);
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_AltGr:
    case Qt::Key_unknown:
    case 0:
        return QString();
    default:
        break;
    }
    const Qt::KeyboardModifiers kept = Qt::KeyboardModifiers(modifiers)
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier);
    return QKeySequence(QKeyCombination(kept, Qt::Key(key))).toString(QKeySequence::PortableText);
}

QString DevicePageWindow::hotKeyRefusal()
{
    return ProfileHotKey::lastRefusal();
}

QString DevicePageWindow::hotKeyNotice(QString keySequence)
{
    return keySequence.isEmpty() ? QString() : DeviceShell::instance()->hotKeyNotice(keySequence);
}

QPoint DevicePageWindow::getCursorPos()
{
    return QCursor::pos();
}

bool DevicePageWindow::isMouseLButtonClickedGlobally()
{
    DesktopInput *input = DesktopInput::instance();
    return input && input->sample().down.test(VirtualKey::LButton);
}

void DevicePageWindow::pointFileBrowsers(const QSettings *settings, const QString &macroFolder,
                                         const QString &soundFolder, const QString &timerFolder)
{
    if (!settings)
        return;
    for (const BrowserRow &row : Browsers) {
        const QString object = QString::fromLatin1(row.object);
        if (row.optional && !qmlView->findObject(object))
            continue;
        QString fallback;
        switch (row.folder) {
        case BrowserRow::Macro: fallback = macroFolder; break;
        case BrowserRow::Sound: fallback = soundFolder; break;
        case BrowserRow::Timer: fallback = timerFolder; break;
        }
        // The sound editor's browser has its own key.
        const QString key = object == QLatin1String("fbSoundFileEdit") ? QStringLiteral("Paths/fbSoundFileEditPath")
                                                                         : QStringLiteral("Paths/") + object;
        const QString path = ProgramFolder::path() + QLatin1Char('/') + settings->value(key, fallback).toString();
        if (!QDir(path).exists())
            QDir().mkdir(path);
        qmlView->setObjectProperty(object, "path", path);
        qmlView->setObjectProperty(object, "dirName", QStringLiteral("."));
        qmlView->call(object, "refresh");
    }
}

void DevicePageWindow::sendProfileNames(const QStringList &names)
{
    for (int i = 0; i < names.size(); ++i) {
        const QVariantList args{i, names.at(i)};
        qmlView->call(QStringLiteral("menu"), "setProfileName", args);
        qmlView->call(QStringLiteral("menu2"), "setProfileName", args);
    }
}

#include "devices/tolm/tolmui.h"

#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmprofile.h"
#include "framework/deviceshell.h"
#include "framework/devicewindow/versioncheck.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QResource>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace {


// The sound editor's browser reads a key of its own that nothing writes, so it always starts
// in the sound folder.

} // namespace

TolmUI::TolmUI(quint32 id, QWidget *parent, HIDDevice *dev)
    : KeyboardPageWindow(id, parent, dev),
      qmlName(QString::fromLatin1((tolmModelOf(id) ? tolmModelOf(id) : &TolmModels[0])->packKey))
{
    setGeometry(0, 0, 1024, 690);
    keyFunctionCodes = buildKeyFunctionCodes();

    Tolm *d = tolm();
    PageSetup setup;
    setup.packKey = qmlName;
    if (d) {
        takeDeviceFolders(setup, *d);
        setup.profileFiles = ProfileFiles{d->profilePath(), d->shortName(), true};
    }
    setup.translationContext = "TolmUI";
    buildKeyboardPage(setup, d ? d->currentProfileIndex() : -1, deviceMacroModified(), QStringLiteral("tolm"), [&] {
        qmlView->call(QStringLiteral("menu"), "setMuscleMemoryEnabled",
                      {!d || d->firmwareVersion() != QLatin1String("1.20")});
    });
    qmlView->call(QStringLiteral("pageMouseLuminance"), "load");
    // A key table that did not read leaves the page on a copy the keyboard never gave.
    if (d && !d->isKeyTableLoaded())
        QTimer::singleShot(0, this, [this] { VersionCheck::tellDisconnected(this, modelWord()); });
    if (d && d->hasCommunicationFault())
        QTimer::singleShot(1000, this, &TolmUI::slot_Wait_Kill);
}

TolmUI::~TolmUI()
{
    releasePage();
}

// Keys that play a renamed or removed macro file follow it; the Tolm's notices name sound files
// too, and test them when they are next used.
void TolmUI::pageFileRenamed(FilePanes::FileKind kind, const QString &from, const QString &to)
{
    if (kind == FilePanes::MacroFile || kind == FilePanes::SoundFile)
        renameMacroReferences(from, to);
}

void TolmUI::pageFileRemoved(FilePanes::FileKind kind, const QString &path)
{
    if (kind == FilePanes::MacroFile)
        resetMacroKeys(path);
}

Tolm *TolmUI::tolm() const
{
    return qobject_cast<Tolm *>(device.data());
}

TolmProfile *TolmUI::currentProfile() const
{
    Tolm *d = tolm();
    return d ? d->currentProfile() : nullptr;
}

TolmProfile *TolmUI::profileAt(int profileNo) const
{
    Tolm *d = tolm();
    if (!d || profileNo < 0 || profileNo >= d->profiles().size())
        return nullptr;
    return d->profiles().at(profileNo);
}

QString TolmUI::modelWord() const
{
    const TolmModel *model = tolmModelOf(vidPid);
    return model ? QString::fromLatin1(model->displayName) : QString();
}

KeyboardPageWindow::Usage TolmUI::usage()
{
    Tolm *d = tolm();
    if (!d)
        return {};
    return {usedMacroBlockCount(), d->macroBlockCount(), int(d->usedDefineKeys().size())};
}

QVariantMap TolmUI::pageFacts() const
{
    QVariantMap facts;
    if (Tolm *d = tolm()) {
        facts.insert(QStringLiteral("profileCount"), d->profileCount());
        facts.insert(QStringLiteral("displayName"), d->model() ? QString::fromLatin1(d->model()->displayName) : QString());
    }
    return facts;
}

QVariantList TolmUI::pageKeys() const
{
    QVariantList keys;
    Tolm *d = tolm();
    if (!d)
        return keys;
    const QMap<uchar, QString> &names = d->usageNames();
    const QMap<uchar, uchar> &usages = d->keyUsages();
    for (auto it = usages.cbegin(); it != usages.cend(); ++it) {
        // A key without a usage has no name either: the page cannot offer it.
        if (it.value() == 0)
            continue;
        keys.append(QVariantMap{{QStringLiteral("index"), int(it.key())},
                                {QStringLiteral("usage"), int(it.value())},
                                {QStringLiteral("name"), names.value(it.value())}});
    }
    return keys;
}

// --- HIDDeviceUI ---

int TolmUI::deviceType()
{
    const TolmModel *model = tolmModelOf(vidPid);
    return model ? model->deviceId : -1;
}

QSettings *TolmUI::keyboardSettings() const
{
    Tolm *d = tolm();
    return d ? d->settings() : nullptr;
}

// --- versions and firmware ---

void TolmUI::autoCheckFWVersion()
{
    VersionCheck::startFirmwareCheck(this, modelWord(), [this] { updateFW(); });
}

void TolmUI::slot_Wait_Kill()
{
    const int type = deviceType();
    const QString text = tr("There is something wrong with the USB-port, please try another one.");
    // Closing the device deletes its window: the warning must not need this object.
    QPointer<TolmUI> self(this);
    if (type > 0 && kelmWindow)
        QMetaObject::invokeMethod(kelmWindow, "closeDevice", Q_ARG(int, type));
    if (self)
        self->showWarning(text, QStringLiteral("KELM"));
    else
        QMessageBox::warning(nullptr, QStringLiteral("KELM"), text);
}

void TolmUI::showWarning(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

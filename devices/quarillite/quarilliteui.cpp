#include "devices/quarillite/quarilliteui.h"

#include "devices/quarillite/quarillite.h"
#include "devices/quarillite/quarillitekeys.h"
#include "devices/quarillite/quarilliteprofile.h"
#include "framework/devicewindow/versioncheck.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"

#include <QSettings>
#include <QTimer>

QuarilLiteUI::WindowModel QuarilLiteUI::liteWindowModel(quint32 id)
{
    const QuarilLiteModel *model = quarilLiteModel(quint16(id));
    if (model && (id >> 16) != QuarilLiteVendorId)
        model = nullptr;
    // Another id in the family's vendor gets the Lite's own page.
    return {model, "quarillite", model ? model->skinFolder : "QuarilLite",
            model ? QString::fromLatin1(model->replugWord) : QString()};
}

QuarilLiteUI::QuarilLiteUI(quint32 id, QWidget *parent, HIDDevice *dev)
    : QuarilLiteUI(id, parent, dev, liteWindowModel(id))
{
}

QuarilLiteUI::QuarilLiteUI(quint32 id, QWidget *parent, HIDDevice *dev, const WindowModel &model)
    : KeyboardPageWindow(id, parent, dev), modelRow(model.row), modeWord(model.modeWord)
{
    qmlName = QString::fromLatin1(modelRow ? modelRow->packKey : model.otherPack);
    setGeometry(0, 0, 1024, 690);
    keyFunctionCodes = buildKeyFunctionCodes();

    QuarilLite *d = quaril();
    PageSetup setup;
    setup.packKey = qmlName;
    if (d) {
        takeDeviceFolders(setup, *d);
        setup.profileFiles = ProfileFiles{d->profilePath(), d->profileExtension(), false};
    }
    setup.translationContext = "QuarilLiteUI";
    buildKeyboardPage(setup, d ? d->currentProfileIndex() : -1, d && d->isMacroModified(),
                      QLatin1String(model.skinFolder));
    // The firmware check is the window's own, not the page's: it starts once the window is up.
    QTimer::singleShot(0, this, &QuarilLiteUI::autoCheckFWVersion);
}

QuarilLiteUI::~QuarilLiteUI()
{
    releasePage();
}

QuarilLite *QuarilLiteUI::quaril() const
{
    return qobject_cast<QuarilLite *>(device.data());
}

QuarilLiteProfile *QuarilLiteUI::currentProfile() const
{
    QuarilLite *d = quaril();
    return d ? d->currentProfile() : nullptr;
}

QuarilLiteProfile *QuarilLiteUI::profileAt(int profileNo) const
{
    QuarilLite *d = quaril();
    return d ? d->profile(profileNo) : nullptr;
}

QString QuarilLiteUI::modelWord() const
{
    return modelRow ? QString::fromLatin1(modelRow->firmwareName) : QString();
}

QVariantMap QuarilLiteUI::pageFacts() const
{
    QVariantMap facts;
    if (QuarilLite *d = quaril()) {
        facts.insert(QStringLiteral("profileCount"), d->profileCount());
        facts.insert(QStringLiteral("displayName"), d->model() ? QString::fromLatin1(d->model()->displayName) : QString());
    }
    return facts;
}

QString QuarilLiteUI::usageName(uchar usage)
{
    // The keyboard's name table has none for the right Windows key, which the key page offers.
    if (usage == RightWinUsage)
        return QStringLiteral("R-Win");
    return QuarilLiteKeys::keyNames().value(usage);
}

QVariantList QuarilLiteUI::pageKeys() const
{
    QVariantList keys;
    if (!quaril())
        return keys;
    const QMap<uchar, uchar> &usages = QuarilLiteKeys::keyNumberUsages();
    for (auto it = usages.cbegin(); it != usages.cend(); ++it) {
        // A key without a usage has no name either: the page cannot offer it.
        const QString name = usageName(it.value());
        if (it.value() == 0 || name.isEmpty())
            continue;
        keys.append(QVariantMap{{QStringLiteral("index"), int(it.key())},
                                {QStringLiteral("usage"), int(it.value())},
                                {QStringLiteral("name"), name}});
    }
    return keys;
}

// --- HIDDeviceUI ---

int QuarilLiteUI::deviceType()
{
    return modelRow ? modelRow->deviceId : -1;
}

KeyboardPageWindow::Usage QuarilLiteUI::usage()
{
    QuarilLite *d = quaril();
    if (!d)
        return {};
    return {int(d->usedMacroBlocks().size()), d->macroBlockCount(), int(d->usedDefineKeys().size())};
}
QSettings *QuarilLiteUI::keyboardSettings() const
{
    QuarilLite *d = quaril();
    return d ? d->settings() : nullptr;
}

// --- firmware ---

void QuarilLiteUI::autoCheckFWVersion()
{
    VersionCheck::startFirmwareCheck(this, modelWord(), [this] { updateFW(); });
}

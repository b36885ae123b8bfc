// Lighting, per-key pictures and keyboard options of the Quaril RGB window. The keyboard holds
// all of it: every read asks the keyboard, every write goes to it at once.

#include "devices/quarilrgb/quarilrgbui.h"

#include "devices/quarilrgb/quarilrgb.h"
#include "devices/quarilrgb/quarilrgbcommands.h"
#include "devices/quarilrgb/quarilrgbkeys.h"
#include "devices/quarilrgb/quarilrgbprofile.h"
#include "framework/atomicfile.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr int PictureBytes = QuarilRGBCommands::PictureSize;
// A picture file is read whole; anything past the magic and one picture is not looked at.
constexpr qint64 PictureFileBytes = 4 + PictureBytes;

QVariantList valuesOf(const QByteArray &bytes)
{
    QVariantList values;
    values.reserve(bytes.size());
    for (char c : bytes)
        values.append(int(uchar(c)));
    return values;
}

// Missing entries are 0; entries past the picture are ignored.
QByteArray bytesOf(const QList<QVariant> &values)
{
    QByteArray bytes(PictureBytes, '\0');
    for (int i = 0; i < PictureBytes && i < values.size(); ++i)
        bytes[i] = char(values.at(i).toInt() & 0xFF);
    return bytes;
}

// Where the picture dialogs start: the desktop, or the home folder on a system without one.
QString pictureFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

QString cannotOpen(const QString &file)
{
    return QStringLiteral("Cannot open file:\n%1").arg(file);
}

} // namespace

QList<QVariant> QuarilRGBUI::getLedModel()
{
    QuarilRGBProfile *p = currentProfile();
    if (!p)
        return {0, 0, 0, 0};
    uchar model[4];
    p->readLedModel(model);
    return {int(model[0]), int(model[1]), int(model[2]), int(model[3])};
}

void QuarilRGBUI::setLedModel(uchar effect, uchar speed, uchar light, uchar direction)
{
    if (QuarilRGBProfile *p = currentProfile())
        tellUnlessTaken(p->sendLedModel(uint(effect) | uint(speed) << 8 | uint(light) << 16 | uint(direction) << 24),
                        text(QT_TR_NOOP("The keyboard did not take the lighting effect.")));
}

QList<QVariant> QuarilRGBUI::getLedColor()
{
    QuarilRGBProfile *p = currentProfile();
    if (!p)
        return {0, 0, 0};
    uchar colour[3];
    p->readLedColor(colour);
    return {int(colour[0]), int(colour[1]), int(colour[2])};
}

void QuarilRGBUI::setLedColor(uchar r, uchar g, uchar b)
{
    QuarilRGBProfile *p = currentProfile();
    if (!p)
        return;
    HidChange change = p->ledColorChange(r, g, b);
    if (!runChange(change, text(QT_TR_NOOP("The keyboard did not take the change."))))
        return;
    // It took the colour: the page shows it, though the keyboard could not say so.
    if (!p->confirmLedColor())
        tell(text(QT_TR_NOOP("The keyboard took the colour but did not answer when asked for it.")));
}

QList<QVariant> QuarilRGBUI::getUserPicture(int index)
{
    QuarilRGB *d = quaril();
    QByteArray picture(PictureBytes, '\0');
    // A picture the keyboard does not have, or a failed read, shows dark; a failed read is
    // told, so the page keeps the picture it shows.
    if (d && index >= 0 && index < QuarilRGBCommands::PictureCount
        && !tellUnlessTaken(d->readUserPicture(uchar(index), reinterpret_cast<uchar *>(picture.data())),
                            text(QT_TR_NOOP("The keyboard did not give picture %1.")).arg(index + 1)))
        picture.fill('\0');
    return valuesOf(picture);
}

bool QuarilRGBUI::setUserPicture(int index, QList<QVariant> listData)
{
    QuarilRGB *d = quaril();
    if (!d || index < 0 || index >= QuarilRGBCommands::PictureCount)
        return false;
    const QByteArray picture = bytesOf(listData);
    const bool written = d->writeUserPicture(uchar(index), reinterpret_cast<const uchar *>(picture.constData()));
    tell(written ? text(QT_TR_NOOP("Picture %1 was written to the keyboard.")).arg(index + 1)
                 : text(QT_TR_NOOP("The keyboard did not take the change.")));
    return written;
}

void QuarilRGBUI::saveUserPictureToFile(QList<QVariant> listData)
{
    QString file = askFileName(FileDialog::Save, text(QT_TR_NOOP("Open File")), pictureFolder(),
                               text(QT_TR_NOOP("DOR Files(*.dor)")));
    if (file.isEmpty())
        return;
    // A name typed without its kind still lists among the picture files.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".dor");
    QString error;
    if (!writeFileAtomically(file, QuarilRGBKeys::fileOfPicture(bytesOf(listData)), &error))
        showWarning(text(QT_TR_NOOP("Save File")), FileWrite::notWritten(file, error));
}

std::optional<QVariantList> QuarilRGBUI::readPictureFile(const QString &file)
{
    QFile in(file);
    std::optional<QByteArray> picture;
    if (in.open(QIODevice::ReadOnly))
        picture = QuarilRGBKeys::pictureOfFile(in.read(PictureFileBytes));
    if (!picture) {
        showWarning(text(QT_TR_NOOP("Read File")), cannotOpen(file));
        return std::nullopt;
    }
    return valuesOf(*picture);
}

bool QuarilRGBUI::loadUserPictureFromFile()
{
    const QString file = askFileName(FileDialog::Open, text(QT_TR_NOOP("Open File")), pictureFolder(),
                                     text(QT_TR_NOOP("DOR Files(*.dor)")));
    if (file.isEmpty())
        return false;
    const std::optional<QVariantList> values = readPictureFile(file);
    if (!values)
        return false;
    qmlView->call(QStringLiteral("pageKeyboardLuminance"), "loadPictureFromFile", {QVariant(*values)});
    return true;
}

void QuarilRGBUI::showPicture(const QByteArray &picture)
{
    qmlView->call(QStringLiteral("pageKeyboardLuminance"), "loadPictureFromFile", {QVariant(valuesOf(picture))});
}

void QuarilRGBUI::pictureReset(int pictureindex)
{
    const QString folder = ProgramFolder::path() + QStringLiteral("/Custom/") + modelName();
    if (QDir(folder).exists()) {
        if (pictureindex < 1 || pictureindex > QuarilRGBCommands::PictureCount) {
            qCDebug(lcQuarilRGB) << "pictureindex ERROR";
            return;
        }
        const std::optional<QVariantList> values =
            readPictureFile(folder + QStringLiteral("/default_%1.dor").arg(pictureindex));
        if (values)
            qmlView->call(QStringLiteral("pageKeyboardLuminance"), "loadPictureFromFile", {QVariant(*values)});
        return;
    }
    showPicture(QuarilRGBKeys::defaultPicture(pictureindex - 1));
}

// --- options ---

void QuarilRGBUI::set_Fn_Rwin(bool isFnChanged)
{
    if (QuarilRGB *d = quaril())
        tellUnlessTaken(d->setFnRWin(isFnChanged), tr("The keyboard did not take the Fn and right Windows key setting."));
}

bool QuarilRGBUI::get_Fn_Rwin()
{
    QuarilRGB *d = quaril();
    return d && d->isFnRWinOn();
}

void QuarilRGBUI::set_Consecutive(bool isConsecutiveChanged)
{
    if (QuarilRGB *d = quaril())
        tellUnlessTaken(d->setConsecutive(isConsecutiveChanged), tr("The keyboard did not take the consecutive key presses setting."));
}

bool QuarilRGBUI::get_Consecutive()
{
    QuarilRGB *d = quaril();
    return d && d->isConsecutiveOn();
}

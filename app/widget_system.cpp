// Services that act on the computer as a whole: notices with their voice, music, the mouse
// settings of the desktop, volumes and the programs a device button can start.
#include "app/widget.h"

#include "framework/atomicfile.h"
#include "framework/deviceshell.h"
#include "platform/hid/hidbus.h"
#include "platform/sound/audioplayer.h"
#include "platform/input/desktopinput.h"
#include "platform/mixer/mixer.h"
#include "platform/pointer/pointersettings.h"
#include "platform/process/processlauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

namespace {

constexpr int noticeSoundDelayMs = 500;
constexpr int musicCleanUpDelayMs = 100;

// Notice options by sound category: profile, DPI, volume.
const char *const noticeGroups[] = {"cnoProfileChange", "cnoDPIChange", "cnoVolumeChange"};

// False, with the file's sentence in told, when the copy could not be written.
bool copyResourceIfMissing(const QString &resource, const QString &target, QString *told)
{
    if (QFile::exists(target))
        return true;
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly))
        return true;
    if (writeFileAtomically(target, source.readAll()))
        return true;
    *told = FileWrite::notWritten(target);
    return false;
}

int percentOf(std::optional<double> level)
{
    if (!level)
        return 0;
    const double rounded = std::floor(*level * 100.0 + 0.5);
    return int(quint8(std::clamp(rounded, 0.0, 100.0)));
}

} // namespace

void Widget::loadNoticeSounds()
{
    noticeSounds.clear();
    const char *const folders[] = {":/basic/soundFemale/", ":/basic/soundMale/"};
    for (int voice = 0; voice < 2; ++voice) {
        const QString folder = QLatin1String(folders[voice]);
        const auto add = [&](int code, int file) {
            noticeSounds.insert((voice << 16) + code, folder + QString::number(file) + QStringLiteral(".wav"));
        };
        for (int profile = 0; profile < 10; ++profile)
            add(profile, profile + 1);
        for (int level = 0; level < 6; ++level)
            add(256 + level, 11 + level);
        add(511, 17);
        add(510, 18);
    }
    const QString sound = soundFolder();
    QDir().mkpath(sound);
    QString told;
    bool copied = copyResourceIfMissing(QStringLiteral(":/basic/Alarm.wav"), sound + QStringLiteral("/Alarm.wav"), &told);
    for (int i = 2; i <= 5 && copied; ++i) {
        copied = copyResourceIfMissing(QStringLiteral(":/basic/Alarm%1.wav").arg(i),
                                       sound + QStringLiteral("/Alarm%1.wav").arg(i), &told);
    }
    // Once, without waiting: the program goes on without the alarm sounds it could not copy.
    if (!copied) {
        DeviceShell::instance()->ask(nullptr, QString(), 6, tr("The alarm sounds could not be put in the sound folder: %1").arg(told),
                                     QString(), QString(), QString(), {});
    }
}

void Widget::notifyProfileChange(QString profileText, int soundIndex)
{
    if (settings->value(QStringLiteral("cnoProfileChange/useOSD"), false).toBool())
        callNoticeDisplay("showProfile", {profileText});
    queuedNoticeSound = soundIndex;
    QTimer::singleShot(noticeSoundDelayMs, this, &Widget::systemSoundPlay);
}

void Widget::notifyDpiChange(int dpi, int level)
{
    if (settings->value(QStringLiteral("cnoDPIChange/useOSD"), false).toBool())
        callNoticeDisplay("showDpi", {dpi});
    queuedNoticeSound = 256 + level;
    QTimer::singleShot(noticeSoundDelayMs, this, &Widget::systemSoundPlay);
}

void Widget::notifyVolumeChange(bool up)
{
    if (settings->value(QStringLiteral("cnoVolumeChange/useOSD"), false).toBool())
        callNoticeDisplay("showVolume", {getMasterVolume()});
    queuedNoticeSound = up ? 511 : 510;
    QTimer::singleShot(noticeSoundDelayMs, this, &Widget::systemSoundPlay);
}

void Widget::queueNoticeSound(int category, int index)
{
    queuedNoticeSound = (category << 8) + index;
    QTimer::singleShot(noticeSoundDelayMs, this, &Widget::systemSoundPlay);
}

void Widget::systemSoundPlay()
{
    // 510 and 511 (volume down, up) count as category 2.
    const uint category = (uint(queuedNoticeSound) + 2) >> 8;
    if (category > 2)
        return;
    const QString group = QLatin1String(noticeGroups[category]);
    if (!settings->value(group + QStringLiteral("/useSound"), false).toBool())
        return;
    const uint voice = quint16(settings->value(group + QStringLiteral("/genre"), 0).toInt());
    const QString file = noticeSounds.value(int((voice << 16) + uint(queuedNoticeSound)));
    if (file.isEmpty())
        return;
    if (!noticePlayer)
        noticePlayer = AudioPlayer::create();
    noticePlayer->clear();
    noticePlayer->setSource(file);
    noticePlayer->play();
}

void Widget::playMusic(QString path)
{
    std::unique_ptr<AudioPlayer> player = AudioPlayer::create();
    connect(player.get(), &AudioPlayer::finished, this, &Widget::musicFinished);
    player->setSource(path);
    AudioPlayer *started = player.get();
    musicPlayers.push_back(std::move(player));
    started->play();
}

void Widget::musicFinished()
{
    if (auto *player = qobject_cast<AudioPlayer *>(sender()))
        player->stop();
    QTimer::singleShot(musicCleanUpDelayMs, this, &Widget::musicRemoveFinished);
}

void Widget::musicRemoveFinished()
{
    musicPlayers.erase(std::remove_if(musicPlayers.begin(), musicPlayers.end(),
                                      [](const std::unique_ptr<AudioPlayer> &player) { return player->isStopped(); }),
                       musicPlayers.end());
}

bool Widget::isMusicPlaying(QString fileName)
{
    return std::any_of(musicPlayers.begin(), musicPlayers.end(),
                       [&](const std::unique_ptr<AudioPlayer> &player) { return player->source() == fileName; });
}

void Widget::setMouseSpeed(int level)
{
    PointerSettings::instance()->setMouseSpeed(level == 0 ? 1 : 2 * level);
}

void Widget::setPointerPrecision(bool enabled)
{
    PointerSettings *pointer = PointerSettings::instance();
    PointerSettings::MouseParameters parameters;
    if (!pointer->mouseParameters(&parameters))
        return;
    parameters.acceleration = enabled ? 1 : 0;
    pointer->setMouseParameters(parameters);
}

void Widget::setDoubleClickSpeed(int level)
{
    PointerSettings::instance()->setDoubleClickTime(900 - 70 * level);
}

void Widget::setWheelScrollLines(int level)
{
    PointerSettings::instance()->setWheelScrollLines(level + 1);
}

int Widget::getMasterVolume()
{
    return percentOf(Mixer::instance()->level(Mixer::Line::Speakers));
}

int Widget::getMicrophoneVolume()
{
    return percentOf(Mixer::instance()->level(Mixer::Line::Microphone));
}

void Widget::setMicrophoneVolume(int percent)
{
    const uint value = quint8(percent);
    // Above 100 % is no level a microphone has: left unchanged.
    if (value > 100)
        return;
    Mixer::instance()->setLevel(Mixer::Line::Microphone, value / 100.0);
}

void Widget::openUrl(QString url)
{
    if (url.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl(url));
}

void Widget::launchSkype()
{
    const QString path = settings->value(QStringLiteral("Programs/skype")).toString();
    if (!path.isEmpty())
        ProcessLauncher::instance()->startDetached(path, {});
}

void Widget::launchMediaPlayer()
{
    QString path = settings->value(QStringLiteral("Programs/mediaPlayer")).toString();
    const qsizetype first = path.indexOf(QLatin1Char('%'));
    const qsizetype second = first >= 0 ? path.indexOf(QLatin1Char('%'), first + 1) : -1;
    if (second > first) {
        const QString variable = path.mid(first + 1, second - first - 1);
        path = QString::fromLocal8Bit(qgetenv(variable.toLocal8Bit().constData())) + path.mid(second + 1);
    }
    if (!path.isEmpty())
        ProcessLauncher::instance()->startDetached(path, {});
}

void Widget::restartComputer()
{
    // The quit it waits for would be put off, and the restart with it.
    if (HidWrites::putOffWhileAChangeWaits(this, [this] { restartComputer(); }))
        return;
    restartAfterQuit = true;
    funcQuit();
    // Refused or cancelled: no restart. Still applying: the restart follows the quit.
    if (!quitDone && !(quitPending && applyTimer->isActive()))
        restartAfterQuit = false;
}

bool Widget::isMouseLButtonClickedGlobally()
{
    DesktopInput *input = DesktopInput::instance();
    return input->isAvailable() && input->sample().downOrToggled(VirtualKey::LButton);
}

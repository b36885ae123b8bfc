#include "framework/devicewindow/soundeditor.h"

#include "framework/atomicfile.h"
#include "framework/deviceshell.h"
#include "framework/devicewindow/userfolders.h"
#include "framework/devicewindow/wavefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int MinTickInterval = 25;
constexpr int TicksPerSound = 299;
constexpr int NotifyInterval = 1000;

// Puts from in the place of to in one step; the old file stays when that fails. Across file
// systems the take is copied beside the target first and renamed over it there.
bool replaceFile(const QString &from, const QString &to, QString *error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    const int code = errno;
    if (code != EXDEV) {
        *error = FileWrite::reason(code);
        return false;
    }
    if (!FileWrite::copy(from, to, error))
        return false;
    QFile::remove(from);
    return true;
}

} // namespace

SoundEditor::SoundEditor(Config config, QObject *parent)
    : QObject(parent), config(std::move(config)), editingPlayer(EditingPlayer::create()), takeFormat(requestedFormat())
{
    editingPlayer->setTickInterval(MinTickInterval);
    connect(editingPlayer.get(), &EditingPlayer::stateChanged, this, &SoundEditor::editingSoundstateChanged);
    connect(editingPlayer.get(), &EditingPlayer::tick, this, &SoundEditor::editingSoundtick);
}

SoundEditor::~SoundEditor()
{
    dropCapture();
}

SoundFormat SoundEditor::requestedFormat()
{
    return SoundFormat{44100, 1, SoundFormat::Int16};
}

QString SoundEditor::recordingFile() const
{
    return config.settingsFolder + QStringLiteral("/soundTemp.wav");
}

void SoundEditor::setTimes(qint64 total, qint64 current)
{
    QObject *time = config.findObject ? config.findObject(QStringLiteral("editingSoundTime")) : nullptr;
    if (!time)
        return;
    time->setProperty("totalTime", total);
    time->setProperty("currentTime", current);
}

void SoundEditor::setSaveEnabled(bool enabled)
{
    QObject *button = config.findObject ? config.findObject(QStringLiteral("btnSaveSound")) : nullptr;
    if (button)
        button->setProperty("enabled2", enabled);
}

void SoundEditor::dropCapture()
{
    if (!capture)
        return;
    capture->stop();
    capture.reset();
}

// ---- playback

void SoundEditor::setEditingSoundFile(QString file)
{
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        editingPlayer->setSource(file);
        return;
    }
    editingPlayer->setSource(QString());
    setTimes(0, 0);
}

void SoundEditor::setEditingSoundFileRecording()
{
    editingPlayer->setSource(recordingFile());
}

void SoundEditor::playEditingSoundFile(float percent)
{
    if (isRecording())
        stopRecordingSound();
    // NaN compares false, so it plays too.
    if (!(percent >= 0)) {
        editingPlayer->play();
        return;
    }
    const double share = std::min(double(percent), 1.0);
    editingPlayer->seek(qint64(double(editingPlayer->totalTime()) * share));
    editingPlayer->pause();
}

void SoundEditor::stopEditingSoundFile()
{
    editingPlayer->stop();
}

void SoundEditor::restartEditingSoundFile()
{
    if (editingPlayer->state() == EditingPlayer::PlayingState) {
        editingPlayer->stop();
        playEditingSoundFile(-1);
        return;
    }
    editingPlayer->stop();
}

void SoundEditor::editingSoundstateChanged(EditingPlayer::State newstate, EditingPlayer::State)
{
    if (newstate != EditingPlayer::StoppedState && newstate != EditingPlayer::ErrorState)
        return;
    const bool empty = editingPlayer->source().isEmpty();
    const qint64 total = empty ? 0 : editingPlayer->totalTime();
    setTimes(total, empty ? 0 : editingPlayer->currentTime());
    // About 300 ticks for a sound of any length.
    editingPlayer->setTickInterval(int(std::clamp<qint64>(total / TicksPerSound, MinTickInterval, INT_MAX)));
}

void SoundEditor::editingSoundtick(qint64 time)
{
    if (time == editingPlayer->totalTime())
        editingPlayer->stop();
    setTimes(editingPlayer->totalTime(), editingPlayer->currentTime());
}

// ---- recording

bool SoundEditor::startRecordingSound()
{
    editingPlayer->stop();
    dropCapture();
    setEditingSoundFile(QString());
    QFile::remove(config.settingsFolder + QStringLiteral("/soundTemp.raw"));

    capture = SoundCapture::create();
    takeFormat = capture->chooseFormat(requestedFormat());
    capture->setNotifyInterval(NotifyInterval);
    connect(capture.get(), &SoundCapture::notify, this, &SoundEditor::recordingSoundNotifiy);

    recordBuffer.close();
    recordBuffer.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!capture->start(&recordBuffer)) {
        qCWarning(lcDeviceWindow) << "recording could not start: no audio input";
        dropCapture();
        recordBuffer.close();
        return false;
    }
    return true;
}

void SoundEditor::recordingSoundNotifiy()
{
    if (!capture)
        return;
    const qint64 ms = capture->processedUSecs() / 1000;
    setTimes(ms, ms);
}

bool SoundEditor::stopRecordingSound()
{
    dropCapture();
    QDir().mkpath(config.settingsFolder);
    const bool written = WaveFile::write(recordingFile(), takeFormat, recordBuffer.data());
    recordBuffer.close();
    if (!written) {
        // An older take left in its place must not be saved as this one.
        qCWarning(lcDeviceWindow) << "recording not written:" << recordingFile();
        DeviceShell::instance()->showMessage(6, tr("The recording was not kept: %1").arg(FileWrite::notWritten(recordingFile())));
        QFile::remove(recordingFile());
        setEditingSoundFile(QString());
        setSaveEnabled(false);
        return false;
    }
    setEditingSoundFile(recordingFile());
    setSaveEnabled(true);
    return true;
}

bool SoundEditor::saveEditingSoundFile(QString file)
{
    if (file.isEmpty() || !QFileInfo::exists(file) || !QFileInfo::exists(recordingFile())
        || DeviceShell::instance()->isMusicPlaying(file))
        return false;
    // A link counts by where it points, so no save writes through it out of the sound folder.
    const QString target = UserFolders::confineTarget(file, {UserFolders::sound()});
    if (target.isEmpty() || QFileInfo(target).isDir()) {
        qCWarning(lcDeviceWindow) << "sound file refused:" << file;
        return false;
    }
    setEditingSoundFile(QString());
    QString error;
    if (!replaceFile(recordingFile(), target, &error)) {
        qCWarning(lcDeviceWindow) << "recording not saved as" << file << ":" << error;
        DeviceShell::instance()->showMessage(
            6, tr("The recording was not saved: %1").arg(FileWrite::notWritten(file, error)));
        setEditingSoundFile(file);
        emit saveFailed(file);
        return false;
    }
    setEditingSoundFile(file);
    setSaveEnabled(false);
    return true;
}

// ---- microphone

uchar SoundEditor::getMicVolumeLevel()
{
    return DeviceShell::instance()->microphoneVolume();
}

void SoundEditor::setMicVolumeLevel(uchar level)
{
    DeviceShell::instance()->setMicrophoneVolume(level);
}

bool SoundEditor::hasMicrophone()
{
    return DeviceShell::instance()->hasMicrophone();
}

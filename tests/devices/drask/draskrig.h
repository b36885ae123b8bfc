#pragma once

#include "devices/drask/drask.h"
#include "devices/drask/draskprofile.h"
#include "framework/deviceshell.h"
#include "framework/osdnotices.h"
#include "framework/timerfile.h"
#include "platform/input/scriptedinput.h"
#include "platform/shortcut/globalshortcut.h"
#include "platform/sound/audioplayer.h"
#include "sim/drask/simdrask.h"
#include "tests/devices/drask/draskdesignrig.h"
#include "sim/simbus.h"
#include "tests/kit/shortcutscope.h"
#include "tests/kit/testkit.h"
#include "tests/kit/standin.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

// A simulated mouse of a Drask-family model with its device object.
struct DraskRig : DraskDesignRig<SimDrask, Drask>
{
    explicit DraskRig(quint16 productId, const std::function<void(SimDrask &)> &prepare = {})
        : DraskDesignRig(productId, std::make_unique<SimDrask>(productId), prepare)
    {
    }
};

// Records what device code asks of the main window.
class RecordingShell : public DeviceShell
{
public:
    RecordingShell() { DeviceShell::install(this); }
    ~RecordingShell() override { DeviceShell::install(nullptr); }

    void notifyProfileChange(const QString &text, int index) override
    {
        calls << QStringLiteral("profile %1 %2").arg(text).arg(index);
    }
    void setMouseSpeed(int level) override { calls << QStringLiteral("speed %1").arg(level); }
    void setPointerPrecision(bool on) override { calls << QStringLiteral("precision %1").arg(on); }
    void setDoubleClickSpeed(int level) override { calls << QStringLiteral("doubleclick %1").arg(level); }
    void setWheelScrollLines(int level) override { calls << QStringLiteral("wheel %1").arg(level); }
    void registerGlobalShortcuts() override { calls << QStringLiteral("shortcuts"); }
    void notifyDpiChange(int dpi, int level) override { calls << QStringLiteral("dpi %1 %2").arg(dpi).arg(level); }
    void notifyVolumeChange(bool up) override { calls << QStringLiteral("volume %1").arg(up ? "up" : "down"); }
    int showMessage(int type, const QString &text, const QString &b0, const QString &b1, const QString &b2,
                    int) override
    {
        messages << QStringLiteral("%1|%2|%3|%4|%5").arg(type).arg(text, b0, b1, b2);
        return answer;
    }
    void openUrl(const QString &url) override { calls << QStringLiteral("url ") + url; }
    void restartComputer() override { calls << QStringLiteral("restart"); }
    void launchMediaPlayer() override { calls << QStringLiteral("media player"); }
    void launchSkype() override { calls << QStringLiteral("skype"); }
    void toggleSettingsWindow() override { calls << QStringLiteral("settings window"); }

    QStringList calls;
    QStringList messages;
    int answer = -1;
};

// Records the on-screen notices.
class RecordingOsd : public OsdNotices
{
public:
    RecordingOsd() { OsdNotices::setInstance(this); }
    ~RecordingOsd() override { OsdNotices::setInstance(nullptr); }

    int showTextWithResult(const QString &text, int position, int fontSize, int duration, int) override
    {
        shown << QStringLiteral("%1|%2|%3|%4").arg(text).arg(position).arg(fontSize).arg(duration);
        return int(shown.size());
    }
    void removeOsd(int id) override
    {
        if (id)
            removed << id;
    }
    void showBluePrint(const QString &text) override { blueprints << text; }

    QStringList shown;
    QList<int> removed;
    QStringList blueprints;
};

// Sound players that only log what they were asked to play.
class RecordingSound
{
public:
    class Player : public AudioPlayer
    {
    public:
        explicit Player(QStringList *log) : log(log) {}
        void setSource(const QString &path) override { file = path; }
        QString source() const override { return file; }
        void play() override { log->append(QStringLiteral("play ") + file); }
        void stop() override {}
        void clear() override { file.clear(); }
        bool isStopped() const override { return true; }

    private:
        QStringList *log;
        QString file;
    };

    RecordingSound()
    {
        AudioPlayer::setFactory([this] {
            auto player = std::make_unique<Player>(&played);
            players.append(player.get());
            return player;
        });
    }
    ~RecordingSound() { AudioPlayer::setFactory({}); }

    QStringList played;
    QList<Player *> players; // owned by whoever asked for them
};

// A scripted desktop for cursor moves.
struct ScriptedDesktop
{
    ScriptedDesktop() { DesktopInput::setInstance(&input); }
    ~ScriptedDesktop() { DesktopInput::setInstance(nullptr); }
    ScriptedInput input;
};

inline void deliverEvent(DraskRig &rig, quint8 code, quint8 a, quint8 b)
{
    deliverDesignEvent(rig, code, a, b);
}

// A byte string from its hex digits, spaces allowed.
inline QByteArray hex(const char *text)
{
    return hexBytes(text);
}

// A timer file of a countdown with its notice lead, its alarm sound and a sound file for keys.
inline QString writeTimerFile(const TempProgramFolder &folder, int seconds, int leadSeconds, bool notice)
{
    QVariantList values = TimerFile::defaults();
    values[TimerFile::Days] = 0;
    values[TimerFile::Hours] = 0;
    values[TimerFile::Minutes] = 0;
    values[TimerFile::Seconds] = seconds;
    values[TimerFile::SoundOn] = true;
    values[TimerFile::SoundFile] = QStringLiteral("alarm.wav");
    values[TimerFile::NoticeOn] = notice;
    values[TimerFile::NoticeText] = QStringLiteral("Time is up");
    values[TimerFile::NoticePosition] = 3;
    values[TimerFile::NoticeFontSize] = 20;
    values[TimerFile::LeadMinutes] = 0;
    values[TimerFile::LeadSeconds] = leadSeconds;
    const QString file = folder.filePath(QStringLiteral("Timer/t%1.txt").arg(seconds));
    TimerFile::write(file, values);
    folder.write(QStringLiteral("Sound/beep.wav"), "RIFF");
    return file;
}

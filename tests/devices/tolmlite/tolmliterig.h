#pragma once

#include "devices/tolmlite/tolmlite.h"
#include "devices/tolmlite/tolmliteprofile.h"
#include "framework/deviceshell.h"
#include "framework/keystatenotifier.h"
#include "framework/macro.h"
#include "platform/input/desktopinput.h"
#include "platform/sound/audioplayer.h"
#include "tests/kit/shortcutscope.h"
#include "tests/kit/testkit.h"

#include <QSettings>
#include <QStringList>

#include <memory>

// Records what the keyboard's code asks of the main window.
class TolmLiteShell : public DeviceShell
{
public:
    TolmLiteShell() { DeviceShell::install(this); }
    ~TolmLiteShell() override { DeviceShell::install(nullptr); }

    void notifyProfileChange(const QString &text, int index) override
    {
        calls << QStringLiteral("profile %1 %2").arg(text).arg(index);
    }
    void registerGlobalShortcuts() override { calls << QStringLiteral("shortcuts"); }
    int showMessage(int type, const QString &text, const QString &b0, const QString &b1, const QString &b2,
                    int) override
    {
        calls << QStringLiteral("message %1|%2|%3|%4|%5").arg(type).arg(text, b0, b1, b2);
        return answers.isEmpty() ? 0 : answers.takeFirst();
    }
    void downloadFirmware(int deviceType) override { calls << QStringLiteral("download %1").arg(deviceType); }

    QStringList calls;
    QList<int> answers;
};

// Stands in for the sound card: every request of a key sound goes to the log.
class LoggingAudioPlayer : public AudioPlayer
{
    Q_OBJECT
public:
    explicit LoggingAudioPlayer(QStringList *log) : log(log) {}
    void setSource(const QString &path) override { file = path; }
    QString source() const override { return file; }
    void play() override { log->append(QStringLiteral("play ") + file); }
    void stop() override {}
    void clear() override { file.clear(); }
    bool isStopped() const override { return true; }
    void end() { emit finished(); }

private:
    QStringList *log;
    QString file;
};

// A program folder, a shell and a sound log of the test's own, and the keyboard on them.
struct TolmLiteRig
{
    static constexpr quint32 VidPid = 0x0C457603;

    TolmLiteRig()
    {
        AudioPlayer::setFactory([this] { return std::make_unique<LoggingAudioPlayer>(&sounds); });
    }
    ~TolmLiteRig()
    {
        device.reset();
        AudioPlayer::setFactory({});
    }
    TolmLite *make(quint32 vidPid = VidPid)
    {
        device = std::make_unique<TolmLite>(vidPid);
        return device.get();
    }
    // A macro text file in the model's macro folder; its absolute path.
    QString macro(const QString &name, const QStringList &lines) const
    {
        const QString relative = QStringLiteral("Macro/TOLMEssential/") + name;
        return folder.write(relative, Macro::encodeMacroText(lines)) ? folder.filePath(relative) : QString();
    }
    // Every key and value of the settings file, for comparing before and after.
    QMap<QString, QVariant> settingsSnapshot() const
    {
        QMap<QString, QVariant> all;
        QSettings *s = device->settings();
        s->sync();
        for (const QString &k : s->allKeys())
            all.insert(k, s->value(k));
        return all;
    }

    TempProgramFolder folder;
    TolmLiteShell shell;
    ShortcutScope shortcuts;
    QStringList sounds;
    std::unique_ptr<TolmLite> device;
};

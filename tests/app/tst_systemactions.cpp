#include "app/widget.h"
#include "platform/sound/audioplayer.h"
#include "platform/mixer/mixer.h"
#include "platform/pointer/pointersettings.h"
#include "platform/process/processlauncher.h"
#include "tests/kit/testkit.h"

#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {

// What every fake player was asked to play, in order.
QStringList played;

class FakePlayer : public AudioPlayer
{
    Q_OBJECT
public:
    FakePlayer() { live.append(this); }
    ~FakePlayer() override { live.removeAll(this); }
    void setSource(const QString &path) override { file = path; }
    QString source() const override { return file; }
    void play() override
    {
        stopped = false;
        played << file;
    }
    void stop() override { stopped = true; }
    void clear() override
    {
        stopped = true;
        file.clear();
    }
    bool isStopped() const override { return stopped; }
    void end() { emit finished(); }

    static QList<FakePlayer *> live;
    QString file;
    bool stopped = true;
};
QList<FakePlayer *> FakePlayer::live;

class RecordingDisplay : public QObject
{
    Q_OBJECT
public:
    QStringList calls;
public slots:
    void showProfile(QString text) { calls << QStringLiteral("showProfile ") + text; }
    void showDpi(int dpi) { calls << QStringLiteral("showDpi %1").arg(dpi); }
    void showVolume(int volume) { calls << QStringLiteral("showVolume %1").arg(volume); }
};

} // namespace

class TestSystemActions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void noticeSoundTable();
    void noticeSounds_data();
    void noticeSounds();
    void laterNoticeWinsTheQueue();
    void noticesShowOnlyWhenSwitchedOn();
    void alarmFilesAreCopiedOnlyWhenMissing();
    void pointerSettings_data();
    void pointerSettings();
    void volumes_data();
    void volumes();
    void microphoneLevelIsSet();
    void musicPlayersLiveUntilCleanedUp();
    void programsStartFromTheirSettings_data();
    void programsStartFromTheirSettings();

private:
    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<SimBusScope> bus;
    std::unique_ptr<Widget> widget;
    RecordingDisplay display;
    FakeMixer mixer;
    PointerSettings pointer;
    RecordingProcessLauncher launcher;
};

void TestSystemActions::init()
{
    played.clear();
    display.calls.clear();
    launcher.starts.clear();
    mixer = FakeMixer();
    AudioPlayer::setFactory([] { return std::make_unique<FakePlayer>(); });
    Mixer::setInstance(&mixer);
    PointerSettings::setInstance(&pointer);
    ProcessLauncher::setInstance(&launcher);
    folder = std::make_unique<TempProgramFolder>();
    bus = std::make_unique<SimBusScope>();
    widget = std::make_unique<Widget>();
    widget->setNoticeDisplay(&display);
}

void TestSystemActions::cleanup()
{
    widget.reset();
    bus.reset();
    folder.reset();
    ProcessLauncher::setInstance(nullptr);
    PointerSettings::setInstance(nullptr);
    Mixer::setInstance(nullptr);
    AudioPlayer::setFactory({});
}

void TestSystemActions::noticeSoundTable()
{
    QCOMPARE(widget->noticeSoundFile(0x10101), QStringLiteral(":/basic/soundMale/12.wav"));
    QCOMPARE(widget->noticeSoundFile(0), QStringLiteral(":/basic/soundFemale/1.wav"));
    QCOMPARE(widget->noticeSoundFile(9), QStringLiteral(":/basic/soundFemale/10.wav"));
    QCOMPARE(widget->noticeSoundFile(261), QStringLiteral(":/basic/soundFemale/16.wav"));
    QCOMPARE(widget->noticeSoundFile(0x10000 + 511), QStringLiteral(":/basic/soundMale/17.wav"));
    QCOMPARE(widget->noticeSoundFile(510), QStringLiteral(":/basic/soundFemale/18.wav"));
    int entries = 0;
    for (int voice = 0; voice < 3; ++voice) {
        for (int code = 0; code < 512; ++code)
            entries += widget->noticeSoundFile((voice << 16) + code).isEmpty() ? 0 : 1;
    }
    QCOMPARE(entries, 36);
}

void TestSystemActions::noticeSounds_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("genre");
    QTest::addColumn<QString>("sound");

    QTest::newRow("DPI level 2, male") << "dpi" << "cnoDPIChange" << 1 << ":/basic/soundMale/13.wav";
    QTest::newRow("volume up, female") << "up" << "cnoVolumeChange" << 0 << ":/basic/soundFemale/17.wav";
    QTest::newRow("volume down, male") << "down" << "cnoVolumeChange" << 1 << ":/basic/soundMale/18.wav";
    QTest::newRow("profile 3") << "profile3" << "cnoProfileChange" << 0 << ":/basic/soundFemale/4.wav";
    QTest::newRow("profile index 10 is silent") << "profile10" << "cnoProfileChange" << 0 << "";
    QTest::newRow("genre 2 has no voice") << "profile3" << "cnoProfileChange" << 2 << "";
    QTest::newRow("queued DPI code through the message") << "queue1,4" << "cnoDPIChange" << 0
                                                        << ":/basic/soundFemale/15.wav";
    QTest::newRow("sound switched off") << "off" << "cnoDPIChange" << 0 << "";
}

void TestSystemActions::noticeSounds()
{
    QFETCH(QString, call);
    QFETCH(QString, group);
    QFETCH(int, genre);
    QFETCH(QString, sound);
    widget->settings->setValue(group + QStringLiteral("/useSound"), call != QLatin1String("off"));
    widget->settings->setValue(group + QStringLiteral("/genre"), genre);
    if (call == QLatin1String("dpi") || call == QLatin1String("off"))
        widget->notifyDpiChange(1600, 2);
    else if (call == QLatin1String("up"))
        widget->notifyVolumeChange(true);
    else if (call == QLatin1String("down"))
        widget->notifyVolumeChange(false);
    else if (call == QLatin1String("profile3"))
        widget->notifyProfileChange(QStringLiteral("Profile 4"), 3);
    else if (call == QLatin1String("profile10"))
        widget->notifyProfileChange(QStringLiteral("Profile 11"), 10);
    else
        widget->queueNoticeSound(1, 4);
    // The sound follows about half a second later, never at once.
    QVERIFY(played.isEmpty());
    if (sound.isEmpty()) {
        QTest::qWait(700);
        QVERIFY(played.isEmpty());
    } else {
        QTRY_COMPARE(played, QStringList{sound});
    }
}

void TestSystemActions::laterNoticeWinsTheQueue()
{
    widget->settings->setValue(QStringLiteral("cnoProfileChange/useSound"), true);
    widget->settings->setValue(QStringLiteral("cnoDPIChange/useSound"), true);
    widget->notifyProfileChange(QStringLiteral("Profile 1"), 0);
    widget->notifyDpiChange(800, 0);
    // Both scheduled plays take the later code.
    QTRY_COMPARE(played.size(), 2);
    QCOMPARE(played, (QStringList{":/basic/soundFemale/11.wav", ":/basic/soundFemale/11.wav"}));
}

void TestSystemActions::noticesShowOnlyWhenSwitchedOn()
{
    mixer.speakers = 0.42;
    widget->notifyProfileChange(QStringLiteral("Profile 2"), 1);
    widget->notifyDpiChange(1600, 2);
    widget->notifyVolumeChange(true);
    QVERIFY(display.calls.isEmpty());
    for (const char *group : {"cnoProfileChange", "cnoDPIChange", "cnoVolumeChange"})
        widget->settings->setValue(QLatin1String(group) + QStringLiteral("/useOSD"), true);
    widget->notifyProfileChange(QStringLiteral("Profile 2"), 1);
    widget->notifyDpiChange(1600, 2);
    widget->notifyVolumeChange(true);
    QCOMPARE(display.calls, (QStringList{"showProfile Profile 2", "showDpi 1600", "showVolume 42"}));
}

void TestSystemActions::alarmFilesAreCopiedOnlyWhenMissing()
{
    widget.reset();
    // A basic pack with the five alarm sounds.
    QStringList files;
    for (const QString &name : {QStringLiteral("Alarm.wav"), QStringLiteral("Alarm2.wav"), QStringLiteral("Alarm3.wav"),
                                QStringLiteral("Alarm4.wav"), QStringLiteral("Alarm5.wav")}) {
        QVERIFY(folder->write(QStringLiteral("pack/") + name, "pack " + name.toLatin1()));
        files << QStringLiteral("<file>%1</file>").arg(name);
    }
    QVERIFY(folder->write(QStringLiteral("pack/basic.qrc"),
                          ("<!DOCTYPE RCC><RCC version=\"1.0\"><qresource prefix=\"/basic\">" + files.join(QString())
                           + "</qresource></RCC>")
                              .toLatin1()));
    QProcess compile;
    compile.setWorkingDirectory(folder->filePath(QStringLiteral("pack")));
    compile.start(QStringLiteral(KELM_RCC),
                  {QStringLiteral("-binary"), QStringLiteral("basic.qrc"), QStringLiteral("-o"), folder->filePath("basic.qrs")});
    QVERIFY(compile.waitForFinished(20000));
    QCOMPARE(compile.exitCode(), 0);
    QVERIFY(folder->write(QStringLiteral("Sound/Alarm3.wav"), "my own alarm"));

    widget = std::make_unique<Widget>();
    QCOMPARE(folder->read(QStringLiteral("Sound/Alarm.wav")), QByteArray("pack Alarm.wav"));
    QCOMPARE(folder->read(QStringLiteral("Sound/Alarm2.wav")), QByteArray("pack Alarm2.wav"));
    QCOMPARE(folder->read(QStringLiteral("Sound/Alarm3.wav")), QByteArray("my own alarm"));
    QCOMPARE(folder->read(QStringLiteral("Sound/Alarm5.wav")), QByteArray("pack Alarm5.wav"));
    // The copies are the user's to change.
    QVERIFY(QFileInfo(folder->filePath(QStringLiteral("Sound/Alarm.wav"))).isWritable());
}

void TestSystemActions::pointerSettings_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("doubleClick");
    QTest::addColumn<int>("wheelLines");
    QTest::addColumn<int>("acceleration");
    QTest::newRow("speed 0 sets 1") << "speed" << 0 << 1 << 500 << 3 << 1;
    QTest::newRow("speed 10 sets 20") << "speed" << 10 << 20 << 500 << 3 << 1;
    QTest::newRow("speed 3 sets 6") << "speed" << 3 << 6 << 500 << 3 << 1;
    QTest::newRow("double-click 5 sets 550 ms") << "doubleClick" << 5 << 10 << 550 << 3 << 1;
    QTest::newRow("double-click 0 sets 900 ms") << "doubleClick" << 0 << 10 << 900 << 3 << 1;
    QTest::newRow("wheel 2 sets 3 lines") << "wheel" << 2 << 10 << 500 << 3 << 1;
    QTest::newRow("wheel 9 sets 10 lines") << "wheel" << 9 << 10 << 500 << 10 << 1;
    QTest::newRow("precision off keeps thresholds") << "precision" << 0 << 10 << 500 << 3 << 0;
}

void TestSystemActions::pointerSettings()
{
    QFETCH(QString, call);
    QFETCH(int, level);
    QFETCH(int, speed);
    QFETCH(int, doubleClick);
    QFETCH(int, wheelLines);
    QFETCH(int, acceleration);
    PointerSettings pointer;
    PointerSettings::setInstance(&pointer);
    PointerSettings::MouseParameters thresholds;
    thresholds.threshold1 = 4;
    thresholds.threshold2 = 12;
    QVERIFY(pointer.setMouseParameters(thresholds));
    // As the device profiles do: on a pool thread.
    QFuture<void> done;
    if (call == QLatin1String("speed"))
        done = QtConcurrent::run(&Widget::setMouseSpeed, level);
    else if (call == QLatin1String("doubleClick"))
        done = QtConcurrent::run(&Widget::setDoubleClickSpeed, level);
    else if (call == QLatin1String("wheel"))
        done = QtConcurrent::run(&Widget::setWheelScrollLines, level);
    else
        done = QtConcurrent::run(&Widget::setPointerPrecision, level != 0);
    done.waitForFinished();
    QCOMPARE(pointer.mouseSpeed(), speed);
    QCOMPARE(pointer.doubleClickTime(), doubleClick);
    QCOMPARE(pointer.wheelScrollLines(), wheelLines);
    PointerSettings::MouseParameters now;
    QVERIFY(pointer.mouseParameters(&now));
    QCOMPARE(now.acceleration, acceleration);
    QCOMPARE(now.threshold1, 4);
    QCOMPARE(now.threshold2, 12);
    PointerSettings::setInstance(&this->pointer);
}

void TestSystemActions::volumes_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<int>("percent");
    QTest::newRow("0.5 is 50") << 0.5 << true << 50;
    QTest::newRow("0.756 is 76") << 0.756 << true << 76;
    QTest::newRow("0.755 rounds half up to 76") << 0.7551 << true << 76;
    QTest::newRow("0.29 is 29") << 0.29 << true << 29;
    QTest::newRow("full is 100") << 1.0 << true << 100;
    QTest::newRow("unreachable is 0") << 0.8 << false << 0;
}

void TestSystemActions::volumes()
{
    QFETCH(double, level);
    QFETCH(bool, reachable);
    QFETCH(int, percent);
    mixer.speakers = level;
    mixer.microphone = level;
    mixer.setReachable(reachable);
    QCOMPARE(widget->getMasterVolume(), percent);
    QCOMPARE(widget->getMicrophoneVolume(), percent);
}

void TestSystemActions::microphoneLevelIsSet()
{
    widget->setMicrophoneVolume(35);
    QCOMPARE(mixer.microphone, 0.35);
    // 300 reads as 44 in eight bits; above 100 nothing changes.
    widget->setMicrophoneVolume(300);
    QCOMPARE(mixer.microphone, 0.44);
    widget->setMicrophoneVolume(101);
    QCOMPARE(mixer.microphone, 0.44);
    QCOMPARE(mixer.microphoneSets, 2);
    mixer.setReachable(false);
    widget->setMicrophoneVolume(10);
    QCOMPARE(mixer.microphoneSets, 2);
}

void TestSystemActions::musicPlayersLiveUntilCleanedUp()
{
    const QString file = folder->filePath(QStringLiteral("Sound/Alarm.wav"));
    widget->playMusic(file);
    widget->playMusic(file);
    QCOMPARE(FakePlayer::live.size(), 2);
    QCOMPARE(played, (QStringList{file, file}));
    QVERIFY(widget->isMusicPlaying(file));
    QVERIFY(!widget->isMusicPlaying(QStringLiteral("Sound/Alarm.wav")));

    FakePlayer::live.first()->end();
    QTRY_COMPARE(FakePlayer::live.size(), 1);
    QVERIFY(widget->isMusicPlaying(file));
    FakePlayer::live.first()->end();
    // Finished but not yet cleaned up: still counted.
    QVERIFY(widget->isMusicPlaying(file));
    QTRY_VERIFY(!widget->isMusicPlaying(file));
    QVERIFY(FakePlayer::live.isEmpty());
}

void TestSystemActions::programsStartFromTheirSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("started");
    qputenv("KELM_TEST_PROGRAMS", "/opt/programs");
    QTest::newRow("media player with variable") << "Programs/mediaPlayer" << "%KELM_TEST_PROGRAMS%/player/run"
                                                << "/opt/programs/player/run";
    QTest::newRow("media player plain path") << "Programs/mediaPlayer" << "/usr/bin/player" << "/usr/bin/player";
    QTest::newRow("media player unset") << "" << "" << "";
    QTest::newRow("chat program") << "Programs/skype" << "/usr/bin/chat" << "/usr/bin/chat";
}

void TestSystemActions::programsStartFromTheirSettings()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, started);
    if (!key.isEmpty())
        widget->settings->setValue(key, value);
    if (key == QLatin1String("Programs/skype"))
        widget->launchSkype();
    else
        widget->launchMediaPlayer();
    if (started.isEmpty()) {
        QVERIFY(launcher.starts.isEmpty());
    } else {
        QCOMPARE(launcher.starts.size(), 1);
        QCOMPARE(launcher.starts.first().program, started);
    }
}

QTEST_MAIN(TestSystemActions)
#include "tst_systemactions.moc"

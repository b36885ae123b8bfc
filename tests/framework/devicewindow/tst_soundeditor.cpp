#include "framework/deviceshell.h"
#include "framework/devicewindow/filepanes.h"
#include "framework/devicewindow/soundeditor.h"
#include "framework/devicewindow/wavefile.h"
#include "platform/sound/editingplayer.h"
#include "platform/sound/soundcapture.h"
#include "tests/kit/testkit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// A microphone the test speaks into by pushing bytes.
class FakeCapture : public SoundCapture
{
public:
    SoundFormat chooseFormat(const SoundFormat &requested) override
    {
        format = offered.isValid() ? offered : requested;
        return format;
    }
    bool start(QIODevice *device) override
    {
        sink = device;
        return opens;
    }
    void stop() override { sink = nullptr; }
    qint64 processedUSecs() const override
    {
        return format.bytesPerFrame() ? pushed * 1000000 / (qint64(format.sampleRate) * format.bytesPerFrame()) : 0;
    }
    void setNotifyInterval(int) override {}

    void push(const QByteArray &bytes)
    {
        if (sink && opens) {
            sink->write(bytes);
            pushed += bytes.size();
        }
    }

    SoundFormat offered{0, 0, SoundFormat::Int16};
    SoundFormat format;
    bool opens = true;
    QIODevice *sink = nullptr;
    qint64 pushed = 0;
};

class FakePlayer : public EditingPlayer
{
public:
    void setSource(const QString &fileName) override
    {
        file = fileName;
        position = 0;
        log.append(QStringLiteral("source ") + QFileInfo(fileName).fileName());
        moveTo(LoadingState);
        moveTo(StoppedState);
    }
    QString source() const override { return file; }
    void play() override
    {
        log.append(QStringLiteral("play"));
        moveTo(PlayingState);
    }
    void pause() override
    {
        log.append(QStringLiteral("pause"));
        moveTo(PausedState);
    }
    void stop() override
    {
        log.append(QStringLiteral("stop"));
        moveTo(StoppedState);
    }
    void seek(qint64 milliseconds) override
    {
        log.append(QStringLiteral("seek ") + QString::number(milliseconds));
        position = milliseconds;
    }
    qint64 totalTime() const override { return file.isEmpty() ? 0 : duration; }
    qint64 currentTime() const override { return position; }
    State state() const override { return current; }
    void setTickInterval(int milliseconds) override { interval = milliseconds; }
    int tickInterval() const override { return interval; }

    void moveTo(State state)
    {
        const State old = current;
        current = state;
        emit stateChanged(current, old);
    }

    QString file;
    QStringList log;
    qint64 duration = 0;
    qint64 position = 0;
    int interval = 0;
    State current = StoppedState;
};

class MusicShell : public DeviceShell
{
public:
    MusicShell() { DeviceShell::install(this); }
    ~MusicShell() override { DeviceShell::install(nullptr); }
    bool isMusicPlaying(const QString &fileName) override { return fileName == playing; }
    uchar microphoneVolume() override { return volume; }
    void setMicrophoneVolume(uchar percent) override { volume = percent; }
    QString playing;
    uchar volume = 40;
};

QByteArray tone(int frames, int channels)
{
    QByteArray bytes;
    bytes.reserve(frames * channels * 2);
    for (int i = 0; i < frames; ++i) {
        const qint16 value = qint16(8000 * std::sin(i * 2 * M_PI * 440 / 44100));
        for (int c = 0; c < channels; ++c)
            bytes.append(reinterpret_cast<const char *>(&value), 2);
    }
    return bytes;
}

QString soxInfo(const QString &option, const QString &file)
{
    QProcess sox;
    sox.start(QStringLiteral("/usr/bin/sox"), {QStringLiteral("--i"), option, file});
    sox.waitForFinished(30000);
    return sox.exitCode() == 0 ? QString::fromUtf8(sox.readAllStandardOutput()).trimmed() : QStringLiteral("error");
}

} // namespace

class TestSoundEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void recordingIsAWaveFile_data();
    void recordingIsAWaveFile();
    void recordingWithoutMicrophone();
    void recordingShowsItsLength();
    void playOrPosition_data();
    void playOrPosition();
    void playDuringRecordingStopsIt();
    void restart();
    void timesAndTickInterval_data();
    void timesAndTickInterval();
    void saveReplacesTarget();
    void saveRefused_data();
    void saveRefused();
    void failedSaveKeepsOldFile();
    void saveAcrossFileSystems();
    void saveNeverWritesThroughALinkOut();
    void stopAgainWritesTheLastTakeAgain();
    void removingASoundLetsTheEditorGo_data();
    void removingASoundLetsTheEditorGo();
    void microphoneVolume();
    void systemCaptureFailsCleanly();

private:
    QString folder(const QString &relative) const { return program->filePath(relative); }

    std::unique_ptr<TempProgramFolder> program;
    std::unique_ptr<MusicShell> shell;
    QPointer<FakePlayer> player;
    QPointer<FakeCapture> capture;
    FakeCapture *nextCapture = nullptr;
    std::unique_ptr<QObject> timeObject;
    std::unique_ptr<QObject> saveButton;
    std::unique_ptr<SoundEditor> editor;
};

void TestSoundEditor::init()
{
    program = std::make_unique<TempProgramFolder>();
    QDir().mkpath(folder(QStringLiteral("Sound")));
    shell = std::make_unique<MusicShell>();
    EditingPlayer::setFactory([this] {
        auto made = std::make_unique<FakePlayer>();
        player = made.get();
        return made;
    });
    SoundCapture::setFactory([this] {
        auto made = std::make_unique<FakeCapture>();
        if (nextCapture) {
            made->offered = nextCapture->offered;
            made->opens = nextCapture->opens;
        }
        capture = made.get();
        return made;
    });
    timeObject = std::make_unique<QObject>();
    saveButton = std::make_unique<QObject>();
    SoundEditor::Config config;
    config.settingsFolder = folder(QStringLiteral("Settings/DRASK"));
    config.findObject = [this](const QString &name) -> QObject * {
        if (name == QLatin1String("editingSoundTime"))
            return timeObject.get();
        if (name == QLatin1String("btnSaveSound"))
            return saveButton.get();
        return nullptr;
    };
    editor = std::make_unique<SoundEditor>(config);
}

void TestSoundEditor::cleanup()
{
    editor.reset();
    EditingPlayer::setFactory({});
    SoundCapture::setFactory({});
    nextCapture = nullptr;
    shell.reset();
    program.reset();
}

void TestSoundEditor::recordingIsAWaveFile_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");

    QTest::newRow("requested format") << 44100 << 1;
    QTest::newRow("input offers only 48 kHz stereo") << 48000 << 2;
}

void TestSoundEditor::recordingIsAWaveFile()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    FakeCapture offer;
    if (rate != 44100 || channels != 1)
        offer.offered = SoundFormat{rate, channels, SoundFormat::Int16};
    nextCapture = &offer;

    editor->startRecordingSound();
    QVERIFY(editor->isRecording());
    // About two seconds, in the chunks an input hands over.
    const QByteArray samples = tone(2 * rate, channels);
    for (qsizetype at = 0; at < samples.size(); at += 4096)
        capture->push(samples.mid(at, 4096));
    QVERIFY(editor->stopRecordingSound());
    QVERIFY(!editor->isRecording());

    const QByteArray file = fileOrMissing(editor->recordingFile());
    const quint32 n = quint32(samples.size());
    QCOMPARE(file.size(), qsizetype(44 + n));
    QCOMPARE(file.mid(44), samples);
    const std::optional<WaveFile::Info> info = WaveFile::parseHeader(file);
    QVERIFY(info);
    QCOMPARE(info->formatTag, 1);
    QCOMPARE(info->riffSize, n + 36);
    QCOMPARE(info->dataBytes, n);
    QCOMPARE(info->format.sampleRate, rate);
    QCOMPARE(info->format.channels, channels);
    QCOMPARE(info->bitsPerSample, 16);
    QCOMPARE(info->blockAlign, 2 * channels);
    QCOMPARE(info->byteRate, quint32(rate * 2 * channels));
    if (rate == 44100)
        QCOMPARE(n, 176400u);

    if (QFileInfo::exists(QStringLiteral("/usr/bin/sox"))) {
        QCOMPARE(soxInfo(QStringLiteral("-r"), editor->recordingFile()), QString::number(rate));
        QCOMPARE(soxInfo(QStringLiteral("-c"), editor->recordingFile()), QString::number(channels));
        QCOMPARE(soxInfo(QStringLiteral("-D"), editor->recordingFile()).toDouble(), 2.0);
    }

    // The take is loaded and waits to be saved.
    QCOMPARE(player->source(), editor->recordingFile());
    QCOMPARE(saveButton->property("enabled2").toBool(), true);
}

void TestSoundEditor::recordingWithoutMicrophone()
{
    FakeCapture offer;
    offer.opens = false;
    nextCapture = &offer;
    QVERIFY(program->write(QStringLiteral("Settings/DRASK/soundTemp.raw"), "old"));
    // The page learns that nothing records and stays as it was.
    QVERIFY(!editor->startRecordingSound());
    QVERIFY(!editor->isRecording());
    QVERIFY(!QFile::exists(folder(QStringLiteral("Settings/DRASK/soundTemp.raw"))));
    // A stop asked for all the same writes a sound without samples.
    QVERIFY(editor->stopRecordingSound());
    const QByteArray file = fileOrMissing(editor->recordingFile());
    QCOMPARE(file.size(), qsizetype(44));
    QCOMPARE(WaveFile::parseHeader(file)->riffSize, 36u);
    QCOMPARE(WaveFile::parseHeader(file)->dataBytes, 0u);
}

void TestSoundEditor::recordingShowsItsLength()
{
    editor->startRecordingSound();
    capture->push(tone(44100 * 3 / 2, 1));
    emit capture->notify();
    QCOMPARE(timeObject->property("totalTime").toLongLong(), 1500);
    QCOMPARE(timeObject->property("currentTime").toLongLong(), 1500);

    // A second take drops the first, unwritten.
    editor->startRecordingSound();
    capture->push(tone(10, 1));
    editor->stopRecordingSound();
    QCOMPARE(QFileInfo(editor->recordingFile()).size(), 44 + 20);
}

void TestSoundEditor::playOrPosition_data()
{
    QTest::addColumn<float>("percent");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("half way") << 0.5f << QStringList{"seek 2000", "pause"};
    QTest::newRow("past the end") << 3.0f << QStringList{"seek 4000", "pause"};
    QTest::newRow("start") << 0.0f << QStringList{"seek 0", "pause"};
    QTest::newRow("negative plays") << -1.0f << QStringList{"play"};
    QTest::newRow("not a number plays") << float(std::nan("")) << QStringList{"play"};
}

void TestSoundEditor::playOrPosition()
{
    QFETCH(float, percent);
    QFETCH(QStringList, calls);
    QVERIFY(program->write(QStringLiteral("Sound/a.wav"), FilePanes::emptySoundFile()));
    player->duration = 4000;
    editor->setEditingSoundFile(folder(QStringLiteral("Sound/a.wav")));
    player->log.clear();
    editor->playEditingSoundFile(percent);
    QCOMPARE(player->log, calls);
}

void TestSoundEditor::playDuringRecordingStopsIt()
{
    editor->startRecordingSound();
    capture->push(tone(441, 1));
    player->log.clear();
    editor->playEditingSoundFile();
    QVERIFY(!editor->isRecording());
    QCOMPARE(QFileInfo(editor->recordingFile()).size(), 44 + 882);
    QCOMPARE(player->log, (QStringList{"source soundTemp.wav", "play"}));
}

void TestSoundEditor::restart()
{
    QVERIFY(program->write(QStringLiteral("Sound/a.wav"), FilePanes::emptySoundFile()));
    editor->setEditingSoundFile(folder(QStringLiteral("Sound/a.wav")));
    editor->playEditingSoundFile(0.5f);
    player->log.clear();
    editor->restartEditingSoundFile();
    QCOMPARE(player->log, QStringList{"stop"});

    editor->playEditingSoundFile();
    player->log.clear();
    editor->restartEditingSoundFile();
    QCOMPARE(player->log, (QStringList{"stop", "play"}));
}

void TestSoundEditor::timesAndTickInterval_data()
{
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<int>("interval");
    QTest::newRow("10 s") << qint64(10000) << 33;
    QTest::newRow("2 s") << qint64(2000) << 25;
    QTest::newRow("29.9 s") << qint64(29900) << 100;
}

void TestSoundEditor::timesAndTickInterval()
{
    QFETCH(qint64, duration);
    QFETCH(int, interval);
    QVERIFY(program->write(QStringLiteral("Sound/a.wav"), FilePanes::emptySoundFile()));
    player->duration = duration;
    editor->setEditingSoundFile(folder(QStringLiteral("Sound/a.wav")));
    QCOMPARE(player->interval, interval);
    QCOMPARE(timeObject->property("totalTime").toLongLong(), duration);

    // The last tick stops the player.
    editor->playEditingSoundFile();
    player->position = duration;
    emit player->tick(duration);
    QCOMPARE(player->state(), EditingPlayer::StoppedState);
    QCOMPARE(timeObject->property("currentTime").toLongLong(), duration);

    // A file that is gone empties the editor.
    editor->setEditingSoundFile(folder(QStringLiteral("Sound/gone.wav")));
    QCOMPARE(player->source(), QString());
    QCOMPARE(timeObject->property("totalTime").toLongLong(), 0);
    QCOMPARE(timeObject->property("currentTime").toLongLong(), 0);
    QCOMPARE(player->interval, 25);
}

void TestSoundEditor::saveReplacesTarget()
{
    const QString target = folder(QStringLiteral("Sound/alarm.wav"));
    QVERIFY(program->write(QStringLiteral("Sound/alarm.wav"), FilePanes::emptySoundFile()));
    editor->startRecordingSound();
    const QByteArray samples = tone(4410, 1);
    capture->push(samples);
    editor->stopRecordingSound();
    const QByteArray take = fileOrMissing(editor->recordingFile());
    QCOMPARE(take.mid(44), samples);

    QVERIFY(editor->saveEditingSoundFile(target));
    // The take took the file's place whole; nothing else was left in the folder.
    QCOMPARE(fileOrMissing(target), take);
    QCOMPARE(QDir(folder(QStringLiteral("Sound"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{"alarm.wav"});
    QVERIFY(!QFile::exists(editor->recordingFile()));
    QCOMPARE(player->source(), target);
    QCOMPARE(saveButton->property("enabled2").toBool(), false);
    // Nothing left to save.
    QVERIFY(!editor->saveEditingSoundFile(target));
}

void TestSoundEditor::saveRefused_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("playing");
    QTest::newRow("target does not exist") << "Sound/missing.wav" << false;
    QTest::newRow("target plays as music") << "Sound/alarm.wav" << true;
    QTest::newRow("target outside the sound folder") << "Settings/DRASK/settings.ini" << false;
    QTest::newRow("target climbing out") << "Sound/../Settings/DRASK/settings.ini" << false;
}

void TestSoundEditor::saveRefused()
{
    QFETCH(QString, target);
    QFETCH(bool, playing);
    QVERIFY(program->write(QStringLiteral("Sound/alarm.wav"), "old sound"));
    QVERIFY(program->write(QStringLiteral("Settings/DRASK/settings.ini"), "old sound"));
    if (playing)
        shell->playing = folder(target);
    editor->startRecordingSound();
    capture->push(tone(100, 1));
    editor->stopRecordingSound();
    const QByteArray take = fileOrMissing(editor->recordingFile());

    QVERIFY(!editor->saveEditingSoundFile(folder(target)));
    QCOMPARE(fileOrMissing(editor->recordingFile()), take);
    if (QFileInfo::exists(folder(target)))
        QCOMPARE(fileOrMissing(folder(target)), QByteArray("old sound"));
    QCOMPARE(saveButton->property("enabled2").toBool(), true);
}

void TestSoundEditor::failedSaveKeepsOldFile()
{
    const QString target = folder(QStringLiteral("Sound/alarm.wav"));
    QVERIFY(program->write(QStringLiteral("Sound/alarm.wav"), "old sound"));
    // A take that cannot be moved: a folder has taken its name.
    QVERIFY(program->write(QStringLiteral("Settings/DRASK/soundTemp.wav/inside"), "x"));
    QSignalSpy failed(editor.get(), &SoundEditor::saveFailed);

    QVERIFY(!editor->saveEditingSoundFile(target));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(fileOrMissing(target), QByteArray("old sound"));
    QCOMPARE(player->source(), target);
}

// The sound folder on another file system than the settings folder: the take cannot be renamed
// across, so it is written beside the target under a temporary name and put in its place.
void TestSoundEditor::saveAcrossFileSystems()
{
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/kelm-sound-XXXXXX"));
    if (!elsewhere.isValid() || QStorageInfo(elsewhere.path()).device() == QStorageInfo(program->path()).device())
        QSKIP("no second file system to save across");
    QVERIFY(QDir(folder(QStringLiteral("Sound"))).removeRecursively());
    QVERIFY(QFile::link(elsewhere.path(), folder(QStringLiteral("Sound"))));
    const QString target = folder(QStringLiteral("Sound/alarm.wav"));
    QVERIFY(program->write(QStringLiteral("Sound/alarm.wav"), "old sound"));
    editor->startRecordingSound();
    capture->push(tone(2000, 1));
    editor->stopRecordingSound();
    const QByteArray take = fileOrMissing(editor->recordingFile());

    QVERIFY(editor->saveEditingSoundFile(target));
    QCOMPARE(fileOrMissing(target), take);
    QVERIFY(!QFile::exists(editor->recordingFile()));
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{"alarm.wav"});
}

// A sound file that is a link counts by where it points: never a file outside the sound folder.
void TestSoundEditor::saveNeverWritesThroughALinkOut()
{
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString precious = outside.filePath(QStringLiteral("precious.wav"));
    QFile file(precious);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("precious");
    file.close();
    const QString link = folder(QStringLiteral("Sound/alarm.wav"));
    QVERIFY(QFile::link(precious, link));
    editor->startRecordingSound();
    capture->push(tone(100, 1));
    editor->stopRecordingSound();

    QVERIFY(!editor->saveEditingSoundFile(link));
    QCOMPARE(fileOrMissing(precious), QByteArray("precious"));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFile::exists(editor->recordingFile()));
    QCOMPARE(saveButton->property("enabled2").toBool(), true);
}

// A stop without a running recording writes what the buffer still holds: the last take, saved
// or not, is there to save once more.
void TestSoundEditor::stopAgainWritesTheLastTakeAgain()
{
    QVERIFY(program->write(QStringLiteral("Sound/alarm.wav"), "old sound"));
    editor->startRecordingSound();
    capture->push(tone(300, 1));
    QVERIFY(editor->stopRecordingSound());
    const QByteArray take = fileOrMissing(editor->recordingFile());
    QVERIFY(editor->saveEditingSoundFile(folder(QStringLiteral("Sound/alarm.wav"))));
    QVERIFY(!QFile::exists(editor->recordingFile()));
    QCOMPARE(saveButton->property("enabled2").toBool(), false);

    QVERIFY(editor->stopRecordingSound());
    QCOMPARE(fileOrMissing(editor->recordingFile()), take);
    QCOMPARE(player->source(), editor->recordingFile());
    QCOMPARE(saveButton->property("enabled2").toBool(), true);
}

void TestSoundEditor::removingASoundLetsTheEditorGo_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("unloaded");
    QTest::newRow("sound file") << "Sound/x.wav" << false << true << true;
    // Only the exact extension makes a sound file.
    QTest::newRow("upper-case extension") << "Sound/x.WAV" << false << true << false;
    QTest::newRow("sound a player of the program plays") << "Sound/x.wav" << true << false << false;
}

// The panes' removal unloads the editor first, so that it holds no file that is going.
void TestSoundEditor::removingASoundLetsTheEditorGo()
{
    QFETCH(QString, file);
    QFETCH(bool, playing);
    QFETCH(bool, removed);
    QFETCH(bool, unloaded);
    QVERIFY(program->write(file, FilePanes::emptySoundFile()));
    QSettings settings(folder(QStringLiteral("Settings/DRASK/DRASK.ini")), QSettings::IniFormat);
    FilePanes::Config config;
    config.modelName = QStringLiteral("DRASK");
    config.settings = &settings;
    config.translationContext = "DraskUI";
    config.findObject = [](const QString &) -> QObject * { return nullptr; };
    FilePanes panes(config);
    panes.setSoundEditor(editor.get());
    editor->setEditingSoundFile(folder(file));
    QCOMPARE(player->source(), folder(file));
    if (playing)
        shell->playing = folder(file);

    panes.rmFile(folder(file));
    QCOMPARE(QFile::exists(folder(file)), !removed);
    QCOMPARE(player->source().isEmpty(), unloaded);
}

void TestSoundEditor::microphoneVolume()
{
    QCOMPARE(int(editor->getMicVolumeLevel()), 40);
    editor->setMicVolumeLevel(75);
    QCOMPARE(int(shell->volume), 75);
}

// The system's capture on a machine without a sound card: no input, or one that fails to open.
void TestSoundEditor::systemCaptureFailsCleanly()
{
    SoundCapture::setFactory({});
    editor->startRecordingSound();
    QTest::qWait(50);
    QVERIFY(editor->stopRecordingSound());
    const std::optional<WaveFile::Info> info = WaveFile::parseHeader(fileOrMissing(editor->recordingFile()));
    QVERIFY(info);
    QCOMPARE(QFileInfo(editor->recordingFile()).size(), qint64(44 + info->dataBytes + (info->dataBytes & 1)));
}

QTEST_MAIN(TestSoundEditor)
#include "tst_soundeditor.moc"

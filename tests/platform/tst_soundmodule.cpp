#include "platform/mixer/mixer.h"
#include "platform/sound/audioplayer.h"
#include "platform/sound/editingplayer.h"
#include "platform/sound/soundcapture.h"
#include "platform/sound/soundmodule.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool moduleMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(QFile::encodeName(soundModuleFolder() + QStringLiteral("/libkelm_sound.so")));
}

} // namespace

class TestSoundModule : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { setSoundModuleFolder(QString()); }

    // No factory installed: the players are the module's, loaded from beside kelm_platform.
    void systemPlayersComeFromTheModule()
    {
        const std::unique_ptr<AudioPlayer> player = AudioPlayer::create();
        QCOMPARE(player->metaObject()->className(), "MediaAudioPlayer");
        QVERIFY(moduleMapped());

        QTemporaryDir dir;
        const std::unique_ptr<EditingPlayer> editing = EditingPlayer::create();
        editing->setSource(dir.filePath(QStringLiteral("none.wav")));
        QTRY_COMPARE_WITH_TIMEOUT(editing->state(), EditingPlayer::ErrorState, 10000);
    }

    // A module that cannot be found leaves every sound silent, with a warning; nothing fails.
    void missingModuleIsSilent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("audio player") << "audio";
        QTest::newRow("editing player") << "editing";
        QTest::newRow("capture") << "capture";
        QTest::newRow("mixer") << "mixer";
    }
    void missingModuleIsSilent()
    {
        QFETCH(QString, kind);
        QTemporaryDir empty;
        setSoundModuleFolder(empty.path());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot load the sound module")));
        const QString file = empty.filePath(QStringLiteral("voice.wav"));
        if (kind == QLatin1String("audio")) {
            const std::unique_ptr<AudioPlayer> player = AudioPlayer::create();
            QVERIFY(qstrcmp(player->metaObject()->className(), "MediaAudioPlayer") != 0);
            QSignalSpy finished(player.get(), &AudioPlayer::finished);
            player->playFile(file);
            // Whoever waits for the end of a sound is not left waiting.
            QVERIFY(finished.wait(2000));
            QVERIFY(player->isStopped());
            QCOMPARE(player->source(), file);
        } else if (kind == QLatin1String("editing")) {
            const std::unique_ptr<EditingPlayer> player = EditingPlayer::create();
            QSignalSpy changes(player.get(), &EditingPlayer::stateChanged);
            player->setSource(file);
            player->play();
            QCOMPARE(player->state(), EditingPlayer::ErrorState);
            QCOMPARE(changes.size(), 2);
            QCOMPARE(changes.at(0).at(0).value<EditingPlayer::State>(), EditingPlayer::LoadingState);
            QCOMPARE(player->totalTime(), 0);
        } else if (kind == QLatin1String("capture")) {
            const std::unique_ptr<SoundCapture> capture = SoundCapture::create();
            const SoundFormat format{8000, 2, SoundFormat::Int16};
            QCOMPARE(capture->chooseFormat(format), format);
            QBuffer sink;
            sink.open(QIODevice::WriteOnly);
            QVERIFY(!capture->start(&sink));
            QCOMPARE(capture->processedUSecs(), 0);
            QCOMPARE(sink.size(), 0);
        } else {
            QCOMPARE(Mixer::instance()->level(Mixer::Line::Speakers), std::nullopt);
            QVERIFY(!Mixer::instance()->setLevel(Mixer::Line::Microphone, 0.5));
        }
    }
};

QTEST_GUILESS_MAIN(TestSoundModule)
#include "tst_soundmodule.moc"

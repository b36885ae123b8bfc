#include "sonivexrig.h"

#include "libs/sonivex/soundmapper.h"

#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace {

// The user's key and the machine's counts in memory; every write in order.
class MemorySoundMapper : public sonivex::SoundMapperStore
{
public:
    bool keyExists() override { return exists; }
    bool createKey() override { return exists = true; }
    std::optional<QByteArray> text(const QString &name) override
    {
        if (!exists || !texts.count(name))
            return std::nullopt;
        return texts[name];
    }
    bool setText(const QString &name, const QByteArray &value) override
    {
        writes << name + "=" + QString::fromLatin1(value);
        texts[name] = value;
        return exists;
    }
    bool setNumber(const QString &name, uint32_t value) override
    {
        writes << name + "=" + QString::number(value);
        return exists;
    }
    std::vector<uint32_t> machineCounts() override { return counts; }

    bool exists = false;
    std::map<QString, QByteArray> texts;
    std::vector<uint32_t> counts;
    QStringList writes;
};

} // namespace

// Surround decoders, bass management, microphone processing and the preferred playback device.
class TestSonivexSurround : public QObject
{
    Q_OBJECT

private slots:
    void dolbyHeadphoneNeedsHeadphones_data()
    {
        QTest::addColumn<int>("speakers"); // 0: the configuration cannot be read
        QTest::addColumn<bool>("written");
        QTest::newRow("stereo") << 4 << false;
        QTest::newRow("headphones") << 1 << true;
        QTest::newRow("unreadable configuration") << 0 << true;
    }
    void dolbyHeadphoneNeedsHeadphones()
    {
        QFETCH(int, speakers);
        QFETCH(bool, written);
        SonivexRig rig;
        rig.driver.setProperty(rig.path, 30, QByteArray::fromHex("00aabbcc" "05000000"));
        if (speakers)
            rig.driver.setProperty(rig.path, 4, SonivexRig::words({0, speakers, 0}));
        else
            rig.refuse(4, KsPropertyTypeGet);
        QCOMPARE(SNVX_SetDolbyHeadphoneState(rig.h, 0x101), written ? 1 : 0);
        QCOMPARE(rig.sets(30).size(), size_t(written ? 1 : 0));
        if (written)
            QCOMPARE(rig.driver.property(rig.path, 30), QByteArray::fromHex("01aabbcc" "05000000"));
    }

    void refusedPreconditionsWriteNothing()
    {
        SonivexRig rig;
        QCOMPARE(SNVX_SetDolbyHeadphoneRoomType(rig.h, -1), 0);
        QCOMPARE(SNVX_SetDTSNeoMode(rig.h, 0), 0);
        QCOMPARE(SNVX_SetDTSNeoMode(rig.h, 4), 0);
        // Mode 1 is not the music mode.
        QCOMPARE(SNVX_SetDTSNeoMusicCenterGain(rig.h, 0.5f), 0);
        QCOMPARE(SNVX_SetDTSNeoMusicDimension(rig.h, 3), 0);
        float gain = 0;
        QCOMPARE(SNVX_GetDTSNeoMusicCenterGain(rig.h, &gain), 0);
        QCOMPARE(rig.setCount(), 0);
    }

    void dtsNeoMusicFields()
    {
        SonivexRig rig;
        QCOMPARE(SNVX_SetDTSNeoMode(rig.h, 2), 1);
        QCOMPARE(SNVX_SetDTSNeoMusicCenterGain(rig.h, 0.75f), 1);
        QCOMPARE(SNVX_SetDTSNeoMusicDimension(rig.h, 6), 1);
        QCOMPARE(SNVX_SetDTSNeoState(rig.h, 1), 1);
        float gain = 0;
        int dimension = 0;
        int mode = 0;
        QCOMPARE(SNVX_GetDTSNeoMusicCenterGain(rig.h, &gain), 1);
        QCOMPARE(gain, 0.75f);
        QCOMPARE(SNVX_GetDTSNeoMusicDimension(rig.h, &dimension), 1);
        QCOMPARE(dimension, 6);
        QCOMPARE(SNVX_GetDTSNeoMode(rig.h, &mode), 1);
        QCOMPARE(mode, 2);
        QCOMPARE(rig.propertyWord(38, 0), 1);
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
    }

    void prologicData()
    {
        SonivexRig rig;
        QCOMPARE(SNVX_SetPrologic2XMode(rig.h, 9), 1);
        QCOMPARE(SNVX_SetPrologic2XData(rig.h, 1, 2, 3), 1);
        QCOMPARE(rig.driver.property(rig.path, 29), SonivexRig::words({0, 9, 2, 1, 3}));
        int a = 0, b = 0, c = 0;
        QCOMPARE(SNVX_GetPrologic2XData(rig.h, &a, &b, &c), 1);
        QCOMPARE(QList<int>({a, b, c}), QList<int>({1, 2, 3}));
    }

    void wordsNotNamedStay()
    {
        SonivexRig rig;
        rig.driver.setProperty(rig.path, 59, SonivexRig::words({0, 40, 50}));
        QCOMPARE(SNVX_SetPanora71State(rig.h, 1), 1);
        QCOMPARE(SNVX_SetPanora71CenterWidth(rig.h, 7), 1);
        QCOMPARE(rig.driver.property(rig.path, 59), SonivexRig::words({1, 40, 7}));
        rig.driver.setProperty(rig.path, 31, QByteArray::fromHex("0011223344000000"));
        QCOMPARE(SNVX_SetDolbyVirtualSpeakerState(rig.h, 1), 1);
        QCOMPARE(SNVX_SetDolbyVirtualSpeakerMode(rig.h, 2), 1);
        QCOMPARE(rig.driver.property(rig.path, 31), QByteArray::fromHex("0111223302000000"));
    }

    void bassManagement()
    {
        SonivexRig rig;
        rig.driver.setItem(rig.path, 36, 8, SonivexRig::words({77, 0, 80}));
        QCOMPARE(SNVX_SetFlexBassState(rig.h, 1), 1);
        QCOMPARE(rig.sets(36).back().sent, SonivexRig::words({8, 77, 1, 80}));
        QCOMPARE(SNVX_SetCrossOverFrequency(rig.h, 120), 1);
        QCOMPARE(rig.sets(36).back().sent, SonivexRig::words({8, 77, 1, 120}));
        int on = 0, hz = 0, large = 9;
        QCOMPARE(SNVX_GetFlexBassState(rig.h, &on), 1);
        QCOMPARE(on, 1);
        QCOMPARE(SNVX_GetCrossOverFrequency(rig.h, &hz), 1);
        QCOMPARE(hz, 120);
        QCOMPARE(SNVX_SetLargeSpeakers(rig.h, 3, 1), 1);
        QCOMPARE(SNVX_GetLargeSpeakers(rig.h, 3, &large), 1);
        QCOMPARE(large, 1);
        QCOMPARE(rig.itemValue(36, 8, 1), 1);
        rig.refuse(36, KsPropertyTypeGet);
        rig.driver.clearRequests();
        QCOMPARE(SNVX_SetFlexBassState(rig.h, 0), 0);
        QCOMPARE(rig.sets(36).size(), size_t(1)); // only the selection
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
    }

    void rollOffReadsFirst()
    {
        SonivexRig rig;
        QCOMPARE(SNVX_SetRollOffset(rig.h, 0xDEADBEEF), 1);
        unsigned value = 0;
        QCOMPARE(SNVX_GetRollOffset(rig.h, &value), 1);
        QCOMPARE(value, 0xDEADBEEFu);
        rig.refuse(51, KsPropertyTypeGet);
        QCOMPARE(SNVX_SetRollOffset(rig.h, 1), 0);
        QCOMPARE(rig.sets(51).size(), size_t(1));
    }

    void microphoneProcessingFollowsArrayAndEchoCancellation()
    {
        SonivexRig rig;
        QCOMPARE(SNVX_SetMicArrayState(rig.h, 1), 1);
        QCOMPARE(rig.propertyWord(111, 0), 1);
        QCOMPARE(SNVX_SetAECState(rig.h, 1), 1);
        QCOMPARE(rig.propertyWord(100, 2), 1);
        QCOMPARE(SNVX_SetMicArrayState(rig.h, 0), 1);
        QCOMPARE(rig.propertyWord(111, 0), 1);
        QCOMPARE(SNVX_SetAECState(rig.h, 0), 1);
        QCOMPARE(rig.propertyWord(111, 0), 0);
        // The export still succeeds when the switch cannot be read.
        rig.refuse(111, KsPropertyTypeGet);
        QCOMPARE(SNVX_SetAECState(rig.h, 1), 1);
        QCOMPARE(rig.propertyWord(111, 0), 0);
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
    }

    void impedance()
    {
        SonivexRig rig;
        QCOMPARE(SNVX_SetImpedanceMode(rig.h, 2), 1);
        QCOMPARE(rig.driver.requests().size(), size_t(1));
        int mode = 0;
        QCOMPARE(SNVX_GetImpedanceMode(rig.h, &mode), 1);
        QCOMPARE(mode, 2);
    }

    void preferredPlaybackDevice_data()
    {
        QTest::addColumn<bool>("keyThere");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("no key yet")
            << false << QList<int>{2, 5, 3} << QByteArray("Headset")
            << QStringList{"PreferredOnly=0", "Playback=Headset", "SetupPreferredAudioDevicesCount=5",
                           "SetupPreferredAudioDevicesCount=5", "Playback=Headset"};
        QTest::newRow("key with a playback value")
            << true << QList<int>{} << QByteArray("Headset")
            << QStringList{"SetupPreferredAudioDevicesCount=0", "Playback=Headset"};
        QTest::newRow("null name")
            << true << QList<int>{4} << QByteArray()
            << QStringList{"SetupPreferredAudioDevicesCount=4", "Playback="};
    }
    void preferredPlaybackDevice()
    {
        QFETCH(bool, keyThere);
        QFETCH(QList<int>, counts);
        QFETCH(QByteArray, name);
        QFETCH(QStringList, writes);
        MemorySoundMapper store;
        store.exists = keyThere;
        if (keyThere)
            store.texts["Playback"] = "Speakers";
        store.counts.assign(counts.begin(), counts.end());
        sonivex::setSoundMapperStore(&store);
        QCOMPARE(SNVX_SetPreferedPlaybackAudioDevice(name.isNull() ? nullptr : name.constData()), 1);
        sonivex::setSoundMapperStore(nullptr);
        QCOMPARE(store.writes, writes);
    }

    void preferredDeviceInTheUsersFile()
    {
        QTemporaryDir dir;
        sonivex::IniSoundMapperStore file(dir.filePath("kelm/soundmapper.ini"));
        sonivex::setSoundMapperStore(&file);
        QCOMPARE(SNVX_SetPreferedPlaybackAudioDevice("USB Headset"), 1);
        QCOMPARE(SNVX_SetPreferedPlaybackAudioDevice("Speakers"), 1);
        sonivex::setSoundMapperStore(nullptr);
        QVERIFY(file.keyExists());
        QCOMPARE(file.text("Playback"), std::optional<QByteArray>("Speakers"));
        QCOMPARE(file.text("PreferredOnly"), std::optional<QByteArray>("0"));
        QVERIFY(!file.text("Record"));
    }
};

QTEST_GUILESS_MAIN(TestSonivexSurround)
#include "tst_sonivexsurround.moc"

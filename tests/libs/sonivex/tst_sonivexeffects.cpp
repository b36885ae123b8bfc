#include "sonivexrig.h"

#include "libs/sonivex/sonivexports.h"
#include "platform/mixer/mixer.h"

#include <QTest>

#include <cmath>

namespace {

// The preset gains in dB, as the chip's documentation lists them.
const double presetDb[12][10] = {
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
    {11.2, 7.2, 2.8, 0.0, 0.0, -5.6, -10.0, -9.6, -1.6, -1.6},
    {5.2, 2.0, 0.0, -10.0, -4.8, -0.4, 5.6, 9.6, 11.6, 11.2},
    {-9.6, -10.8, -12.0, -6.0, 2.4, 7.6, 12.8, 13.2, 10.8, 14.0},
    {-6.0, 0.0, 4.4, 7.6, 9.2, 8.8, 4.8, 2.8, 2.4, 0.8},
    {6.0, 2.8, -8.0, -12.0, -4.4, 3.2, 8.0, 10.4, 10.0, 6.8},
    {5.2, 4.8, 2.0, -2.0, -7.6, -11.6, -4.4, 0.0, 4.4, 8.8},
    {-8.4, 6.0, 0.0, 8.0, -8.0, 9.6, -1.6, 12.8, 8.4, 0.8},
    {12.4, 7.2, -2.8, 4.4, 13.2, 8.0, 2.8, -2.8, 8.0, 11.6},
    {-12.8, -9.2, -4.0, 2.0, 7.6, 11.6, 2.4, -11.2, -2.0, 8.4},
    {0.0, 7.2, -0.8, -6.8, -12.4, -7.6, 0.0, 10.4, 4.4, -5.2},
    {-13.2, -8.0, 0.0, 5.6, 14.0, 4.4, -3.6, -7.2, -8.0, -9.6},
};

QList<int> presetGains(int mode)
{
    QList<int> out;
    for (double db : presetDb[mode])
        out << int(std::trunc(db * 65536.0));
    return out;
}

class RecordingSpeakers : public sonivex::SpeakerSystem
{
public:
    void setSpeakerConfig(uint32_t code) override { codes << code; }
    QList<uint32_t> codes;
};

} // namespace

// Equaliser, environment, speakers, S/PDIF, karaoke, microphone effects, virtual speakers,
// spectrum, and the recording source they select.
class TestSonivexEffects : public QObject
{
    Q_OBJECT

private slots:
    void presetRows_data()
    {
        QTest::addColumn<int>("mode");
        for (int m = 0; m < 12; ++m)
            QTest::addRow("mode %d", m) << m;
    }
    void presetRows()
    {
        QFETCH(int, mode);
        SonivexRig rig;
        QCOMPARE(SNVX_SetEQMode(rig.h, mode), 1);
        const auto sets = rig.sets(9);
        QCOMPARE(sets.size(), size_t(10));
        QList<int> sent;
        for (size_t band = 0; band < sets.size(); ++band) {
            QCOMPARE(SonivexRig::word(sets[band].sent, 0), int(band));
            sent << SonivexRig::word(sets[band].sent, 1);
        }
        QCOMPARE(sent, presetGains(mode));
        int read = -1;
        QCOMPARE(SNVX_GetEQMode(rig.h, &read), 1);
        QCOMPARE(read, mode);
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
    }

    void truncationTowardZero()
    {
        SonivexRig rig;
        QCOMPARE(SNVX_SetEQMode(rig.h, 1), 1);
        QCOMPARE(rig.itemValue(9, 0), 734003);
        QCOMPARE(rig.itemValue(9, 5), -367001);
    }

    void modesOutOfRangeWriteNothing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("custom 12") << 12;
        QTest::newRow("100") << 100;
        QTest::newRow("-1") << -1;
    }
    void modesOutOfRangeWriteNothing()
    {
        QFETCH(int, mode);
        SonivexRig rig;
        QCOMPARE(SNVX_SetEQMode(rig.h, mode), 0);
        QCOMPARE(rig.driver.requests().size(), size_t(0));
    }

    void failureInTheMiddleKeepsEarlierBands()
    {
        SonivexRig rig;
        QCOMPARE(SNVX_SetEQMode(rig.h, 2), 1);
        rig.refuseItemSet(9, 4);
        QCOMPARE(SNVX_SetEQMode(rig.h, 3), 0);
        const QList<int> two = presetGains(2);
        const QList<int> three = presetGains(3);
        for (int band = 0; band < 10; ++band)
            QCOMPARE(rig.itemValue(9, uint32_t(band)), band < 4 ? three[band] : two[band]);
        // Nothing is tried after the failed band.
        QCOMPARE(SonivexRig::word(rig.sets(9).back().sent, 0), 4);
        rig.driver.setRefusal({});
        int mode = -1;
        QCOMPARE(SNVX_GetEQMode(rig.h, &mode), 1);
        QCOMPARE(mode, 12);
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
    }

    void customGainsReportTwelve_data()
    {
        QTest::addColumn<QList<int>>("gains");
        QTest::newRow("ten gains of 1 dB") << QList<int>(10, 65536);
        QList<int> off = presetGains(3);
        off[6] += 1;
        QTest::newRow("mode 3 one unit off in band 6") << off;
    }
    void customGainsReportTwelve()
    {
        QFETCH(QList<int>, gains);
        SonivexRig rig;
        QCOMPARE(SNVX_SetEQGain(rig.h, gains.constData()), 1);
        int mode = -1;
        QCOMPARE(SNVX_GetEQMode(rig.h, &mode), 1);
        QCOMPARE(mode, 12);
        int back[10] = {};
        QCOMPARE(SNVX_GetEQGain(rig.h, back), 1);
        QCOMPARE(QList<int>(back, back + 10), gains);
    }

    void failedGainReadsLeaveZero()
    {
        SonivexRig rig;
        QCOMPARE(SNVX_SetEQGain(rig.h, QList<int>(10, 65536).constData()), 1);
        rig.driver.setRefusal([](const SimCm108ahDriver::Request &r) {
            return r.id == 9 && r.flags == KsPropertyTypeGet && (SonivexRig::word(r.sent, 0) & 0xFF) == 7;
        });
        int gains[10];
        QCOMPARE(SNVX_GetEQGain(rig.h, gains), 0);
        QCOMPARE(gains[6], 65536);
        QCOMPARE(gains[7], 0);
        QCOMPARE(gains[8], 65536);
        int mode = 99;
        QCOMPARE(SNVX_GetEQMode(rig.h, &mode), 0);
        QCOMPARE(mode, 99);
    }

    void environmentKeepsItsMode()
    {
        SonivexRig rig;
        QCOMPARE(SNVX_SetEnvMode(rig.h, 5), 1);
        QCOMPARE(SNVX_SetRoomSize(rig.h, 9), 1);
        QCOMPARE(SNVX_SetEnvState(rig.h, 0), 1);
        QCOMPARE(rig.propertyWord(5, 0), 28);
        QCOMPARE(rig.propertyWord(5, 1), 9);
        int mode = -1;
        int on = -1;
        QCOMPARE(SNVX_GetEnvMode(rig.h, &mode), 1);
        QCOMPARE(mode, 5);
        QCOMPARE(SNVX_GetEnvState(rig.h, &on), 1);
        QCOMPARE(on, 0);
        // A second "off" finds 28 and keeps nothing new.
        QCOMPARE(SNVX_SetEnvState(rig.h, 0), 1);
        QCOMPARE(SNVX_SetEnvState(rig.h, 1), 1);
        QCOMPARE(rig.propertyWord(5, 0), 5);
        QCOMPARE(SNVX_SetEnvMode(rig.h, 29), 0);
        QCOMPARE(rig.propertyWord(5, 0), 5);
        QCOMPARE(SNVX_GetEnvMode(rig.h, nullptr), 0);
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
        // Below 0 the library refuses nothing: the mode goes to the driver, which judges it
        // (this one knows 0 to 28 and refuses).
        const size_t writes = rig.driver.requests(KsPropertyTypeSet, 5).size();
        QCOMPARE(SNVX_SetEnvMode(rig.h, -1), 0);
        QCOMPARE(rig.driver.requests(KsPropertyTypeSet, 5).size(), writes + 1);
        QCOMPARE(rig.propertyWord(5, 0), 5);
        QCOMPARE(rig.driver.errors().size(), 1);
        rig.driver.clearErrors();
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
    }

    void failedReadWritesNothing()
    {
        SonivexRig rig;
        rig.refuse(5, KsPropertyTypeGet);
        QCOMPARE(SNVX_SetRoomSize(rig.h, 3), 0);
        QCOMPARE(SNVX_SetEnvState(rig.h, 0), 0);
        QCOMPARE(rig.setCount(), 0);
    }

    void loudness_data()
    {
        QTest::addColumn<int>("dB");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("reported");
        QTest::newRow("20 stores 12") << 20 << 12 * 65536 << 12;
        QTest::newRow("-6 as it is") << -6 << -6 * 65536 << -6;
        QTest::newRow("-39 as it is") << -39 << -39 * 65536 << -39;
        QTest::newRow("-40 stores -96") << -40 << -96 * 65536 << -40;
    }
    void loudness()
    {
        QFETCH(int, dB);
        QFETCH(int, stored);
        QFETCH(int, reported);
        SonivexRig rig;
        rig.driver.setProperty(rig.path, 3, SonivexRig::words({0, 0, 0, 0, 0, 0, 0, 0, 11, 22}));
        QCOMPARE(SNVX_SetSpkLoudness(rig.h, 3, dB), 1);
        QCOMPARE(rig.propertyWord(3, 3), stored);
        QCOMPARE(rig.propertyWord(3, 9), 22);
        int back = 0;
        QCOMPARE(SNVX_GetSpkLoudness(rig.h, 3, &back), 1);
        QCOMPARE(back, reported);
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
    }

    void loudnessOfSpeakerEightIsRefused()
    {
        SonivexRig rig;
        int dB = 0;
        QCOMPARE(SNVX_SetSpkLoudness(rig.h, 8, 0), 0);
        QCOMPARE(SNVX_GetSpkLoudness(rig.h, 8, &dB), 0);
        QCOMPARE(rig.driver.requests().size(), size_t(0));
    }

    void speakerConfiguration()
    {
        SonivexRig rig;
        RecordingSpeakers speakers;
        sonivex::setSpeakerSystem(&speakers);
        // Stereo is already set: nothing is written, nothing told to the system.
        QCOMPARE(SNVX_SetSpkData(rig.h, 4), 1);
        QCOMPARE(rig.sets(4).size(), size_t(0));
        QCOMPARE(SonivexRig::word(rig.sets(6).at(0).sent, 1), 0x140004);
        QVERIFY(speakers.codes.isEmpty());

        QCOMPARE(SNVX_SetSpkData(rig.h, 6), 1);
        QCOMPARE(rig.propertyWord(4, 1), 6);
        QCOMPARE(speakers.codes, QList<uint32_t>{6});
        rig.driver.clearRequests();
        QCOMPARE(SNVX_SetSpkData(rig.h, 4), 1);
        QCOMPARE(SonivexRig::word(rig.sets(6).at(0).sent, 1), 0x140004);
        QCOMPARE(rig.sets(6).at(0).sent, SonivexRig::words({1, 0x140004, 0}));
        QCOMPARE(rig.propertyWord(4, 1), 4);
        QCOMPARE(speakers.codes.last(), 0x140004u);

        rig.driver.setSupportedSpeakers({1, 4});
        QCOMPARE(SNVX_SetSpkData(rig.h, 7), 0);
        QCOMPARE(SNVX_SetSpkData(rig.h, 0), 0);
        QCOMPARE(rig.propertyWord(4, 1), 4);
        int code = 0;
        QCOMPARE(SNVX_GetSpkData(rig.h, &code), 1);
        QCOMPARE(code, 4);
        sonivex::setSpeakerSystem(nullptr);
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
    }

    void spdif()
    {
        SonivexRig rig;
        rig.driver.setProperty(rig.path, 2, QByteArray::fromHex("01" "10" "40" "00" "02" "00000000000000"));
        QCOMPARE(SNVX_SetSpdifStatus(rig.h, 0x10), 0);
        QCOMPARE(SNVX_SetSpdifStatus(rig.h, 0x40), 0);
        QCOMPARE(SNVX_SetSpdifInStatus(rig.h, 0x40), 0);
        QCOMPARE(rig.setCount(), 0);
        QCOMPARE(SNVX_GetSpdifCapability(rig.h, 0x08), 1);
        QCOMPARE(SNVX_SetSpdifStatus(rig.h, 0x108), 1);
        QCOMPARE(SNVX_SetSpdifInStatus(rig.h, 0x04), 1);
        QCOMPARE(rig.driver.property(rig.path, 2), QByteArray::fromHex("08104000" "04000000" "00000000"));
        int mode = 0;
        QCOMPARE(SNVX_GetSpdifStatus(rig.h, &mode), 1);
        QCOMPARE(mode, 8);
        QCOMPARE(SNVX_GetSpdifInStatus(rig.h, &mode), 1);
        QCOMPARE(mode, 4);
    }

    void byteAndIntItems_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("argument");
        QTest::addColumn<int>("property");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("sent");
        QTest::newRow("key shift 0x101 sends byte 01") << 0 << 0x101 << 16 << 1 << 1;
        QTest::newRow("key shift level -3") << 1 << -3 << 16 << 2 << -3;
        QTest::newRow("vocal cancellation on") << 2 << 1 << 16 << 3 << 1;
        QTest::newRow("vocal cancellation level 7") << 3 << 7 << 16 << 4 << 7;
        QTest::newRow("echo 3 as 196608") << 4 << 3 << 24 << 3 << 196608;
        QTest::newRow("echo -2") << 4 << -2 << 24 << 3 << -131072;
        QTest::newRow("magic voice 4") << 5 << 4 << 24 << 4 << 4;
        QTest::newRow("effect mode 2") << 6 << 2 << 24 << 1 << 2;
    }
    void byteAndIntItems()
    {
        QFETCH(int, which);
        QFETCH(int, argument);
        QFETCH(int, property);
        QFETCH(int, item);
        QFETCH(int, sent);
        using Set = int (*)(SonivexHandle *, int);
        using Get = int (*)(SonivexHandle *, int *);
        const Set setters[] = {SNVX_SetKeyShiftState, SNVX_SetKeyShiftLevel, SNVX_SetVocalCancellationState,
                               SNVX_SetVocalCancellationLevel, SNVX_SetMicEchoLevel, SNVX_SetMagicVoiceMode,
                               SNVX_SetKaraokeMicEffectMode};
        const Get getters[] = {SNVX_GetKeyShiftState, SNVX_GetKeyShiftLevel, SNVX_GetVocalCancellationState,
                               SNVX_GetVocalCancellationLevel, SNVX_GetMicEchoLevel, SNVX_GetMagicVoiceMode,
                               SNVX_GetKaraokeMicEffectMode};
        SonivexRig rig;
        QCOMPARE(setters[which](rig.h, argument), 1);
        QCOMPARE(rig.sets(uint32_t(property)).back().sent, SonivexRig::words({item, sent}));
        int back = 12345;
        QCOMPARE(getters[which](rig.h, &back), 1);
        QCOMPARE(back, which == 0 ? (argument & 0xFF) : argument);
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
    }

    void echoLevelReads_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("level");
        QTest::newRow("196608") << 196608 << 3;
        QTest::newRow("98304") << 98304 << 1;
        QTest::newRow("-98304") << -98304 << -1;
    }
    void echoLevelReads()
    {
        QFETCH(int, value);
        QFETCH(int, level);
        SonivexRig rig;
        rig.driver.setItem(rig.path, 24, 3, SonivexRig::words({value}));
        int back = 0;
        QCOMPARE(SNVX_GetMicEchoLevel(rig.h, &back), 1);
        QCOMPARE(back, level);
        // A failed read still writes its output.
        rig.refuse(24, KsPropertyTypeGet);
        QCOMPARE(SNVX_GetMicEchoLevel(rig.h, &back), 0);
        QCOMPARE(back, 0);
    }

    void microphoneSwitchesSelectTheRecordingSource()
    {
        SonivexRig rig;
        FakeMixer mixer;
        RecordingDestination in;
        in.waveIn = true;
        in.connections = 2;
        in.hasMux = true;
        in.muxItems = 2;
        in.entryLines = std::vector<uint32_t>{0x1001, 0x1003};
        mixer.recording = std::vector<RecordingDestination>{in};
        QList<int> requestsAtSelection;
        mixer.onRecordingSelection = [&] { requestsAtSelection << int(rig.driver.requests().size()); };
        Mixer::setInstance(&mixer);

        QCOMPARE(SNVX_SetKaraokeState(rig.h, 1), 1);
        // The source is chosen before the item is written.
        QCOMPARE(requestsAtSelection, QList<int>{0});
        QCOMPARE(mixer.recordingWrites.at(0).second, (std::vector<uint32_t>{0, 1}));
        QCOMPARE(rig.itemValue(24, 0), 1);
        QCOMPARE(rig.itemValue(16, 0), 1);

        requestsAtSelection.clear();
        QCOMPARE(SNVX_SetKaraokeState(rig.h, 0), 1);
        QCOMPARE(SNVX_SetKeyShiftState(rig.h, 1), 1);
        QVERIFY(requestsAtSelection.isEmpty());

        QCOMPARE(SNVX_SetKaraokeMicEffectState(rig.h, 1), 1);
        QCOMPARE(requestsAtSelection.size(), 2);
        QCOMPARE(rig.itemValue(24, 2), 1);
        QCOMPARE(rig.itemValue(24, 5), 1);

        // Reading an effect that is on writes it back, and so selects again.
        requestsAtSelection.clear();
        int on = 0;
        QCOMPARE(SNVX_GetKaraokeMicEffectState(rig.h, &on), 1);
        QCOMPARE(on, 1);
        QCOMPARE(requestsAtSelection.size(), 1);
        QCOMPARE(SNVX_GetKaraokeState(rig.h, &on), 1);
        QCOMPARE(on, 0);
        QCOMPARE(requestsAtSelection.size(), 1);
        Mixer::setInstance(nullptr);
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
    }

    void micEffectStateTriesBothItems()
    {
        SonivexRig rig;
        rig.refuseItemSet(24, 2);
        QCOMPARE(SNVX_SetKaraokeMicEffectState(rig.h, 0), 0);
        QCOMPARE(rig.sets(24).size(), size_t(2));
        QCOMPARE(rig.itemValue(24, 5), 0);
    }

    void recordingSource_data()
    {
        QTest::addColumn<int>("connections");
        QTest::addColumn<int>("items");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QList<int>>("written"); // empty: no write
        QTest::newRow("microphone entry selected") << 3 << 3 << QList<int>{0x1001, 0x1003, 0x1004} << QList<int>{0, 1, 0};
        QTest::newRow("no microphone entry") << 2 << 2 << QList<int>{0x1001, 0x1002} << QList<int>{0, 0};
        QTest::newRow("single connection") << 1 << 1 << QList<int>{0x1007} << QList<int>{1};
        QList<int> twenty;
        for (int i = 0; i < 20; ++i)
            twenty << (i == 5 ? 0x1003 : 0x1100 + i);
        QTest::newRow("20 items left alone") << 20 << 20 << twenty << QList<int>();
        QList<int> nineteen = twenty.mid(0, 19);
        QList<int> pick(19, 0);
        pick[5] = 1;
        QTest::newRow("19 items") << 19 << 19 << nineteen << pick;
    }
    void recordingSource()
    {
        QFETCH(int, connections);
        QFETCH(int, items);
        QFETCH(QList<int>, lines);
        QFETCH(QList<int>, written);
        FakeMixer mixer;
        RecordingDestination out; // a playback destination is never touched
        out.hasMux = true;
        out.muxItems = 1;
        out.entryLines = std::vector<uint32_t>{0x1003};
        RecordingDestination in;
        in.waveIn = true;
        in.connections = connections;
        in.hasMux = true;
        in.muxItems = items;
        in.entryLines = std::vector<uint32_t>(lines.begin(), lines.end());
        mixer.recording = std::vector<RecordingDestination>{out, in};
        Mixer::setInstance(&mixer);
        sonivex::selectRecordingSource(sonivex::microphoneLine);
        Mixer::setInstance(nullptr);
        if (written.isEmpty()) {
            QVERIFY(mixer.recordingWrites.empty());
            return;
        }
        QCOMPARE(mixer.recordingWrites.size(), size_t(1));
        QCOMPARE(mixer.recordingWrites[0].first, 1);
        QCOMPARE(mixer.recordingWrites[0].second, std::vector<uint32_t>(written.begin(), written.end()));
    }

    void noMixerDoesNothing()
    {
        FakeMixer mixer; // no recording destinations: no mixer device
        Mixer::setInstance(&mixer);
        sonivex::selectRecordingSource(sonivex::microphoneLine);
        Mixer::setInstance(nullptr);
        QVERIFY(mixer.recordingWrites.empty());
    }

    void positions_data()
    {
        QTest::addColumn<int>("speaker");
        QTest::addColumn<float>("x");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("speaker 2 at the edge") << 2 << 0.5f << true;
        QTest::newRow("head") << 9 << -1.0f << true;
        QTest::newRow("x 1.01") << 2 << 1.01f << false;
        QTest::newRow("x not a number") << 2 << std::nanf("") << false;
        QTest::newRow("speaker 8") << 8 << 0.0f << false;
    }
    void positions()
    {
        QFETCH(int, speaker);
        QFETCH(float, x);
        QFETCH(bool, accepted);
        SonivexRig rig;
        const int result = speaker == 9 ? SNVX_SetVSpeakerHeadPosition(rig.h, x, 1.0f, -1.0f)
                                        : SNVX_SetVSpeakerPosition(rig.h, speaker, x, 1.0f, -1.0f);
        QCOMPARE(result, accepted ? 1 : 0);
        if (!accepted) {
            QCOMPARE(rig.driver.requests().size(), size_t(0));
            return;
        }
        float bx = 0, by = 0, bz = 0;
        const int read = speaker == 9 ? SNVX_GetVSpeakerHeadPosition(rig.h, &bx, &by, &bz)
                                      : SNVX_GetVSpeakerPosition(rig.h, speaker, &bx, &by, &bz);
        QCOMPARE(read, 1);
        QCOMPARE(bx, x);
        QCOMPARE(by, 1.0f);
        QCOMPARE(bz, -1.0f);
        // The selection carries the marked item, the read the plain one with the same sub-item.
        const auto sets = rig.sets(10);
        QCOMPARE(uint32_t(SonivexRig::word(sets.back().sent, 0)), uint32_t(speaker) | 0x80000000u);
        QCOMPARE(SonivexRig::word(rig.driver.requests().back().sent, 0), speaker);
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
    }

    void virtualSpeakerVolume_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("volume");
        QTest::newRow("3.0") << 196608 << 0;
        QTest::newRow("0") << 0 << -3;
        QTest::newRow("3.5") << 229376 << 1;
        QTest::newRow("2.5") << 163840 << -1;
    }
    void virtualSpeakerVolume()
    {
        QFETCH(int, value);
        QFETCH(int, volume);
        SonivexRig rig;
        rig.driver.setItem(rig.path, 10, 6, SonivexRig::words({value, 0, 0}), 2);
        int back = 99;
        QCOMPARE(SNVX_GetVSpeakerVolume(rig.h, 6, &back), 1);
        QCOMPARE(back, volume);
        rig.driver.clearRequests();
        QCOMPARE(SNVX_GetVSpeakerVolume(rig.h, 8, &back), 0);
        QCOMPARE(rig.driver.requests().size(), size_t(0));
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
    }

    void virtualSpeakerSwitch()
    {
        SonivexRig rig;
        QCOMPARE(SNVX_SetVSpeakerState(rig.h, 0x201), 1);
        QCOMPARE(rig.sets(10).back().sent, SonivexRig::words({8, 3, 1, 0, 0}));
        int on = 0;
        QCOMPARE(SNVX_GetVSpeakerState(rig.h, &on), 1);
        QCOMPARE(on, 1);
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
    }

    void spectrum()
    {
        SonivexRig rig;
        rig.driver.setProperty(rig.path, 33, SonivexRig::words({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        QCOMPARE(SNVX_SetSpectrumState(rig.h, 1), 1);
        QCOMPARE(rig.driver.requests().size(), size_t(1));
        QCOMPARE(rig.driver.property(rig.path, 33), SonivexRig::words({1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        int on = 0;
        QCOMPARE(SNVX_GetSpectrumState(rig.h, &on), 1);
        QCOMPARE(on, 1);
        int data[10] = {};
        rig.driver.setProperty(rig.path, 33, SonivexRig::words({1, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
        QCOMPARE(SNVX_GetSpectrumData(rig.h, data), 1);
        QCOMPARE(data[9], 19);
        rig.refuse(33, KsPropertyTypeSet);
        QCOMPARE(SNVX_SetSpectrumState(rig.h, 0), 0);
    }
};

QTEST_GUILESS_MAIN(TestSonivexEffects)
#include "tst_sonivexeffects.moc"

#include "sonivexrig.h"

#include <QTest>

// Finding the chip, the property transport and the item-read rule.
class TestSonivexFrame : public QObject
{
    Q_OBJECT

private slots:
    void nullOutIsRefused()
    {
        SonivexRig rig;
        QCOMPARE(SNVX_GetInterface(nullptr), 0);
    }

    void interfaceSelection_data()
    {
        QTest::addColumn<QStringList>("interfaces"); // "chip:" or "other:" and a path
        QTest::addColumn<QString>("chosen");         // empty: none
        QTest::newRow("no interface") << QStringList() << QString();
        QTest::newRow("only another driver") << QStringList{"other:a"} << QString();
        QTest::newRow("first of two answering") << QStringList{"chip:a", "chip:b"} << "a";
        QTest::newRow("after another driver") << QStringList{"other:a", "chip:b"} << "b";
        QStringList fifteen;
        for (int i = 0; i < 15; ++i)
            fifteen << QStringLiteral("other:x%1").arg(i);
        QTest::newRow("sixteenth answers") << (fifteen + QStringList{"chip:16"}) << "16";
        QTest::newRow("seventeenth is never asked") << (fifteen + QStringList{"other:y", "chip:17"}) << QString();
    }
    void interfaceSelection()
    {
        QFETCH(QStringList, interfaces);
        QFETCH(QString, chosen);
        SonivexRig rig(false);
        for (const QString &i : interfaces) {
            const std::string path = i.section(':', 1).toStdString();
            if (i.startsWith("chip:"))
                rig.driver.addDevice(path);
            else
                rig.driver.addForeignInterface(path);
        }
        SonivexHandle *h = reinterpret_cast<SonivexHandle *>(0x1);
        const int result = SNVX_GetInterface(&h);
        QCOMPARE(result, chosen.isEmpty() ? 0 : 1);
        if (chosen.isEmpty()) {
            QVERIFY(h == nullptr);
            return;
        }
        QCOMPARE(QString::fromLatin1(h->devicePath), chosen);
        QCOMPARE(h->chipId, 0x801u);
        // The probe: a GET of property 1 with 12 bytes.
        const auto probes = rig.driver.requests(KsPropertyTypeGet, 1);
        QVERIFY(!probes.empty());
        QCOMPARE(probes.back().sent.size(), 12);
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
        SNVX_ReleaseInterface(&h);
    }

    void listThatCannotBeReadGivesNothing()
    {
        SonivexRig rig(false);
        rig.driver.addDevice("a");
        rig.driver.setEnumerationFails(true);
        SonivexHandle *h = nullptr;
        QCOMPARE(SNVX_GetInterface(&h), 0);
        QVERIFY(!h);
    }

    void headerBytes_data()
    {
        QTest::addColumn<bool>("isSet");
        QTest::addColumn<QByteArray>("header");
        const QByteArray set = QByteArray::fromHex("62f11c87a8b49a4aa13c3d8374fc9b5c");
        QTest::newRow("SET of property 9") << true << set + QByteArray::fromHex("09000000" "02000000");
        QTest::newRow("GET of property 9") << false << set + QByteArray::fromHex("09000000" "01000000");
    }
    void headerBytes()
    {
        QFETCH(bool, isSet);
        QFETCH(QByteArray, header);
        SonivexRig rig;
        int32_t record[2] = {0, 65536};
        if (isSet) {
            QCOMPARE(SNVX_SetProperty(rig.h, 9, record, 8), 1);
        } else {
            record[0] = int32_t(0x80000000u);
            record[1] = 0;
            QCOMPARE(SNVX_SetProperty(rig.h, 9, record, 8), 1);
            QCOMPARE(SNVX_GetProperty(rig.h, 9, record, 8), 1);
        }
        QCOMPARE(rig.driver.requests().back().header, header);
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
    }

    void rawRequestsPassTheBufferThrough()
    {
        SonivexRig rig;
        int32_t env[2] = {7, 3};
        QCOMPARE(SNVX_SetProperty(rig.h, 5, env, 8), 1);
        int32_t back[2] = {};
        QCOMPARE(SNVX_GetProperty(rig.h, 5, back, 8), 1);
        QCOMPARE(back[0], 7);
        QCOMPARE(back[1], 3);
        // One open per request; nothing stays open.
        QCOMPARE(rig.driver.opens(), 2);
    }

    void chipOutsideTheTableOpensNothing()
    {
        SonivexRig rig;
        const uint32_t kept = rig.h->chipId;
        rig.h->chipId = 0x802;
        int32_t env[2] = {};
        QCOMPARE(SNVX_GetProperty(rig.h, 5, env, 8), 0);
        QCOMPARE(SNVX_SetProperty(rig.h, 5, env, 8), 0);
        QCOMPARE(rig.driver.opens(), 0);
        rig.h->chipId = kept;
    }

    void nullHandleGivesZero()
    {
        int32_t env[2] = {};
        QCOMPARE(SNVX_GetProperty(nullptr, 5, env, 8), 0);
        QCOMPARE(SNVX_SetEQStatus(nullptr, 1), 0);
        int on = 5;
        QCOMPARE(SNVX_GetEQStatus(nullptr, &on), 0);
        QCOMPARE(on, 5);
    }

    void unplugAndReplug()
    {
        SonivexRig rig;
        QCOMPARE(SNVX_SetEQStatus(rig.h, 1), 1);
        rig.driver.unplug(rig.path);
        QCOMPARE(SNVX_SetEQStatus(rig.h, 0), 0);
        SonivexHandle *other = nullptr;
        QCOMPARE(SNVX_GetInterface(&other), 0);
        rig.driver.replug(rig.path);
        QCOMPARE(SNVX_SetEQStatus(rig.h, 0), 1);
        int on = 7;
        QCOMPARE(SNVX_GetEQStatus(rig.h, &on), 1);
        QCOMPARE(on, 0);
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
    }

    void releaseTwiceIsHarmless()
    {
        SonivexRig rig;
        SonivexHandle *h = nullptr;
        QCOMPARE(SNVX_GetInterface(&h), 1);
        SNVX_ReleaseInterface(&h);
        QVERIFY(!h);
        SNVX_ReleaseInterface(&h);
        SNVX_ReleaseInterface(nullptr);
    }

    void itemReadSelectsThenReads()
    {
        SonivexRig rig;
        rig.driver.setItem(rig.path, 9, 10, SonivexRig::words({1}));
        int on = 0;
        QCOMPARE(SNVX_GetEQStatus(rig.h, &on), 1);
        QCOMPARE(on, 1);
        const auto requests = rig.driver.requests();
        QCOMPARE(requests.size(), size_t(2));
        QCOMPARE(requests[0].flags, KsPropertyTypeSet);
        QCOMPARE(requests[0].sent, SonivexRig::words({int32_t(0x8000000A), 0}));
        QCOMPARE(requests[1].flags, KsPropertyTypeGet);
        QCOMPARE(SonivexRig::word(requests[1].sent, 0), int32_t(0x8000000A));
        SONIVEX_NO_PROTOCOL_ERRORS(rig);
    }
};

QTEST_GUILESS_MAIN(TestSonivexFrame)
#include "tst_sonivexframe.moc"

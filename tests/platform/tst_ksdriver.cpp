#include "sim/cm108ah/simcm108ahdriver.h"

#include <QTest>

#include <cstring>

namespace {

QByteArray words(std::initializer_list<uint32_t> values)
{
    QByteArray out;
    for (uint32_t v : values)
        out.append(reinterpret_cast<const char *>(&v), 4);
    return out;
}

bool send(KsDevice &device, const KsGuid &set, uint32_t id, uint32_t flags, QByteArray &buffer)
{
    const auto header = KsPropertyHeader{set, id, flags}.bytes();
    return device.property(header.data(), uint32_t(header.size()), buffer.data(), uint32_t(buffer.size()));
}

} // namespace

// The property header and the simulated CM108AH driver's answers and refusals.
class TestKsDriver : public QObject
{
    Q_OBJECT

private slots:
    void headerLayout()
    {
        const KsPropertyHeader h{SimCm108ahDriver::propertySet, 48, KsPropertyTypeSet};
        const auto bytes = h.bytes();
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size())),
                 QByteArray::fromHex("62f11c87a8b49a4aa13c3d8374fc9b5c" "30000000" "02000000"));
        const auto back = KsPropertyHeader::parse(bytes.data(), uint32_t(bytes.size()));
        QVERIFY(back);
        QVERIFY(back->set == SimCm108ahDriver::propertySet);
        QCOMPARE(back->id, 48u);
        QCOMPARE(back->flags, KsPropertyTypeSet);
        QVERIFY(!KsPropertyHeader::parse(bytes.data(), 23));
        const auto topology = ksCategoryTopology.bytes();
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(topology.data()), 16),
                 QByteArray::fromHex("404aa5dd4c1ed111a050405705c10000"));
    }

    void refusedRequests_data()
    {
        QTest::addColumn<uint>("id");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<bool>("otherSet");
        QTest::newRow("another property set") << 5u << 1u << QByteArray(8, '\0') << true;
        QTest::newRow("flags 3") << 5u << 3u << QByteArray(8, '\0') << false;
        QTest::newRow("unknown property") << 7u << 1u << QByteArray(8, '\0') << false;
        QTest::newRow("short record") << 5u << 1u << QByteArray(4, '\0') << false;
        QTest::newRow("long record") << 3u << 2u << QByteArray(44, '\0') << false;
        QTest::newRow("chip information is read only") << 1u << 2u << QByteArray(12, '\0') << false;
        QTest::newRow("capability is write only") << 6u << 1u << QByteArray(12, '\0') << false;
        QTest::newRow("plain stereo capability") << 6u << 2u << words({1, 4, 0}) << false;
        QTest::newRow("environment 29") << 5u << 2u << words({29, 0}) << false;
        QTest::newRow("loudness above 12 dB") << 3u << 2u << words({13 * 65536, 0, 0, 0, 0, 0, 0, 0, 0, 0}) << false;
        QTest::newRow("speaker configuration 2") << 4u << 2u << words({0, 2, 0}) << false;
        QTest::newRow("DTS Neo mode 0") << 38u << 2u << words({0, 0, 0, 0}) << false;
        QTest::newRow("band 11") << 9u << 2u << words({11, 0}) << false;
        QTest::newRow("band read without selection") << 9u << 1u << words({0x80000003, 0}) << false;
        QTest::newRow("selection with a value") << 9u << 2u << words({0x80000003, 5}) << false;
        QTest::newRow("byte item with a wide value") << 16u << 2u << words({1, 0x101}) << false;
        QTest::newRow("position outside") << 10u << 2u
            << words({2, 0, 0x3F800000, 0x3F810000, 0}) << false;
        QTest::newRow("version read before its request") << 48u << 1u << QByteArray(68, '\0') << false;
    }
    void refusedRequests()
    {
        QFETCH(uint, id);
        QFETCH(uint, flags);
        QFETCH(QByteArray, buffer);
        QFETCH(bool, otherSet);
        SimCm108ahDriver driver;
        driver.addDevice("hs");
        auto device = driver.open("hs");
        QVERIFY(device);
        const KsGuid other{0x51D0011F, 0xCC76, 0x4A8B, {0x90, 0x98, 0xD6, 0x37, 0xD4, 0x4B, 0x60, 0xCD}};
        const QByteArray before = driver.property("hs", id);
        QVERIFY(!send(*device, otherSet ? other : SimCm108ahDriver::propertySet, id, flags, buffer));
        QCOMPARE(driver.errors().size(), 1);
        QCOMPARE(driver.property("hs", id), before);
    }

    void itemsAnswerTheirSelection()
    {
        SimCm108ahDriver driver;
        driver.addDevice("hs");
        auto device = driver.open("hs");
        QByteArray set = words({3, uint32_t(-65536)});
        QVERIFY(send(*device, SimCm108ahDriver::propertySet, 9, KsPropertyTypeSet, set));
        QByteArray select = words({0x80000003, 0});
        QVERIFY(send(*device, SimCm108ahDriver::propertySet, 9, KsPropertyTypeSet, select));
        QVERIFY(send(*device, SimCm108ahDriver::propertySet, 9, KsPropertyTypeGet, select));
        QCOMPARE(select, words({0x80000003, uint32_t(-65536)}));
        // Property 10 is read by the plain item and the selected sub-item.
        QByteArray pick = words({0x80000002, 2, 0, 0, 0});
        QVERIFY(send(*device, SimCm108ahDriver::propertySet, 10, KsPropertyTypeSet, pick));
        QByteArray read = words({2, 2, 0, 0, 0});
        QVERIFY(send(*device, SimCm108ahDriver::propertySet, 10, KsPropertyTypeGet, read));
        QByteArray wrongSub = words({2, 0, 0, 0, 0});
        QVERIFY(!send(*device, SimCm108ahDriver::propertySet, 10, KsPropertyTypeGet, wrongSub));
        QCOMPARE(driver.errors().size(), 1);
    }

    void unplugAndForeignInterfaces()
    {
        SimCm108ahDriver driver;
        driver.addForeignInterface("other");
        driver.addDevice("hs");
        QCOMPARE(*driver.interfaces(ksCategoryTopology), (std::vector<std::string>{"other", "hs"}));
        auto open = driver.open("hs");
        driver.unplug("hs");
        QCOMPARE(*driver.interfaces(ksCategoryTopology), std::vector<std::string>{"other"});
        QVERIFY(!driver.open("hs"));
        QByteArray buffer(12, '\0');
        QVERIFY(!send(*open, SimCm108ahDriver::propertySet, 1, KsPropertyTypeGet, buffer));
        auto foreign = driver.open("other");
        QVERIFY(!send(*foreign, SimCm108ahDriver::propertySet, 1, KsPropertyTypeGet, buffer));
        driver.replug("hs");
        QVERIFY(send(*open, SimCm108ahDriver::propertySet, 1, KsPropertyTypeGet, buffer));
        QCOMPARE(buffer, words({1, 0, 108}));
        QCOMPARE(driver.errors(), QStringList());
        QVERIFY(driver.interfaces(KsGuid{1, 2, 3, {}})->empty());
    }
};

QTEST_GUILESS_MAIN(TestKsDriver)
#include "tst_ksdriver.moc"

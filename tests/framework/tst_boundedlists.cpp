#include "framework/boundedlists.h"

#include <QTest>

#include <functional>

// Lists read from a file's stream: counts and nested lists of a hostile file are refused before
// anything is reserved for them.
class TestBoundedLists : public QObject
{
    Q_OBJECT
private slots:
    void variantLists_data();
    void variantLists();
    void stringListCountAboveTheBound();
    void stringLists_data();
    void stringLists();
};

namespace {

QByteArray streamed(const std::function<void(QDataStream &)> &write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_6);
    write(out);
    return bytes;
}

// Reads bytes as the file readers do: a seekable device, the files' stream version.
struct Reading
{
    explicit Reading(const QByteArray &bytes) : in(bytes) { in.setVersion(QDataStream::Qt_4_6); }
    QDataStream in;
};

} // namespace

void TestBoundedLists::variantLists_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("taken");
    const QVariantList plain{true, QStringLiteral("Sound/a.wav"), 3, QVariant()};
    QTest::newRow("plain values") << streamed([&](QDataStream &s) { s << plain; }) << true;
    QTest::newRow("a list inside the list")
        << streamed([](QDataStream &s) { s << QVariantList{1, QVariant(QVariantList{2})}; }) << false;
    QTest::newRow("a string list inside the list")
        << streamed([](QDataStream &s) { s << QVariantList{QVariant(QStringList{QStringLiteral("a")})}; }) << false;
    // A nested list claiming four thousand million items: refused before Qt reserves them.
    QTest::newRow("a nested list of a huge count")
        << streamed([](QDataStream &s) { s << quint32(1) << quint32(QMetaType::QVariantList) << qint8(0) << quint32(0xFC00002A); })
        << false;
    QTest::newRow("more items than allowed") << streamed([](QDataStream &s) { s << QVariantList(9, 1); }) << false;
    // Texts claiming more bytes than the stream holds end it; a null and an empty text do not.
    QTest::newRow("a text longer than the stream")
        << streamed([](QDataStream &s) { s << quint32(1) << quint32(QMetaType::QString) << qint8(0) << quint32(0x7FFFFFF0) << quint16('a'); })
        << false;
    QTest::newRow("bytes longer than the stream")
        << streamed([](QDataStream &s) { s << quint32(1) << quint32(QMetaType::QByteArray) << qint8(0) << quint32(3); })
        << false;
    QTest::newRow("null and empty texts")
        << streamed([](QDataStream &s) { s << QVariantList{QString(), QStringLiteral("Sound/a.wav"), QByteArray(), QString(QLatin1String(""))}; })
        << true;
}

void TestBoundedLists::variantLists()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, taken);
    Reading r(bytes);
    QDataStream &in = r.in;
    QVariantList list;
    QCOMPARE(readBoundedList(in, list, 8), taken);
    QCOMPARE(in.status() == QDataStream::Ok, taken);
    if (taken) {
        QCOMPARE(list.size(), 4);
        QCOMPARE(list.at(1).toString(), QStringLiteral("Sound/a.wav"));
    }
}

void TestBoundedLists::stringListCountAboveTheBound()
{
    QByteArray bytes = streamed([](QDataStream &s) { s << quint32(0xFFFFFFF0); });
    Reading r(bytes);
    QDataStream &in = r.in;
    QStringList list;
    QVERIFY(!readBoundedList(in, list, 4096));
    QCOMPARE(in.status(), QDataStream::ReadCorruptData);
}

void TestBoundedLists::stringLists_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("taken"); // empty: refused
    QTest::newRow("whole") << streamed([](QDataStream &s) { s << QStringList{QStringLiteral("a"), QString(), QStringLiteral("bc")}; })
                           << QStringList{QStringLiteral("a"), QString(), QStringLiteral("bc")};
    QTest::newRow("a text longer than the stream")
        << streamed([](QDataStream &s) { s << quint32(2) << QStringLiteral("a") << quint32(0xFFFFFFF0) << quint16('b'); })
        << QStringList();
    QTest::newRow("a text one byte short")
        << streamed([](QDataStream &s) { s << quint32(1) << quint32(4) << quint16('b'); }) << QStringList();
}

void TestBoundedLists::stringLists()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, taken);
    Reading r(bytes);
    QDataStream &in = r.in;
    QStringList list;
    QCOMPARE(readBoundedList(in, list, 8), !taken.isEmpty());
    if (taken.isEmpty()) {
        QCOMPARE(in.status(), QDataStream::ReadPastEnd);
    } else {
        QCOMPARE(list, taken);
        QVERIFY(list.at(1).isNull());
    }
}

QTEST_APPLESS_MAIN(TestBoundedLists)
#include "tst_boundedlists.moc"

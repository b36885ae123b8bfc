#include "framework/qtkeyhid.h"

#include <QTest>

class TestQtKeyHid : public QObject
{
    Q_OBJECT
private slots:
    void usages_data();
    void usages();
};

void TestQtKeyHid::usages_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<uint>("usage");
    QTest::newRow("ctrl p") << int(Qt::ControlModifier) << int(Qt::Key_P) << 0x11300u;
    QTest::newRow("shift key alone has no mask") << int(Qt::ShiftModifier) << int(Qt::Key_Shift) << 0xE100u;
    QTest::newRow("meta key alone") << int(Qt::MetaModifier) << int(Qt::Key_Meta) << 0xE300u;
    QTest::newRow("exclamation with shift") << int(Qt::ShiftModifier) << int(Qt::Key_Exclam) << 0x21E00u;
    QTest::newRow("keypad 5") << int(Qt::KeypadModifier) << int(Qt::Key_5) << 0x5D00u;
    QTest::newRow("keypad clear is 5") << int(Qt::KeypadModifier) << int(Qt::Key_Clear) << 0x5D00u;
    QTest::newRow("keypad enter") << int(Qt::KeypadModifier) << int(Qt::Key_Enter) << 0x5800u;
    QTest::newRow("keypad page up is 9") << int(Qt::KeypadModifier) << int(Qt::Key_PageUp) << 0x6100u;
    QTest::newRow("keypad bit on a letter maps as without") << int(Qt::KeypadModifier) << int(Qt::Key_A) << 0x0400u;
    QTest::newRow("digit 0") << 0 << int(Qt::Key_0) << 0x2700u;
    QTest::newRow("question mark") << int(Qt::ShiftModifier) << int(Qt::Key_Question) << 0x23800u;
    QTest::newRow("tilde") << int(Qt::ShiftModifier) << int(Qt::Key_AsciiTilde) << 0x23500u;
    QTest::newRow("ctrl alt tab") << int(Qt::ControlModifier | Qt::AltModifier) << int(Qt::Key_Tab) << 0x52B00u;
    QTest::newRow("meta d") << int(Qt::MetaModifier) << int(Qt::Key_D) << 0x80700u;
    QTest::newRow("f12") << 0 << int(Qt::Key_F12) << 0x4500u;
    QTest::newRow("f13") << 0 << int(Qt::Key_F13) << 0x6800u;
    QTest::newRow("f24") << 0 << int(Qt::Key_F24) << 0x7300u;
    QTest::newRow("page down") << 0 << int(Qt::Key_PageDown) << 0x4E00u;
    QTest::newRow("menu") << 0 << int(Qt::Key_Menu) << 0x6500u;
    QTest::newRow("unknown key keeps the mask") << int(Qt::AltModifier) << int(Qt::Key_MediaPlay) << 0x40000u;
    QTest::newRow("unknown key alone") << 0 << int(Qt::Key_MediaPlay) << 0u;
}

void TestQtKeyHid::usages()
{
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(uint, usage);
    QCOMPARE(qtKeyToHidUsage(modifiers, key), usage);
}

QTEST_APPLESS_MAIN(TestQtKeyHid)
#include "tst_qtkeyhid.moc"

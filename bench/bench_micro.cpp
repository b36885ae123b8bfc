// Per-call costs: one DPI level request from the device window to the simulated mouse, and
// encoding plus decoding a full macro block of a mouse and of an RGB keyboard.

#include "tests/devices/drask/draskrig.h"

#include "devices/drask/draskui.h"
#include "devices/drask/draskmodels.h"
#include "framework/macrodrask.h"
#include "framework/macroquarilrgb.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTest>
#include <QWidget>

namespace {

// A block of key presses filling the whole slot after its 2-byte header.
QByteArray fullBlock(int size, const QByteArray &record)
{
    QByteArray block(2, '\0');
    while (block.size() + record.size() <= size)
        block += record;
    block += QByteArray(size - block.size(), '\0');
    return block;
}

} // namespace

class BenchMicro : public QObject
{
    Q_OBJECT
private slots:
    // The codecs' and transport's debug lines would be most of what is measured.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("kelm.*.debug=false")); }
    void dpiLevelRoad();
    void draskMacroBlock();
    void quarilRgbMacroBlock();
};

void BenchMicro::dpiLevelRoad()
{
    RecordingShell shell;
    DraskRig rig(0xB404);
    {
        // The model's window pack, when it is built, makes the window as the program has it.
        const QString key = DraskUI::qmlKeyOf(0xB404);
        QFile pack(builtProgramFolder() + QLatin1Char('/') + key + QStringLiteral(".qrs"));
        if (pack.open(QIODevice::ReadOnly))
            rig.folder.write(key + QStringLiteral(".qrs"), pack.readAll());
    }
    QWidget kelm;
    auto *window = new DraskUI(0xB404, &kelm, rig.device.get());
    uint level = 0;
    window->setDPILevel(1);
    QCOMPARE(rig.sim->profile(rig.device->currentProfileIndex()).dpiLevel, quint8(2));
    QBENCHMARK {
        level ^= 1;
        window->setDPILevel(level);
    }
    // The last request reached the mouse.
    QCOMPARE(rig.sim->profile(rig.device->currentProfileIndex()).dpiLevel, quint8(level + 1));
    delete window;
}

void BenchMicro::draskMacroBlock()
{
    const QByteArray block = fullBlock(256, hexBytes("01 06 81 06"));
    const auto *bytes = reinterpret_cast<const uchar *>(block.constData());
    Macro::Drask check(DraskModels::moveForms(0xB401, QStringLiteral("1.00")), 0);
    check.parse(bytes, uint(block.size()));
    QVERIFY(check.toStringList().size() > 100);
    QBENCHMARK {
        Macro::Drask macro(DraskModels::moveForms(0xB401, QStringLiteral("1.00")), 0);
        macro.parse(bytes, uint(block.size()));
        uint length = 256;
        const uchar *out = macro.output(&length);
        QVERIFY(out && length >= 256);
    }
}

void BenchMicro::quarilRgbMacroBlock()
{
    const QByteArray block = fullBlock(192, hexBytes("01 04 81 04"));
    const auto *bytes = reinterpret_cast<const uchar *>(block.constData());
    // As the device reader does: the records, without the zero fill.
    const uint used = Macro::QuarilRGB::getRealBlockLength(bytes, uint(block.size()));
    Macro::QuarilRGB check(QString(), 0x1B80B500, 0);
    check.parse(bytes, used);
    QVERIFY(check.toStringList().size() > 60);
    QBENCHMARK {
        Macro::QuarilRGB macro(QString(), 0x1B80B500, 0);
        macro.parse(bytes, Macro::QuarilRGB::getRealBlockLength(bytes, uint(block.size())));
        uint length = 0;
        const uchar *out = macro.output(&length);
        QVERIFY(out && length >= 192);
    }
}

QTEST_MAIN(BenchMicro)
#include "bench_micro.moc"

#include "devices/drask/drask.h"
#include "devices/drask/draskui.h"
#include "devices/korvoq7/korvorgbq7.h"
#include "devices/korvorgb/korvorgb.h"
#include "devices/vellinlite/vellinlite.h"
#include "framework/devicewindow/devicepagewindow.h"
#include "framework/qmlview.h"
#include "framework/qtkeyhid.h"
#include "libs/korvoq7/ketrel.h"
#include "sim/drask/simdrask.h"
#include "sim/korvoq7/simkorvoq7.h"
#include "sim/korvorgb/simkorvorgb.h"
#include "sim/simbus.h"
#include "sim/vellinlite/simvellinlite.h"
#include "tests/devices/drask/draskrig.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QPointer>
#include <QResource>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// A mouse family as the test makes it: its simulated mouse, its device object and its pack.
struct Family
{
    const char *name;
    quint16 productId;
    std::function<std::unique_ptr<SimDevice>()> makeSim;
    std::function<std::unique_ptr<HIDDevice>()> makeDevice;
    QString pack;
    // The name the device gives a key's definition in its key summary.
    std::function<QString(HIDDevice *, quint32, int)> named;
};

template <class Device, class Name>
std::function<QString(HIDDevice *, quint32, int)> nameOf(Name name)
{
    return [name](HIDDevice *d, quint32 definition, int key) {
        auto *device = qobject_cast<Device *>(d);
        return device ? (device->*name)(definition, key) : QStringLiteral("<no device>");
    };
}

template <class Device>
std::function<std::unique_ptr<HIDDevice>()> deviceOf(quint16 productId)
{
    return [productId] { return std::make_unique<Device>(productId); };
}

const QList<Family> &families()
{
    static const QList<Family> all = {
        {"Drask", 0xB401, [] { return std::make_unique<SimDrask>(0xB401); }, deviceOf<Drask>(0xB401),
         DraskUI::qmlKeyOf(0xB401) + QStringLiteral(".qrs"), nameOf<Drask>(&Drask::keyDefinitionText)},
        {"Vellin Lite", 0xB40F, [] { return std::make_unique<SimVellinLite>(); }, deviceOf<VellinLite>(0xB40F),
         QStringLiteral("vellinlite.qrs"), nameOf<VellinLite>(&VellinLite::keyFunctionName)},
        {"Korvo R7 RGB", 0xB50A, [] { return std::make_unique<SimKorvoRGB>(); }, deviceOf<KorvoRGB>(0xB50A),
         QStringLiteral("korvoRGB.qrs"),
         [](HIDDevice *d, quint32 definition, int key) {
             auto *device = qobject_cast<KorvoRGB *>(d);
             return device ? device->keyDefinitionName(definition, quint8(key)) : QStringLiteral("<no device>");
         }},
        {"Korvo Q7 RGB", SimKorvoQ7::ProductId, [] { return std::make_unique<SimKorvoQ7>(); },
         deviceOf<KorvoRGBQ7>(SimKorvoQ7::ProductId), QStringLiteral("KorvoQ7.qrs"), nameOf<KorvoRGBQ7>(&KorvoRGBQ7::functionText)},
    };
    return all;
}

// A key as the page takes it from a Qt key event, and the text it must read back as.
struct TypedKey
{
    QString name;
    int modifiers;
    int key;
    QString text;
};

QList<TypedKey> typedKeys()
{
    QList<TypedKey> keys;
    const auto add = [&keys](const QString &text, int key, int modifiers = 0, const QString &name = QString()) {
        keys.append({name.isEmpty() ? text : name, modifiers, key, text});
    };
    for (char c = 'A'; c <= 'Z'; ++c)
        add(QString(QChar(c)), c);
    for (char c = '0'; c <= '9'; ++c)
        add(QString(QChar(c)), c);
    for (int f = 1; f <= 24; ++f)
        add(QStringLiteral("F%1").arg(f), Qt::Key_F1 + f - 1);
    const struct
    {
        char character;
        const char *text;
    } characters[] = {{' ', "Space"}, {'-', "-"}, {'=', "="}, {'[', "["}, {']', "]"}, {'\\', "\\"}, {';', ";"},
                      {'\'', "'"}, {'`', "`"}, {',', ","}, {'.', "."}, {'/', "/"}};
    for (const auto &c : characters)
        add(QLatin1String(c.text), c.character, 0, QStringLiteral("character %1").arg(QLatin1String(c.text)));
    const struct
    {
        int key;
        const char *text;
    } specials[] = {{Qt::Key_Escape, "Esc"}, {Qt::Key_Tab, "Tab"}, {Qt::Key_Backspace, "BS"}, {Qt::Key_Return, "Enter"},
                    {Qt::Key_Insert, "Ins"}, {Qt::Key_Delete, "Del"}, {Qt::Key_Pause, "Pause"}, {Qt::Key_Home, "Home"},
                    {Qt::Key_End, "End"}, {Qt::Key_Left, "Left"}, {Qt::Key_Up, "Up"}, {Qt::Key_Right, "Right"},
                    {Qt::Key_Down, "Down"}, {Qt::Key_PageUp, "PgUp"}, {Qt::Key_PageDown, "PgDown"},
                    {Qt::Key_CapsLock, "CapsLock"}, {Qt::Key_NumLock, "NumLock"}, {Qt::Key_ScrollLock, "ScrollLock"},
                    {Qt::Key_Menu, "App"}, {Qt::Key_Control, "Ctrl"}, {Qt::Key_Shift, "Shift"}, {Qt::Key_Alt, "Alt"},
                    {Qt::Key_Meta, "Win"}};
    for (const auto &s : specials)
        add(QLatin1String(s.text), s.key);
    const struct
    {
        int key;
        const char *text;
    } keypad[] = {{'/', "/ (Keypad)"}, {'*', "* (Keypad)"}, {'-', "- (Keypad)"}, {'+', "+ (Keypad)"},
                  {Qt::Key_Enter, "Enter (Keypad)"}, {'0', "0 (Keypad)"}, {'1', "1 (Keypad)"}, {'5', "5 (Keypad)"},
                  {'9', "9 (Keypad)"}, {'.', ". (Keypad)"}};
    for (const auto &k : keypad)
        add(QLatin1String(k.text), k.key, Qt::KeypadModifier);
    // Combinations, among them every one a page function has the bytes of.
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const int alt = Qt::AltModifier;
    const int win = Qt::MetaModifier;
    add(QStringLiteral("Ctrl+P"), 'P', ctrl);
    add(QStringLiteral("Shift+F5"), Qt::Key_F5, shift);
    add(QStringLiteral("Alt+Tab"), Qt::Key_Tab, alt);
    add(QStringLiteral("Ctrl+Alt+Tab"), Qt::Key_Tab, ctrl | alt);
    add(QStringLiteral("Alt+PgUp"), Qt::Key_PageUp, alt);
    add(QStringLiteral("Alt+PgDown"), Qt::Key_PageDown, alt);
    add(QStringLiteral("Win+D"), 'D', win);
    add(QStringLiteral("Win+F"), 'F', win);
    add(QStringLiteral("Win+R"), 'R', win);
    add(QStringLiteral("Win++ (Keypad)"), '+', win | Qt::KeypadModifier);
    add(QStringLiteral("Win+- (Keypad)"), '-', win | Qt::KeypadModifier);
    add(QStringLiteral("Ctrl+Shift+A"), 'A', ctrl | shift);
    add(QStringLiteral("Win+Ctrl+Alt+Shift+Z"), 'Z', ctrl | shift | alt | win);
    add(QStringLiteral("Ctrl"), 0, ctrl, QStringLiteral("Ctrl held with no key"));
    return keys;
}

// The mouse and its device object in a program folder, with its window on the built pack.
struct Mouse
{
    explicit Mouse(const Family &f)
        : family(f), sim(f.makeSim())
    {
        static const bool basicPack = QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs"));
        Q_UNUSED(basicPack);
        QFile pack(builtProgramFolder() + QLatin1Char('/') + f.pack);
        if (pack.open(QIODevice::ReadOnly))
            folder.write(f.pack, pack.readAll());
        scope.bus().plug(sim.get());
        open();
    }
    ~Mouse()
    {
        close();
        scope.bus().unplug(sim.get());
        Ketrel::setDataFolder(QString());
    }
    void open()
    {
        device = family.makeDevice();
        kelm = std::make_unique<QWidget>();
        kelm->resize(1024, 690);
        window = device->createUI(kelm.get());
    }
    // As at a quit: the window and the device object go, the settings file stays.
    void close()
    {
        kelm.reset();
        device.reset();
    }
    QmlView *view() const
    {
        auto *w = qobject_cast<DevicePageWindow *>(window.data());
        return w ? w->view() : nullptr;
    }
    // What the key page shows of key k.
    QString shown(int k)
    {
        QObject *page = view() ? PageDriver::findDeep(view()->rootObject(), QStringLiteral("pageKeyAssignments")) : nullptr;
        if (!page || !QMetaObject::invokeMethod(window, "selectKey", Q_ARG(int, k)))
            return QStringLiteral("<no page>");
        return page->property("currentText").toString();
    }

    const Family &family;
    TempProgramFolder folder;
    SimBusScope scope;
    ShortcutScope shortcuts;
    std::unique_ptr<SimDevice> sim;
    std::unique_ptr<HIDDevice> device;
    std::unique_ptr<QWidget> kelm;
    QPointer<HIDDeviceUI> window;
};

} // namespace

// Every key the page's Keyboard category takes reads back as that key on each mouse: on the page
// at once, and after a restart, from the settings file and what the mouse gives again.
class TestTypedKeys : public QObject
{
    Q_OBJECT
private slots:
    void typedKeyReadsBackAsTyped_data();
    void typedKeyReadsBackAsTyped();
    void cleanupTestCase();

private:
    // One mouse of each family for all rows: each row restarts it.
    std::unique_ptr<RecordingShell> shell;
    std::unique_ptr<Mouse> mouse;
    int mouseFamily = -1;
};

void TestTypedKeys::cleanupTestCase()
{
    mouse.reset();
    shell.reset();
}

// The keys go in groups onto buttons 2 to 8 (none is a left button), which a restart then reads
// back together.
constexpr int FirstButton = 1;
constexpr int Buttons = 7;

void TestTypedKeys::typedKeyReadsBackAsTyped_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QList<int>>("modifiers");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("texts");
    const QList<TypedKey> all = typedKeys();
    for (int f = 0; f < families().size(); ++f) {
        for (int first = 0; first < all.size(); first += Buttons) {
            QList<int> modifiers;
            QList<int> keys;
            QStringList texts;
            QStringList names;
            for (int i = first; i < qMin(first + Buttons, int(all.size())); ++i) {
                modifiers << all.at(i).modifiers;
                keys << all.at(i).key;
                texts << all.at(i).text;
                names << all.at(i).name;
            }
            QTest::addRow("%s: %s", families().at(f).name, qPrintable(names.join(QStringLiteral(" | "))))
                << f << modifiers << keys << texts;
        }
    }
}

void TestTypedKeys::typedKeyReadsBackAsTyped()
{
    QFETCH(int, family);
    QFETCH(QList<int>, modifiers);
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, texts);
    if (!shell)
        shell = std::make_unique<RecordingShell>();
    if (mouseFamily != family) {
        mouse.reset();
        mouse = std::make_unique<Mouse>(families().at(family));
        mouseFamily = family;
    }
    QVERIFY(mouse->window);
    QStringList answers;
    QStringList expected;
    QStringList shown;
    for (int i = 0; i < keys.size(); ++i) {
        QString answer;
        QVERIFY(QMetaObject::invokeMethod(mouse->window, "setKeyboardKeys", Q_RETURN_ARG(QString, answer),
                                          Q_ARG(int, FirstButton + i), Q_ARG(int, modifiers.at(i)), Q_ARG(int, keys.at(i))));
        answers << answer;
        expected << QStringLiteral("Keyboard: ") + texts.at(i);
        shown << mouse->shown(FirstButton + i);
    }
    QCOMPARE(answers, texts);
    QCOMPARE(shown, expected);
    mouse->close();
    mouse->open();
    QVERIFY(mouse->window);
    shown.clear();
    QStringList names;
    for (int i = 0; i < keys.size(); ++i) {
        shown << mouse->shown(FirstButton + i);
        names << mouse->family.named(mouse->device.get(), qtKeyToHidUsage(modifiers.at(i), keys.at(i)), FirstButton + i);
    }
    QCOMPARE(shown, expected);
    // The key summary names them as typed too.
    QCOMPARE(names, texts);
}

QTEST_MAIN(TestTypedKeys)
#include "tst_typedkeys.moc"

#include "libs/plx7264/plx7264.h" // the declarations only; the library is not linked

#include <QTest>

#include <dlfcn.h>

// Another program's view: the library found by its name, its functions by theirs; the library
// finds the driver's configuration library by name in turn.
class TestPlx7264Load : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The driver carries a simulated headset for this run.
        qputenv("KELM_SIMULATE", "cm108b");
    }

    void loadByNameAndCall()
    {
        const QByteArray path = QByteArray(KELM_BIN_DIR) + "/libPLX7264.so";
        void *lib = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(lib, dlerror());
        auto get = reinterpret_cast<decltype(&PLX7264_GetInterface)>(dlsym(lib, "PLX7264_GetInterface"));
        auto release = reinterpret_cast<decltype(&PLX7264_ReleaseInterface)>(dlsym(lib, "PLX7264_ReleaseInterface"));
        auto setMode = reinterpret_cast<decltype(&PLX7264_SetEQMode)>(dlsym(lib, "PLX7264_SetEQMode"));
        auto getMode = reinterpret_cast<decltype(&PLX7264_GetEQMode)>(dlsym(lib, "PLX7264_GetEQMode"));
        auto setLoud = reinterpret_cast<decltype(&PLX7264_SetSpkLoundness)>(dlsym(lib, "PLX7264_SetSpkLoundness"));
        auto getLoud = reinterpret_cast<decltype(&PLX7264_GetSpkLoundness)>(dlsym(lib, "PLX7264_GetSpkLoundness"));
        QVERIFY(get && release && setMode && getMode && setLoud && getLoud);
        // Nothing but the exports is visible.
        QVERIFY(!dlsym(lib, "_ZN7plx726412callPropertyEP14Plx7264ContextRK13ConfLibDevicePKDsbNS_5ValueEPvPKvi"));
        QVERIFY(!dlsym(lib, "ConfLibInit"));

        Plx7264Context *c = nullptr;
        QCOMPARE(get(&c), 1);
        QVERIFY(c);
        QCOMPARE(setMode(c, 12), 1);
        int mode = -1;
        QCOMPARE(getMode(c, &mode), 1);
        QCOMPARE(mode, 13);
        QCOMPARE(setLoud(c, 0, 0.25f), 1);
        float loud = 0;
        QCOMPARE(getLoud(c, 0, &loud), 1);
        QCOMPARE(loud, 0.25f);
        release(&c);
        QVERIFY(!c);
        dlclose(lib);
    }
};

QTEST_GUILESS_MAIN(TestPlx7264Load)
#include "tst_plx7264load.moc"

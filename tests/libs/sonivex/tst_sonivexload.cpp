#include "libs/sonivex/sonivex.h" // the declarations only; the library is not linked

#include <QTest>

#include <dlfcn.h>

// Another program's view: the library found by its name, its functions by theirs.
class TestSonivexLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The system driver carries a simulated headset for this run.
        qputenv("KELM_SIMULATE", "cm108ah");
    }

    void loadByNameAndCall()
    {
        const QByteArray path = QByteArray(KELM_BIN_DIR) + "/libSonivex.so";
        void *lib = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(lib, dlerror());
        using GetInterface = decltype(&SNVX_GetInterface);
        using Release = decltype(&SNVX_ReleaseInterface);
        using SetEq = decltype(&SNVX_SetEQMode);
        using GetEq = decltype(&SNVX_GetEQMode);
        using Chip = decltype(&SNVX_GetSoundChip);
        auto get = reinterpret_cast<GetInterface>(dlsym(lib, "SNVX_GetInterface"));
        auto release = reinterpret_cast<Release>(dlsym(lib, "SNVX_ReleaseInterface"));
        auto setMode = reinterpret_cast<SetEq>(dlsym(lib, "SNVX_SetEQMode"));
        auto getMode = reinterpret_cast<GetEq>(dlsym(lib, "SNVX_GetEQMode"));
        auto chip = reinterpret_cast<Chip>(dlsym(lib, "SNVX_GetSoundChip"));
        QVERIFY(get && release && setMode && getMode && chip);
        // Nothing but the exports is visible.
        QVERIFY(!dlsym(lib, "_ZN7sonivex13ksGetPropertyEP13SonivexHandlejPvj"));

        SonivexHandle *h = nullptr;
        QCOMPARE(get(&h), 1);
        QVERIFY(h);
        QCOMPARE(setMode(h, 1), 1);
        int mode = -1;
        QCOMPARE(getMode(h, &mode), 1);
        QCOMPARE(mode, 1);
        QCOMPARE(setMode(h, 12), 0);
        release(&h);
        QVERIFY(!h);
        QCOMPARE(QByteArray(chip()), QByteArray("CM108"));
        dlclose(lib);
    }
};

QTEST_GUILESS_MAIN(TestSonivexLoad)
#include "tst_sonivexload.moc"

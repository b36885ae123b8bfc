#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <array>

#if defined(KORVOQ7_LIBRARY)
#define KORVOQ7_EXPORT Q_DECL_EXPORT
#else
#define KORVOQ7_EXPORT Q_DECL_IMPORT
#endif

// The Korvo Q7 RGB mouse. The object mirrors the mouse's three configuration blocks byte for
// byte; getters answer from the copy, setters change it and send the whole block back. One
// object at a time: the interfaces, the event callback and the macro bindings are library-wide.
// The library reports the mouse's events from a thread of its own to the registered callback.
class KORVOQ7_EXPORT Ketrel
{
public:
    using VendorCmdCallback = void (*)(QList<unsigned char> event, void *context);

    // The mouse with every profile its blocks hold, or with the first `profiles` of them (its
    // model row's count, kept within the blocks).
    Ketrel();
    explicit Ketrel(int profiles);
    ~Ketrel();
    Ketrel(const Ketrel &) = delete; // a copy would stop the threads when it goes
    Ketrel &operator=(const Ketrel &other);

    // True when an interface of the mouse is present.
    static bool checkDevice();

    // Settings of a profile (from 0, taken modulo the model row's profile count).
    uchar hidGetReportRate(uchar profile);
    bool hidSetReportRate(uchar profile, uchar rate);
    uchar hidGetDPIStage(uchar profile);
    bool hidSetDPIStage(uchar profile, uchar stage);
    uchar hidGetDirection();
    bool hidSetDirection(uchar direction);
    void hidGetDPISetting(uchar profile, uchar stage, uint &dpi, bool &flag);
    bool hidSetDPISetting(uchar profile, uchar stage, uint dpi, bool flag);
    void hidGetLED(uchar profile, uchar &effect, uchar &speed, uchar &light, bool &optionFlag);
    bool hidSetLED(uchar profile, uchar effect, uchar speed, uchar light, bool optionFlag);
    void hidGetLEDColor(uchar profile, uchar *colours);       // 21 bytes
    bool hidSetLEDColor(uchar profile, uchar *colours);
    void hidGetDPIsLEDColor(uchar profile, uchar *indexes);   // 8 bytes
    bool hidSetDPIsLEDColor(uchar profile, uchar *indexes);
    uchar hidGetDPIsLED(uchar profile);
    bool hidSetDPIsLED(uchar profile, uchar speed);
    bool hidGetLEDPower(uchar profile);
    bool hidSetLEDPower(uchar profile, bool on);
    bool hidGetDPIsLEDPower(uchar profile);
    bool hidSetDPIsLEDPower(uchar profile, bool on);
    uchar getCurrentProfile();
    // Sends the key block with the profile, then the settings block: false when either did not
    // reach the mouse. A refused key block leaves the copy on the profile it had; after it the
    // mouse has switched, whether or not the settings block followed.
    bool setCurrentProfile(uchar profile);
    void hidGetKeymatrix(uchar profile, uchar *records);      // 40 bytes
    bool hidSetKeymatrix(uchar profile, uchar *records);
    void resetDevice();
    // False while a block the mouse did not give at start is kept from every write.
    bool blocksLoaded() const;
    // Reads again the blocks the mouse did not give so far; true when one of them read now.
    bool readUnloadedBlocks();
    // The three blocks' copies as they are, and taking them back without a send: the roll-back
    // of a change the mouse did not take.
    QByteArray blockCopies() const;
    void restoreBlockCopies(const QByteArray &copies);
    // The same as the mouse holds them: a block whose last send failed as it last gave or took it
    // (the copy where it never did).
    QByteArray heldBlockCopies() const;
    // Block sends that did not reach the mouse (refused, or kept back as not loaded) so far.
    int failedSends() const;

    // Key assignments (key 0..9, taken modulo 10).
    bool getKeyAssignment(uchar profile, uchar key, uchar &type, QList<QVariant> &values);
    // Whether rec is a record of key (0..9) as setKeyAssignment writes it: its key's number, a
    // known type, and values the type takes.
    static bool isKeyRecordKnown(int key, const uchar rec[4]);
    QList<QVariant> setKeyAssignment(uchar profile, uchar key, uchar type, QVariant a = QVariant(),
                                     QVariant b = QVariant(), QVariant c = QVariant());
    bool compareAHKs(QVariant file1, QVariant file2, bool &equal);
    // A bound macro file was renamed: the slots it fills follow it. True when one did.
    bool renameMacroBinding(const QString &oldFile, const QString &newFile);

    void regVendorCmd(VendorCmdCallback callback, void *context);
    void hidLedTwinkle(uchar count);

    // The folder the library keeps its settings file ("Profile/Korvo Q7 RGB/fwConfig.bin") and
    // the macro files it makes ("Macro/Korvo Q7 RGB") in; the current folder until set.
    static void setDataFolder(const QString &folder);

    static Ketrel *thisOBJ;
    static QString fwVersion;

private:
    static bool enumDevice();
    bool hidSet(QString path, uint length, uchar *block);
    bool hidGet(QString path, uint length, uchar *block);
    bool sendData1();
    bool sendData2();
    bool sendData3();
    uchar *record(uchar profile);

    void initMaps();
    bool hidSetMacro(uchar slot, QString file, uint header, int &overflow);
    bool hidGetMacro(uchar slot, QString file);
    void refreshMacroMapping();
    void releaseMacroSlot(int slot, const uchar *exceptRecord);

    void getVendorCmd();
    void makeTwinkling();

    uchar data1[252];
    uchar data2[211];
    uchar data3[1025];

    static QString dev1Path;
    static QString dev2Path;
    static QString dev3Path;
    static QString dev4Path;
    static const std::array<uchar, 252> fw_Data1_DEFAULT;
    static const std::array<uchar, 211> fw_Data2_DEFAULT;
    static const std::array<uchar, 1025> fw_Data3_DEFAULT;
};

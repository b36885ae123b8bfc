#pragma once

#include "devices/drask/draskprofilesettings.h"
#include "framework/devicewindow/mousepagewindow.h"
#include "framework/devicewindow/pageprofile.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

// A profile's keys, macro blocks, DPI stages and colour as the slots of a Drask-design window
// reach them.
class DraskDesignProfile
{
public:
    virtual ~DraskDesignProfile() = default;

    // The 4 bytes of key k; arguments, when given, receive its argument list.
    virtual QByteArray keyDefinition(int k, QStringList *arguments) const = 0;
    // What the key holds afterwards.
    virtual QByteArray setKeyDefinition(quint8 k, const QByteArray &definition, const QStringList *arguments) = 0;
    virtual QByteArray resetKeyDefinition(quint8 k) = 0;
    // A macro block's bytes, "" for none; its repeat count, 0 for none.
    virtual QByteArray macroBlock(int block) const = 0;
    virtual int macroRepeatCount(int block) const = 0;
    // A macro file (or "ZoomIn", "ZoomOut", "KelmDownload") on key k; false when it found no room.
    virtual bool setMacroKey(int k, const QString &macroFile, int mode, int arg1) = 0;

    // The stages the page may address, the active one as the mouse holds it now, and the values.
    virtual int dpiLevels() const = 0;
    virtual uint dpiLevel() = 0;
    virtual void setDpiLevel(int level) = 0;
    virtual uint dpiValue(int level) = 0;
    virtual void setDpiValue(int level, uint value) = 0;
    virtual uint dpiValueX(int level) = 0;
    virtual uint dpiValueY(int level) = 0;
    virtual void setDpiValueXY(int level, uint x, uint y) = 0;

    // Red, green and blue; false when the mouse did not say which colour it holds afterwards.
    virtual QByteArray ledColor() const = 0;
    virtual bool setLedColor(const QByteArray &rgb) = 0;

    // What the profile keeps in the settings file, the sensor settings among it.
    virtual DraskProfileSettings &settings() = 0;
};

// A family's profile class as a DraskDesignProfile, its members named by Names (DraskPageNames
// below); Profile gives its DpiLevels count.
template <class Profile, class Names>
class DraskDesignProfileOf final : public DraskDesignProfile
{
public:
    explicit DraskDesignProfileOf(Profile *profile)
        : p(profile)
    {
    }
    // Nothing for no profile.
    static std::unique_ptr<DraskDesignProfile> of(Profile *profile)
    {
        return profile ? std::make_unique<DraskDesignProfileOf>(profile) : nullptr;
    }

    QByteArray keyDefinition(int k, QStringList *arguments) const override { return p->keyDefinition(k, arguments); }
    QByteArray setKeyDefinition(quint8 k, const QByteArray &definition, const QStringList *arguments) override
    {
        return p->setKeyDefinition(k, definition, arguments);
    }
    QByteArray resetKeyDefinition(quint8 k) override { return p->resetKeyDefinition(k); }
    QByteArray macroBlock(int block) const override
    {
        return block >= 0 && block < Names::MacroBlocks ? (p->*Names::macroBlock)(block) : QByteArray();
    }
    int macroRepeatCount(int block) const override { return block < 0 ? 0 : p->macroRepeatCount(quint8(block)); }
    bool setMacroKey(int k, const QString &macroFile, int mode, int arg1) override
    {
        return p->setMacroKey(k, macroFile, mode, arg1);
    }

    int dpiLevels() const override { return Profile::DpiLevels; }
    uint dpiLevel() override { return uint((p->*Names::dpiLevel)()); }
    void setDpiLevel(int level) override { (p->*Names::setDpiLevel)(level); }
    uint dpiValue(int level) override { return uint((p->*Names::dpiValue)(level)); }
    void setDpiValue(int level, uint value) override { (p->*Names::setDpiValue)(level, value); }
    uint dpiValueX(int level) override { return (p->*Names::dpiValueX)(level); }
    uint dpiValueY(int level) override { return (p->*Names::dpiValueY)(level); }
    void setDpiValueXY(int level, uint x, uint y) override { (p->*Names::setDpiValueXY)(level, x, y); }

    QByteArray ledColor() const override { return p->ledColor(); }
    bool setLedColor(const QByteArray &rgb) override { return p->setLedColor(rgb); }

    DraskProfileSettings &settings() override { return *p; }

private:
    Profile *p;
};

// The window of a mouse of the Drask design (the Drask family's and the Vellin Lite's): the key,
// DPI and colour slots of its pages, all on the current profile, written once. A family gives
// its profile, its key range, page functions and key names through the hooks.
class DraskDesignUI : public MousePageWindow
{
    Q_OBJECT
public:
    using MousePageWindow::MousePageWindow;

    static constexpr int MacroCategory = 2;

    // The category of the page's keyboard keys.
    virtual int keyboardCategory() const = 0;
    // Both profile menus, "menu" and "menu2".
    void setMenuCurrentProfile(int index) override;

public slots:
    // Profiles (their hot keys are the shared window's): the page's apply has nothing left to
    // send, as every change reached the mouse at once.
    void applyProfile() {}
    // False, with one sentence told, when the mouse did not take the whole reset.
    bool profileReset(uchar profileNo);

    void selectKey(int key);
    bool setKeyDefinition(int key, int category, int index = 0, QVariantList arguments = QVariantList());
    QString getKeyboardKeysString(int modifiers, int key);
    QString setKeyboardKeys(int keyId, int modifiers, int key);
    QString getMacroKeyString(int modifiers, int key);
    bool setMacroKey(int key, QString macroFile, int mode = 0, int arg1 = 0);

    uint getDPILevel();
    void setDPILevel(uint level);
    uint getDPILevelValue(uint level);
    void setDPILevelValue(uint level, uint dpiValue);
    uint getDPILevelValueX(uint level);
    uint getDPILevelValueY(uint level);
    void setDPILevelValue2(uint level, uint dpiValueX, uint dpiValueY);
    void setLedColor(int r, int g, int b);
    uint getLedColor();

    // Only the indexes the sensor tables have a value for reach the mouse.
    void setLiftOffSetting(uint level) override;
    void setLiftOffSettingEnabled(bool on) override;
    void setStraightPathCorrection(uint level) override;

protected:
    // The current profile; nothing without one.
    virtual std::unique_ptr<DraskDesignProfile> designProfile() const = 0;
    // Gives profile n its factory settings: "" when the mouse took them, else what the page
    // tells. *active is set when it is the active profile.
    virtual QString resetProfile(int profileNo, bool *active) = 0;
    // What the page tells of a profile reset refused: its parts never came from the mouse, or
    // the mouse did not take it.
    static QString resetNotRead(const QString &profileName);
    static QString resetNotTaken(const QString &profileName);
    // The keys the page may change.
    virtual bool isPageKey(int key) const = 0;
    // The page functions: 32-bit definition -> category * 256 + index.
    virtual const QMap<quint32, int> &pageFunctions() const = 0;
    // A key combination's text and a key's name in a macro line.
    virtual QString keyCombinationText(quint32 definition) const = 0;
    virtual QString macroKeyName(quint32 usage) const = 0;
    // Writes that did not reach the mouse so far (DraskTransport::failedWrites), those that did,
    // the reads that did not come back whole and those of them the mouse heard but did not answer.
    virtual int failedWrites() const = 0;
    virtual int takenWrites() const = 0;
    virtual int failedReads() const = 0;
    virtual int unansweredReads() const = 0;

private:
    // Says on the page that the mouse did not take what a slot wrote since failedBefore.
    bool toldNotTaken(int failedBefore, const QString &text);
};

// The members of a profile the shared window slots reach, by the Drask profile's names; a family
// whose profile names them otherwise gives its own.
template <class Profile>
struct DraskPageNames
{
    static constexpr int MacroBlocks = Profile::MacroSlots;
    static constexpr auto macroBlock = &Profile::macroSlot;
    static constexpr auto dpiLevel = &Profile::refreshDpiLevel;
    static constexpr auto setDpiLevel = &Profile::setDpiLevel;
    static constexpr auto dpiValue = &Profile::dpiValue;
    static constexpr auto setDpiValue = &Profile::setDpiValue;
    static constexpr auto dpiValueX = &Profile::dpiValueX;
    static constexpr auto dpiValueY = &Profile::dpiValueY;
    static constexpr auto setDpiValueXY = &Profile::setDpiValueXY;
    static constexpr auto isDefaultKey = &Profile::isDefaultKeyDefinition;
    static bool reset(Profile &p) { return p.resetToDefaults(); }
    static bool importFile(Profile &p, const QString &path) { return p.importFromFile(path); }
    static bool exportFile(Profile &p, const QString &path) { return p.exportToFile(path); }
};

// A Drask-design window over its family's profile class: the hooks that only hand a profile to
// the shared slots, through the profile's Names.
template <class Mouse, class Profile, class Names = DraskPageNames<Profile>>
class DraskDesignWindow : public DraskDesignUI
{
public:
    using DraskDesignUI::DraskDesignUI;

    int failedWrites() const override
    {
        const Mouse *d = mouse();
        return d ? d->failedWrites() : 0;
    }
    int takenWrites() const override
    {
        const Mouse *d = mouse();
        return d ? d->takenWrites() : 0;
    }
    int failedReads() const override
    {
        const Mouse *d = mouse();
        return d ? d->failedReads() : 0;
    }
    int unansweredReads() const override
    {
        const Mouse *d = mouse();
        return d ? d->unansweredReads() : 0;
    }

protected:
    // The window's mouse; nothing once it is gone.
    Mouse *mouse() const { return qobject_cast<Mouse *>(device.data()); }
    // The current profile and profile n; nothing without one.
    Profile *currentProfile() const
    {
        Mouse *d = mouse();
        return d ? d->currentProfile() : nullptr;
    }
    virtual Profile *profileAt(int profileNo) const = 0;

    std::unique_ptr<PageProfile> pageProfile(int profileNo) const override
    {
        return PageProfileOf<Profile, Names::isDefaultKey>::of(profileNo < 0 ? currentProfile() : profileAt(profileNo));
    }
    std::unique_ptr<PointerProfile> pointerProfile() const override
    {
        return PointerProfileOf<Profile>::of(currentProfile());
    }
    std::unique_ptr<DraskDesignProfile> designProfile() const override
    {
        return DraskDesignProfileOf<Profile, Names>::of(currentProfile());
    }
    bool importProfileFile(int profileNo, const QString &path) override
    {
        Profile *p = profileAt(profileNo);
        return p && Names::importFile(*p, path);
    }
    bool exportProfileFile(int profileNo, const QString &path) override
    {
        Profile *p = profileAt(profileNo);
        return p && Names::exportFile(*p, path);
    }
    QString exportRefusal(int profileNo) override
    {
        Profile *p = profileAt(profileNo);
        return p && !p->fileBlocksRead() ? mouseNotReadForExport() : QString();
    }
    QString resetProfile(int profileNo, bool *active) override
    {
        Profile *p = profileAt(profileNo);
        if (!p)
            return resetNotTaken(QString());
        const bool taken = Names::reset(*p);
        *active = p->isActive();
        if (taken)
            return QString();
        return p->fileBlocksRead() ? resetNotTaken(p->name()) : resetNotRead(p->name());
    }
};

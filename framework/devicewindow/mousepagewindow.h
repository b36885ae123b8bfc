#pragma once

#include "framework/devicewindow/hotkeypagewindow.h"

#include <memory>

// The pointer settings of a mouse profile that the shared mouse slots reach; values are the
// page's steps and indexes.
class PointerProfile
{
public:
    virtual ~PointerProfile() = default;

    virtual int cursorSpeed() const = 0;
    virtual void setCursorSpeed(uint step) = 0;
    virtual bool acceleration() const = 0;
    virtual void setAcceleration(bool on) = 0;
    virtual int doubleClickSpeed() const = 0;
    virtual void setDoubleClickSpeed(uint step) = 0;
    virtual int verticalScrollLines() const = 0;
    virtual void setVerticalScrollLines(uint lines) = 0;
    virtual int pollingRate() const = 0;
    // False when the mouse did not take it; the profile keeps the rate the mouse has.
    virtual bool setPollingRate(uint index) = 0;
    virtual int liftOffSetting() const = 0;
    virtual void setLiftOffSetting(uint level) = 0;
    virtual bool liftOffSettingEnabled() const = 0;
    virtual void setLiftOffSettingEnabled(bool on) = 0;
    virtual int straightPathCorrection() const = 0;
    virtual void setStraightPathCorrection(uint level) = 0;
    // The key clicks the left button.
    virtual bool isLeftClickKey(int key) const = 0;
};

// A family's mouse profile class as a PointerProfile.
template <class Profile>
class PointerProfileOf final : public PointerProfile
{
public:
    explicit PointerProfileOf(Profile *profile)
        : p(profile)
    {
    }
    // Nothing for no profile.
    static std::unique_ptr<PointerProfile> of(Profile *profile)
    {
        return profile ? std::make_unique<PointerProfileOf>(profile) : nullptr;
    }

    int cursorSpeed() const override { return int(p->cursorSpeed()); }
    void setCursorSpeed(uint step) override { p->setCursorSpeed(step); }
    bool acceleration() const override { return p->acceleration(); }
    void setAcceleration(bool on) override { p->setAcceleration(on); }
    int doubleClickSpeed() const override { return int(p->doubleClickSpeed()); }
    void setDoubleClickSpeed(uint step) override { p->setDoubleClickSpeed(step); }
    int verticalScrollLines() const override { return int(p->verticalScrollLines()); }
    void setVerticalScrollLines(uint lines) override { p->setVerticalScrollLines(lines); }
    int pollingRate() const override { return int(p->pollingRate()); }
    bool setPollingRate(uint index) override { return p->setPollingRate(index); }
    int liftOffSetting() const override { return int(p->liftOffSetting()); }
    void setLiftOffSetting(uint level) override { p->setLiftOffSetting(level); }
    bool liftOffSettingEnabled() const override { return p->liftOffSettingEnabled(); }
    void setLiftOffSettingEnabled(bool on) override { p->setLiftOffSettingEnabled(on); }
    int straightPathCorrection() const override { return int(p->straightPathCorrection()); }
    void setStraightPathCorrection(uint level) override { p->setStraightPathCorrection(level); }
    bool isLeftClickKey(int key) const override { return p->isLeftClickKey(key); }

private:
    Profile *p;
};

// The window of a mouse page: the pointer and sensor slots, all on the current profile, that
// every mouse family forwards alike. The DPI stages stay with each family: their stage and value
// rules differ.
class MousePageWindow : public HotKeyPageWindow
{
    Q_OBJECT
public:
    using HotKeyPageWindow::HotKeyPageWindow;

    // HIDDeviceUI: the mouse pages tell the settings window of a new language, and take the
    // second background of the list (a shorter list names none of theirs).
    void setLanguage(int languageIndex) override;
    void setBackgrounds(QStringList backgrounds) override;

public slots:
    uint getCursorSpeed();
    void setCursorSpeed(uint speed);
    bool getAcceleration();
    void setAcceleration(bool on);
    uint getDoubleClickSpeed();
    void setDoubleClickSpeed(uint speed);
    uint getVerticalScrollLines();
    void setVerticalScrollLines(uint lines);
    uint getPollingRate();
    virtual void setPollingRate(uint index);
    uint getLiftOffSetting();
    virtual void setLiftOffSetting(uint level);
    bool getLiftOffSettingEnabled();
    virtual void setLiftOffSettingEnabled(bool on);
    uint getStraightPathCorrection();
    virtual void setStraightPathCorrection(uint level);

protected:
    // The current profile's pointer settings; nothing without one.
    virtual std::unique_ptr<PointerProfile> pointerProfile() const = 0;
    // Tells the key pages how many keys of the current profile click the left button.
    void sendLeftButtonCount();
    // The pages a mouse window opens on, once the page is built: the lighting page loaded, the
    // key functions page (or, where the page has none, the key assignments) shown, and the
    // macro page told whether its macros differ from the mouse's.
    void showOpeningPages(bool macrosModified);
};

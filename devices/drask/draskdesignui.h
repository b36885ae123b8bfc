#pragma once

#include "framework/devicewindow/mousepagewindow.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

// A profile's keys and macro blocks as the key slots of a Drask-design window reach them.
class DraskKeyProfile
{
public:
    virtual ~DraskKeyProfile() = default;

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
};

// A family's profile class as a DraskKeyProfile with Blocks macro blocks read by Block.
template <class Profile, int Blocks, QByteArray (Profile::*Block)(int) const>
class DraskKeyProfileOf final : public DraskKeyProfile
{
public:
    explicit DraskKeyProfileOf(Profile *profile)
        : p(profile)
    {
    }
    // Nothing for no profile.
    static std::unique_ptr<DraskKeyProfile> of(Profile *profile)
    {
        return profile ? std::make_unique<DraskKeyProfileOf>(profile) : nullptr;
    }

    QByteArray keyDefinition(int k, QStringList *arguments) const override { return p->keyDefinition(k, arguments); }
    QByteArray setKeyDefinition(quint8 k, const QByteArray &definition, const QStringList *arguments) override
    {
        return p->setKeyDefinition(k, definition, arguments);
    }
    QByteArray resetKeyDefinition(quint8 k) override { return p->resetKeyDefinition(k); }
    QByteArray macroBlock(int block) const override
    {
        return block >= 0 && block < Blocks ? (p->*Block)(block) : QByteArray();
    }
    int macroRepeatCount(int block) const override { return block < 0 ? 0 : p->macroRepeatCount(quint8(block)); }
    bool setMacroKey(int k, const QString &macroFile, int mode, int arg1) override
    {
        return p->setMacroKey(k, macroFile, mode, arg1);
    }

private:
    Profile *p;
};

// The window of a mouse of the Drask design (the Drask family's and the Vellin Lite's): the key
// slots of its pages, all on the current profile, written once. A family gives its profile, its
// key range, page functions and key names through the hooks.
class DraskDesignUI : public MousePageWindow
{
    Q_OBJECT
public:
    using MousePageWindow::MousePageWindow;

    static constexpr int MacroCategory = 2;

    // The category of the page's keyboard keys.
    virtual int keyboardCategory() const = 0;

public slots:
    void selectKey(int key);
    bool setKeyDefinition(int key, int category, int index = 0, QVariantList arguments = QVariantList());
    QString getKeyboardKeysString(int modifiers, int key);
    QString setKeyboardKeys(int keyId, int modifiers, int key);
    QString getMacroKeyString(int modifiers, int key);
    bool setMacroKey(int key, QString macroFile, int mode = 0, int arg1 = 0);

protected:
    // The current profile's keys; nothing without one.
    virtual std::unique_ptr<DraskKeyProfile> keyProfile() const = 0;
    // The keys the page may change.
    virtual bool isPageKey(int key) const = 0;
    // The page functions: 32-bit definition -> category * 256 + index.
    virtual const QMap<quint32, int> &pageFunctions() const = 0;
    // A key combination's text and a key's name in a macro line.
    virtual QString keyCombinationText(quint32 definition) const = 0;
    virtual QString macroKeyName(quint32 usage) const = 0;
};

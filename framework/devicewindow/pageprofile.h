#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <type_traits>
#include <utility>

// What the profile slots every device page shares need of one of the device's profiles. A
// family's window hands its profiles out through PageProfileOf.
class PageProfile
{
public:
    virtual ~PageProfile() = default;

    virtual QString name() const = 0;
    virtual void setName(const QString &name) = 0;
    virtual QString matchApplication(int i) const = 0;
    virtual void setMatchApplication(int i, const QString &fileName) = 0;

    // Keys are numbered as the page numbers them; the window has checked the range.
    virtual QVariantList notifier(int key) const = 0;
    virtual void setNotifier(int key, const QVariantList &items) = 0;
    virtual bool isTimerNotifierOn(int key) = 0;
    virtual bool hasNotifier(int key) = 0;
    virtual bool isDefaultKey(int key) = 0;
    // What a key's function is given (a macro key: its macro file first); a family whose keys
    // take nothing keeps none.
    virtual QStringList keyArguments(int) const { return QStringList(); }
    virtual void setKeyArguments(int, const QStringList &) {}

    // The hot key that switches to the profile; a family whose profiles have none keeps "".
    virtual QString hotKey() const { return QString(); }
    // The hot key in force afterwards: "" when refused or held by another profile.
    virtual QString setHotKey(const QString &) { return QString(); }
};

template <class Profile, class = void>
struct ProfileHasHotKey : std::false_type
{
};
template <class Profile>
struct ProfileHasHotKey<Profile, std::void_t<decltype(std::declval<Profile &>().setHotKey(QString()))>>
    : std::true_type
{
};

template <class Profile, class = void>
struct ProfileHasKeyArguments : std::false_type
{
};
template <class Profile>
struct ProfileHasKeyArguments<Profile, std::void_t<decltype(std::declval<const Profile &>().keyArguments(0))>>
    : std::true_type
{
};

// A family's profile class as a PageProfile. The families name the factory-key test each their
// own way, so the window names it: PageProfileOf<DraskProfile, &DraskProfile::isDefaultKeyDefinition>.
template <class Profile, auto IsDefaultKey>
class PageProfileOf final : public PageProfile
{
public:
    explicit PageProfileOf(Profile *profile)
        : p(profile)
    {
    }
    // Nothing for no profile.
    static std::unique_ptr<PageProfile> of(Profile *profile)
    {
        return profile ? std::make_unique<PageProfileOf>(profile) : nullptr;
    }

    QString name() const override { return p->name(); }
    void setName(const QString &name) override { p->setName(name); }
    QString matchApplication(int i) const override { return p->matchApplication(i); }
    void setMatchApplication(int i, const QString &fileName) override { p->setMatchApplication(i, fileName); }
    QVariantList notifier(int key) const override { return p->notifier(key); }
    void setNotifier(int key, const QVariantList &items) override { p->setNotifier(key, items); }
    bool isTimerNotifierOn(int key) override { return p->isTimerNotifierOn(key); }
    bool hasNotifier(int key) override { return p->hasNotifier(key); }
    bool isDefaultKey(int key) override { return (p->*IsDefaultKey)(key); }
    QStringList keyArguments(int key) const override
    {
        if constexpr (ProfileHasKeyArguments<Profile>::value)
            return p->keyArguments(key);
        else
            return QStringList();
    }
    void setKeyArguments(int key, const QStringList &arguments) override
    {
        if constexpr (ProfileHasKeyArguments<Profile>::value)
            p->setKeyArguments(key, arguments);
    }
    QString hotKey() const override
    {
        if constexpr (ProfileHasHotKey<Profile>::value)
            return p->hotKey();
        else
            return QString();
    }
    QString setHotKey(const QString &hotKey) override
    {
        if constexpr (ProfileHasHotKey<Profile>::value)
            return p->setHotKey(hotKey);
        else
            return PageProfile::setHotKey(hotKey);
    }

private:
    Profile *p;
};

#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

class QSettings;

// The user's own equaliser curves of one headset chip, a default curve and the page's DSP-view
// flag, kept in an INI file. It only stores and finds curves; the page applies them through the
// headset object's eqGain.
class UserEqModes : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count)
    Q_PROPERTY(QVariantList defaultGains READ getDefaultGains WRITE setDefaultGains NOTIFY onDefaultGainsChanged)
    Q_PROPERTY(bool isDspMode READ getIsDspMode WRITE setIsDspMode NOTIFY onIsDspModeChanged)
    // Why the last change could not be saved, a sentence for the page; empty after one that was.
    Q_PROPERTY(QString notSaved READ notSaved NOTIFY notSavedChanged)

public:
    static constexpr int gainCount = 10;

    // The file is path + ".ini"; read at once.
    UserEqModes(const QString &path, QObject *parent);
    ~UserEqModes() override;

    int count() const { return int(modes.size()); }
    QVariantList getDefaultGains() const { return defaultGains; }
    void setDefaultGains(const QVariantList &gains);
    bool getIsDspMode() const;
    void setIsDspMode(bool on);

    void load();
    QString notSaved() const { return notSavedText; }

signals:
    void onCurrentIndexChanged();
    void onDefaultGainsChanged();
    void onIsDspModeChanged();
    void notSavedChanged();

public slots:
    int setMode(QString name, QVariantList gains);
    void removeModeAt(int index);
    QVariantList getNames();
    QVariantList getGainsAt(int index);
    int indexOfGains(QVariantList gains);
    int indexOfName(QString name);

private:
    struct UserEqMode
    {
        QString name;
        QVariantList gains;
    };

    void writeDefaultGains();
    void writeModes(int first, int end);
    // Writes the file out; a file that would not take it keeps what it held, and so does the
    // object: before is the list as the file holds it.
    bool save(const QList<UserEqMode> &before);
    bool saveSettings();
    void startAfresh();

    QString notSavedText;
    bool failed = false;

    QList<UserEqMode> modes;
    QVariantList defaultGains;
    std::unique_ptr<QSettings> settings;
};

class Cm108ahUserEqModes : public UserEqModes
{
    Q_OBJECT
public:
    using UserEqModes::UserEqModes;
};

class Cm108bUserEqModes : public UserEqModes
{
    Q_OBJECT
public:
    using UserEqModes::UserEqModes;
};

#pragma once

#include "libs/osconflib/osconflib.h"
#include "sim/simstatefile.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <vector>

// The CM108B driver behind our osConfLib: its device lists and every property of each device,
// answered the way the driver's library answers. A request the driver would refuse (unknown
// name, wrong device, value out of range, malformed buffers) fails and is recorded as an error.
class __attribute__((visibility("default"))) SimOsConfDriver : public OsConfDriver
{
public:
    static constexpr int bufferSize = 1024;

    struct Call
    {
        ConfLibDevice device;
        QString name;
        bool set;
        QByteArray value;  // the first 8 bytes of the value buffer as it came in
        bool hasInput;
        QByteArray input;  // the first 8 bytes of the input buffer
        bool ok;
    };

    static SimOsConfDriver &instance();
    ~SimOsConfDriver() override;

    // Keeps the properties in the run's state file of that name (see SimStateKeeper): takes them
    // from the file, and the file follows every change. The driver does so on its own when the
    // run simulates the headset.
    void keepState(const QString &name);
    void flushState();
    // The properties as the state file keeps them.
    SimMemory state() const;

    // Back to one playback (type 1, flag 1) and one recording device, fresh properties. Until
    // then the driver has devices only when KELM_SIMULATE names "cm108b" or B4FA.
    void reset();
    void setDevices(int direction, const std::vector<ConfLibDevice> &devices);
    void setInitResult(int result) { initResult = result; }
    void setCreateListResult(int result) { createListResult = result; }
    void setFeatureText(const QString &text) { featureText = text; }
    // The answer text of a get, instead of the stored value (empty: the stored value).
    void setAnswerOverride(const QString &name, const QString &text);
    void setRefusal(std::function<bool(const Call &)> refuse) { refusal = std::move(refuse); }

    int value(const ConfLibDevice &device, const QString &name) const;
    void setValue(const ConfLibDevice &device, const QString &name, int value);
    float loudness(int channel) const;
    void setLoudness(int channel, float value);
    // The volume the driver reports for a speaker distance.
    static int volumeAtDistance(int distance);

    std::vector<Call> calls() const;
    std::vector<Call> calls(const QString &name) const;
    void clearCalls();
    QStringList errors() const;
    void clearErrors();
    int inits() const { return initCount; }
    int uninits() const { return uninitCount; }
    bool isInitialised() const { return initCount > uninitCount; }
    ConfLibNotify registeredRoutine() const { return routine; }

    // The library's entry points.
    int init() override;
    int uninit() override;
    int createDeviceList() override;
    int deviceCount(int direction, int *count) override;
    int deviceById(int direction, int index, ConfLibDevice *device) override;
    int propertyControl(ConfLibDevice device, const char16_t *name, void **output, void **input, int set) override;
    int registerCallback(ConfLibNotify routine, int flags) override;

private:
    SimOsConfDriver();
    void error(const QString &text);
    int answer(const ConfLibDevice &device, const QString &name, void **output, void **input, int set, Call &call);
    static QString key(const ConfLibDevice &device, const QString &name);

    mutable std::recursive_mutex lock;
    std::vector<ConfLibDevice> render;
    std::vector<ConfLibDevice> capture;
    QMap<QString, int> values;
    QMap<QString, QString> overrides;
    float channelLoudness[2] = {1.0f, 1.0f};
    std::vector<Call> log;
    QStringList protocolErrors;
    std::function<bool(const Call &)> refusal;
    QString featureText;
    int initResult = 0;
    int createListResult = 0;
    int initCount = 0;
    int uninitCount = 0;
    bool listBuilt = false;
    ConfLibNotify routine = nullptr;
    std::unique_ptr<SimStateKeeper> keeper; // last: goes before the fields it reads
};

// The driver osConfLib's entry points reach (looked up by this name): the one simulated driver.
extern "C" __attribute__((visibility("default"))) OsConfDriver *kelm_simulated_osconf_driver();

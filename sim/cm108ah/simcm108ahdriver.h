#pragma once

#include "platform/ks/ks.h"

#include "sim/simstatefile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <mutex>

// A CM108AH audio driver held in memory: every effect property of each headset, kept per device
// interface, answered the way the chip's driver answers. Headsets can be unplugged and plugged
// again; a malformed request is refused and recorded as an error.
class SimCm108ahDriver : public KsDriver
{
public:
    static constexpr const char *defaultPath = "\\\\?\\usb#vid_0d8c&pid_0139#cm108ah#{dda54a40-1e4c-11d1-a050-405705c10000}\\topology";
    static const KsGuid propertySet;

    struct Request
    {
        std::string path;
        KsGuid set;
        uint32_t id;
        uint32_t flags;
        QByteArray header;   // the 24 header bytes
        QByteArray sent;     // the buffer as it came in
        QByteArray answered; // the buffer as it went back
        bool ok;
    };

    SimCm108ahDriver();
    ~SimCm108ahDriver() override;

    // A headset's topology interface, present at once.
    void addDevice(const std::string &path);
    // A topology interface of another driver: it opens but refuses every property.
    void addForeignInterface(const std::string &path);
    void unplug(const std::string &path);
    void replug(const std::string &path);
    // The interface list cannot be read at all.
    void setEnumerationFails(bool yes);

    // Refuses the requests this returns true for (a driver busy or failing); not an error.
    void setRefusal(std::function<bool(const Request &)> refuse);

    // The stored value of a plain property, or of one item (and sub-item) of an item property.
    QByteArray property(const std::string &path, uint32_t id) const;
    void setProperty(const std::string &path, uint32_t id, const QByteArray &value);
    QByteArray item(const std::string &path, uint32_t id, uint32_t item, uint32_t sub = 0) const;
    void setItem(const std::string &path, uint32_t id, uint32_t item, const QByteArray &record, uint32_t sub = 0);
    // Keeps the effects of the headsets present now in the run's state file of that name (see
    // SimStateKeeper): takes them from the file, and the file follows every change.
    void keepState(const QString &name);
    // Writes the state file now (the program's end).
    void flushState();
    // What the present headsets hold, as the state file keeps it.
    SimMemory state() const;

    // Speaker configurations the capability property accepts.
    void setSupportedSpeakers(const std::vector<uint32_t> &codes);

    std::vector<Request> requests() const;
    // Requests of one direction (KsPropertyTypeSet or Get) with that property id.
    std::vector<Request> requests(uint32_t flags, uint32_t id) const;
    void clearRequests();
    int opens() const;
    QStringList errors() const;
    void clearErrors();

    std::optional<std::vector<std::string>> interfaces(const KsGuid &category) override;
    std::unique_ptr<KsDevice> open(const std::string &path) override;

private:
    struct Device;
    class Handle;
    friend class Handle;

    bool handle(const std::string &path, const uint8_t *header, uint32_t headerSize, void *data, uint32_t size);
    bool answer(Device &device, const KsPropertyHeader &h, uint8_t *data, uint32_t size);
    void error(const QString &text);

    mutable std::mutex lock;
    std::vector<std::string> order;
    std::map<std::string, std::unique_ptr<Device>> devices;
    std::vector<Request> log;
    QStringList protocolErrors;
    std::function<bool(const Request &)> refusal;
    std::vector<uint32_t> speakerCodes;
    bool enumerationFails = false;
    int openCount = 0;
    std::unique_ptr<SimStateKeeper> keeper; // last: goes before the fields it reads
};

// The system's driver of a run (KsDriver::instance looks it up by this name): one simulated
// driver for the program, with a headset when KELM_SIMULATE names "cm108ah" or B4FB.
extern "C" __attribute__((visibility("default"))) KsDriver *kelm_simulated_ks_driver();

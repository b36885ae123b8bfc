#pragma once

#include "libs/sonivex/sonivexframe.h"
#include "sim/cm108ah/simcm108ahdriver.h"

#include <QByteArray>
#include <QTest>

#include <cstring>
#include <initializer_list>

// A simulated CM108AH headset installed as the system's driver, and a handle on it.
struct SonivexRig
{
    using Request = SimCm108ahDriver::Request;
    SimCm108ahDriver driver;
    std::string path = SimCm108ahDriver::defaultPath;
    SonivexHandle *h = nullptr;

    explicit SonivexRig(bool plugged = true)
    {
        KsDriver::setInstance(&driver);
        if (plugged) {
            driver.addDevice(path);
            SNVX_GetInterface(&h);
            driver.clearRequests();
        }
    }
    ~SonivexRig()
    {
        SNVX_ReleaseInterface(&h);
        KsDriver::setInstance(nullptr);
    }

    static QByteArray words(std::initializer_list<int32_t> values)
    {
        QByteArray out;
        for (int32_t v : values)
            out.append(reinterpret_cast<const char *>(&v), 4);
        return out;
    }
    static int32_t word(const QByteArray &bytes, int index)
    {
        int32_t v = 0;
        if (bytes.size() >= 4 * (index + 1))
            std::memcpy(&v, bytes.constData() + 4 * index, 4);
        return v;
    }
    // The value word of an item of the properties 9, 16, 24 (or word k of the value part).
    int32_t itemValue(uint32_t id, uint32_t item, int k = 0, uint32_t sub = 0) const
    {
        return word(driver.item(path, id, item, sub), k);
    }
    int32_t propertyWord(uint32_t id, int index) const { return word(driver.property(path, id), index); }
    std::vector<Request> sets(uint32_t id) const { return driver.requests(KsPropertyTypeSet, id); }
    int setCount() const
    {
        int n = 0;
        for (const Request &r : driver.requests())
            n += r.flags == KsPropertyTypeSet;
        return n;
    }
    // Refuses the SET of one item of a property.
    void refuseItemSet(uint32_t id, uint32_t item)
    {
        driver.setRefusal([id, item](const Request &r) {
            return r.flags == KsPropertyTypeSet && r.id == id && uint32_t(word(r.sent, 0)) == item;
        });
    }
    void refuse(uint32_t id, uint32_t flags)
    {
        driver.setRefusal([id, flags](const Request &r) { return r.id == id && r.flags == flags; });
    }
};

#define SONIVEX_NO_PROTOCOL_ERRORS(rig) QCOMPARE((rig).driver.errors(), QStringList())

#pragma once

#include "hidrex/headsetkeywatcher.h"
#include "hidrex/hidrexdlg.h"
#include "libs/sonivex/sonivex.h"
#include "sim/cm108ah/simcm108ahdriver.h"
#include "platform/winmsg/winmsg.h"
#include "sim/cm108ah/simcm108ahheadset.h"
#include "sim/simbus.h"
#include "tests/kit/testkit.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QTest>

#include <memory>

// Hidrex's dialog on a simulated headset and sound driver, with a Kelm window when asked for.
struct HidrexRig
{
    SimBusScope bus;
    SimCm108ahDriver sound;
    std::unique_ptr<SimCm108ahHeadset> headset;
    std::unique_ptr<MessageEndpoint> kelm;
    QStringList toKelm; // "button,state"
    std::unique_ptr<CHidrexDlg> dialog;

    struct Options
    {
        bool kelm = true;
        bool soundDriver = true;
        bool headset = true;
        QString commandLine;
    };

    explicit HidrexRig(Options o)
    {
        KsDriver::setInstance(&sound);
        if (o.soundDriver)
            sound.addDevice(SimCm108ahDriver::defaultPath);
        if (o.headset)
            plugHeadset();
        if (o.kelm) {
            kelm = std::make_unique<MessageEndpoint>(QStringLiteral("QWidget"), QStringLiteral("KELM"));
            kelm->setHandler([this](const WindowMessage &m, MessageAnswer *) {
                if (m.message == 0x2400)
                    toKelm << QStringLiteral("%1,%2").arg(m.wParam).arg(m.lParam);
                return false;
            });
        }
        dialog = std::make_unique<CHidrexDlg>(o.commandLine);
    }

    ~HidrexRig()
    {
        dialog.reset();
        if (headset)
            bus.bus().unplug(headset.get());
        KsDriver::setInstance(nullptr);
    }

    void plugHeadset()
    {
        headset = std::make_unique<SimCm108ahHeadset>();
        bus.bus().plug(headset.get());
    }

    // Waits for the arrival of the headset and forgets what it did to the chip.
    bool settle()
    {
        if (!QTest::qWaitFor([this] { return log().contains(QStringLiteral("HID device plug in!")); }, 10000))
            return false;
        sound.clearRequests();
        dialog->logList()->clear();
        return true;
    }

    void deliver(quint32 message, quint64 w = 0, qint64 l = 0)
    {
        WindowMessage m;
        m.message = message;
        m.wParam = w;
        m.lParam = l;
        dialog->endpoint()->deliver(m, nullptr);
        // What the message queued (the status line, posts to Kelm) runs before the next one.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }

    // Numbers are GPIO values; "vd", "vu" volume key down and up, "pm", "rm" the mute buttons.
    void feed(const QString &script)
    {
        for (const QString &token : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (token == QLatin1String("vd"))
                deliver(0x1404, 1);
            else if (token == QLatin1String("vu"))
                deliver(0x1405, 1);
            else if (token == QLatin1String("pm"))
                deliver(0x1406);
            else if (token == QLatin1String("rm"))
                deliver(0x1407);
            else
                deliver(0x1408, token.toUInt());
        }
    }

    QStringList log() const
    {
        QStringList lines;
        for (int i = 0; i < dialog->logList()->count(); ++i)
            lines << dialog->logList()->item(i)->text();
        return lines;
    }

    // The log without the lines of the events themselves.
    QStringList statusLines() const
    {
        QStringList lines;
        for (const QString &line : log()) {
            if (!line.startsWith(QLatin1String("GPIO Event:")) && !line.startsWith(QLatin1String("Volume Key"))
                && !line.endsWith(QLatin1String("Mute button pressed!")))
                lines << line;
        }
        return lines;
    }


    int setCount() const
    {
        int n = 0;
        for (const SimCm108ahDriver::Request &r : sound.requests())
            n += r.flags == KsPropertyTypeSet;
        return n;
    }

    // The chip as Sonivex reads it back.
    struct Chip
    {
        int eq = -1;
        int mode = -1;
        int vspeaker = -1;
        QList<int> gains;
    };
    Chip chip() const
    {
        Chip c;
        SonivexHandle *h = nullptr;
        if (!SNVX_GetInterface(&h))
            return c;
        SNVX_GetEQStatus(h, &c.eq);
        SNVX_GetEQMode(h, &c.mode);
        SNVX_GetVSpeakerState(h, &c.vspeaker);
        int g[10] = {};
        if (SNVX_GetEQGain(h, g))
            c.gains = QList<int>(g, g + 10);
        SNVX_ReleaseInterface(&h);
        return c;
    }
};

#pragma once

// The keyboard device targets. An input that plugs a keyboard of its own (made ready from the
// input) makes the device object on it, whose start-up reads are its first road; that costs
// milliseconds, so the other inputs take the roads past the start-up reads on a keyboard and
// device object kept from input to input, which every input meets in the same state.
// The kept keyboard and the plugged ones each have a program folder and a bus of their own, so
// that a plugged keyboard leaves the kept one in place. Each input ends by taking away the
// files it left (settings, profiles and macros), its timers still to fire and its event readers, so
// that libFuzzer sees as many frees as allocations (more allocations than frees reruns an
// input, and then checks it for leaks, which scans the whole heap).

#include "framework/deviceshell.h"
#include "framework/programfolder.h"
#include "fuzz/fuzztarget.h"
#include "platform/hid/hidbus.h"
#include "platform/hid/hideventreader.h"
#include "sim/simbus.h"
#include "sim/simstatefile.h"
#include "tests/kit/testkit.h"

#include <QByteArray>
#include <QMetaMethod>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

// The program folders, made at the first input and kept to the end of the run: the kept
// keyboard's, and the one every plugged keyboard uses in turn.
inline TempProgramFolder &fuzzProgramFolder(bool kept)
{
    fuzzApplication();
    static TempProgramFolder *keptFolder = new TempProgramFolder; // lives to the end of the run
    static TempProgramFolder *pluggedFolder = new TempProgramFolder;
    return kept ? *keptFolder : *pluggedFolder;
}

// One input's main window, keyboard and device object. prepare(sim, shell) makes the keyboard
// and the window's answers ready before the keyboard is plugged; the device is made at once.
template <typename Sim, typename Device, typename Shell>
struct FuzzKeyboard
{
    template <typename Prepare>
    FuzzKeyboard(quint16 productId, quint32 deviceId, Prepare &&prepare, bool kept = false)
        : folder(fuzzProgramFolder(kept)), simulation(productId)
    {
        ProgramFolder::setPath(folder.path());
        prepare(simulation, *shell);
        bus.bus().plug(&simulation);
        const int readers = HidEventReader::activeCount();
        device.emplace(deviceId);
        // The device's event reader runs on a thread of its own, whose first allocations would
        // otherwise fall in the next input: it is let reach its first read, unless it ended.
        for (int tries = 0; tries < 2000 && simulation.readsWaiting() == 0; ++tries) {
            if (HidEventReader::activeCount() <= readers)
                break;
            std::this_thread::yield();
        }
    }
    ~FuzzKeyboard()
    {
        unplug();
        fuzzEndDeviceInput(folder.path());
    }
    FuzzKeyboard(const FuzzKeyboard &) = delete;
    FuzzKeyboard &operator=(const FuzzKeyboard &) = delete;

    Device &operator*() { return *device; }
    Device *operator->() { return &*device; }
    Sim *sim() { return &simulation; }
    Shell &window() { return *shell; }
    // A main window as new: no records, no answers.
    void renewShell()
    {
        shell.reset(); // uninstalls itself first
        shell.emplace();
    }
    // The device goes, then the keyboard is unplugged, as when the user pulls it. The device's
    // event reader has ended whole when the device is gone; its thread waits for the next one.
    void unplug()
    {
        device.reset();
        bus.bus().unplug(&simulation);
    }
    // The kept keyboard's folder, bus and window are the program's again.
    void install()
    {
        ProgramFolder::setPath(folder.path());
        HidBus::setInstance(&bus.bus());
        renewShell();
    }

    TempProgramFolder &folder;
    std::optional<Shell> shell{std::in_place};
    // The bus counts opens by path, and every keyboard has paths of its own.
    SimBusScope bus;
    Sim simulation;
    std::optional<Device> device;
};

// The keyboard kept for the roads past the start-up reads, with its device object: made at first
// use, and made anew after an input that left the keyboard's memory, the device's copy or the
// program folder other than it found them. Each input on it starts with a new main window.
template <typename Sim, typename Device, typename Shell>
class FuzzKeptKeyboard
{
public:
    using Keyboard = FuzzKeyboard<Sim, Device, Shell>;

    // prepare as for FuzzKeyboard; state(device): what of the device's copy an input may change
    // without writing to the keyboard (the profile the keyboard reported, held keys, ...).
    FuzzKeptKeyboard(quint16 productId, quint32 deviceId, std::function<void(Sim &, Shell &)> prepare,
                     std::function<QByteArray(Device &)> state)
        : productId(productId), deviceId(deviceId), prepare(std::move(prepare)), deviceState(std::move(state))
    {
    }

    // A family's test of what the keyboard took this input: false when none of it was a write,
    // so that its memory stayed as it was (without one, any report may have changed it).
    void setWriteTest(std::function<bool(Sim &)> test) { wrote = std::move(test); }

    Keyboard &take()
    {
        if (!keyboard) {
            make();
        } else {
            // A plugged keyboard had the program's folder, bus and window meanwhile.
            keyboard->install();
        }
        return *keyboard;
    }
    // Ends an input on the kept keyboard: what it logged and the window's records and answers
    // go, and a keyboard, device or folder it changed is made anew. Anew at once: an input
    // whose allocations outlive it (a keyboard made for the next one) is run again by
    // libFuzzer and, when the second run's do too, checked for leaks, which scans the whole
    // heap; so the input that changed the keyboard frees the old one and makes the new.
    void settle()
    {
        fuzzDropTimers();
        // The program's own settings object made during the input goes with it.
        ProgramFolder::setPath(keyboard->folder.path());
        const bool written = reported && (!wrote || wrote(*keyboard->sim()));
        keyboard->sim()->clearLog();
        keyboard->sim()->clearReceived();
        reported = false;
        if ((written && keyboard->sim()->memory() != memory) || deviceState(**keyboard) != copy || folderChanged()) {
            keyboard.reset();
            make();
        }
    }

private:
    void make()
    {
        keyboard = std::make_unique<Keyboard>(productId, deviceId, prepare, true);
        // Each input on it starts with an empty log, as settle() leaves it.
        fuzzCheck(keyboard->sim()->protocolErrors().isEmpty(), "the keyboard accepts every report at start");
        keyboard->sim()->clearLog();
        keyboard->sim()->clearReceived();
        memory = keyboard->sim()->memory();
        files = fuzzFolderState(keyboard->folder.path());
        stamps = fuzzFolderStamps(keyboard->folder.path());
        copy = deviceState(**keyboard);
        // Only a report the keyboard took can change its memory.
        keyboard->sim()->setChangeListener([this] { reported = true; });
        reported = false;
    }

    // Files are read and compared only when one was written, added or removed.
    bool folderChanged()
    {
        const QByteArray now = fuzzFolderStamps(keyboard->folder.path());
        if (!now.isEmpty() && now == stamps)
            return false;
        if (fuzzFolderState(keyboard->folder.path()) != files)
            return true;
        stamps = now;
        return false;
    }

    quint16 productId;
    quint32 deviceId;
    std::unique_ptr<Keyboard> keyboard;
    std::function<void(Sim &, Shell &)> prepare;
    std::function<QByteArray(Device &)> deviceState;
    std::function<bool(Sim &)> wrote;
    SimMemory memory;
    QByteArray files;
    QByteArray stamps;
    QByteArray copy;
    bool reported = false;
};

// One fuzz input: those of at least minSize bytes whose first byte is below 0x20 build a keyboard
// of their own from their bytes (every start-up read stays reachable); the others run on the
// kept keyboard, which is cheaper.
template <typename Plugged, typename OnKept>
int fuzzKeyboardInput(const uint8_t *data, size_t size, size_t minSize, Plugged plugged, OnKept onKept)
{
    if (size < minSize)
        return 0;
    fuzzApplication();
    if (data[0] < 0x20) {
        plugged(data, size);
    } else {
        onKept(data, size);
    }
    return 0;
}

// An event report's value to the device's handler, as the event reader hands it over. The slot
// is looked up once: invoked by its name, it was looked up at every event.
template <typename Device>
void fuzzVendorEvent(Device &d, uint value)
{
    static const QMetaMethod slot =
        Device::staticMetaObject.method(Device::staticMetaObject.indexOfSlot("slotVendorCmd(uint)"));
    slot.invoke(&d, Qt::DirectConnection, Q_ARG(uint, value));
}

// Event reports from the input, three bytes each, to the device's handler: mostly key matrix
// rows, with the on-the-fly combination among them. The device stays within its recording
// stages and profiles.
template <typename Device>
void fuzzKeyboardEvents(Device &d, const uint8_t *data, size_t size, size_t &at, int events)
{
    for (int i = 0; i < events; ++i) {
        const QByteArray e = fuzzTake(data, size, at, 3);
        const quint8 group = quint8(e.at(0)) < 0xC0 ? 0x11 : quint8(e.at(0)) & 0x1F;
        const uint value = 0x04000000u | uint(group) << 16 | uint(quint8(e.at(1))) << 8 | quint8(e.at(2));
        fuzzVendorEvent(d, value);
        fuzzCheck(d.otfStage() >= 0 && d.otfStage() <= 2, "on-the-fly recording stays within its stages");
        fuzzCheck(d.currentProfileIndex() < 6, "the keyboard's profile stays within the profiles");
    }
}

#pragma once

// What the library keeps beside the one Ketrel object. Private to the library.

#include "libs/korvoq7/ketrelmodels.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSettings>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcKorvoQ7)

class HidEventReader;

namespace KetrelState {

constexpr quint16 VendorId = KetrelModels::VendorId;
constexpr quint16 ProductId = KetrelModels::ProductId;
constexpr int Data1Length = 252;
constexpr int Data2Length = 211;
constexpr int Data3Length = 1025;
// The records the blocks hold: the settings block a 50-byte one per profile, the key block a
// 40-byte one ahead of its current-profile byte (201).
constexpr int BlockProfiles = (Data1Length - 2) / 50;
static_assert(1 + 40 * BlockProfiles == 201 && BlockProfiles == KetrelModels::Profiles);
constexpr int Keys = 10;
constexpr int MacroSlots = 8;
constexpr int MacroSlotLength = 128;

// Guards the blocks between the caller's thread and the event thread.
extern std::recursive_mutex blockMutex;
// Held while the callback runs and while it is replaced, so that a callback that was replaced
// (or an owner that unregistered) is never called afterwards.
extern std::mutex callbackMutex;

// The profiles the object was made for (its owner's model row), at most BlockProfiles.
extern int profileCount;
extern std::atomic<bool> hidBusy;
// Which blocks of the one object read whole (the others are never sent), and the sends that
// did not reach the mouse; kept here so that the object stays its three blocks.
extern bool loaded[3];
extern std::atomic<int> sendFailures;
// Each block as the mouse last gave or took it, and whether the last send of it failed: what the
// mouse holds once a change broke off.
extern QByteArray heldBlocks[3];
extern bool lastSendFailed[3];
extern std::unique_ptr<HidEventReader> vendorCmdReader;

extern std::atomic<int> twinkleCount;
extern std::unique_ptr<QThread> twinkleThread;
extern std::mutex twinkleMutex;
extern std::condition_variable twinkleWake;

extern QHash<uchar, QString> keyNames;
extern QHash<uchar, uchar> typeKinds;
extern QStringList usedMacros;

// The library's settings file, a new object each time: the object may be made on a thread of its
// own and used on the GUI thread afterwards, and one QSettings must not serve two threads
// (nor post its deferred writes to one that ended), while objects of their own on one file may.
std::unique_ptr<QSettings> fwConfig();
QString macroFolder();
void saveUsedMacros();
// Bindings name their files relative to the data folder, so that moving the folder keeps them;
// an absolute name (older settings files hold them) still reads.
QString bindingName(const QString &file);
QString bindingPath(const QString &name);

// Macro codec (file <-> slot bytes).
bool encodeMacroFile(const QString &file, QByteArray &out);
QStringList decodeMacroSlot(const uchar *slot);
bool writeMacroFile(const QString &file, const QStringList &lines);

// Events of one input report 7 (bytes 1..7), the mirror bytes of the blocks kept in step.
QList<QList<unsigned char>> decodeVendorReport(const uchar *bytes, uchar *data1, uchar *data2);

} // namespace KetrelState

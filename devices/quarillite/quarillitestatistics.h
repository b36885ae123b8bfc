#pragma once

#include "devices/tolm/tolmstatisticsblock.h"

#include <QByteArray>
#include <QList>
#include <QVariantList>

#include <array>
#include <optional>

// The key press statistics of a keyboard of the Quaril Lite design: the press counter of every
// key as last read, the keys waiting to be read again, the five statistics bytes the keyboard
// reports and the statistics block the keyboard keeps for the program. No I/O: the device
// reads and writes, this object keeps and computes.
//
// A counter that could not be read is unknown, not a number: the figures built on it are
// shown as unavailable (an empty value) until it is read again.
class KeyPressStatistics : public TolmKeyboard::StatisticsBlock
{
public:
    static constexpr int KeyCodes = 232;
    static constexpr int ListSize = 13 + KeyCodes;

    KeyPressStatistics();

    std::optional<quint32> counter(int code) const;
    // Nothing marks the counter unknown. Codes outside the table are ignored.
    void setCounter(int code, std::optional<quint32> count);

    // A key the keyboard reported pressed; its counter is read at the next update.
    void addPendingKey(int code);
    QList<quint8> pendingKeys() const { return pending; }
    // The keys the next update reads: the pending ones, then every counted key whose counter
    // is unknown (each once).
    QList<quint8> keysToRead() const;
    void clearPending() { pending.clear(); }

    // While the keyboard types a text macro, its own key presses are not counted.
    void setTyping(bool typing) { typingText = typing; }
    bool isTyping() const { return typingText; }

    QByteArray keyboardBytes() const { return keyboard; }
    void setKeyboardBytes(const QByteArray &five);

    // The figures of the statistics page, in its order (ListSize values).
    QVariantList list() const;

    // Makes the current counters the reset point; false, with the block unchanged, while a
    // counted key's counter is unknown.
    bool markReset();

private:
    // The sum over the keys, or nothing when one of them is unknown.
    std::optional<quint64> sum(const QList<quint8> &keys) const;

    std::array<std::optional<quint32>, KeyCodes> counters;
    QList<quint8> pending;
    QByteArray keyboard;
    bool typingText = false;
};

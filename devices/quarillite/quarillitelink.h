#pragma once

#include "devices/keyboard/keyboardtransport.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The command interface of a keyboard of the Quaril Lite design, over the shared keyboard
// transport with this design's check byte and pauses. The interface opens on the first command
// of an operation and stays open until the operation closes it (Keyboard::Session or close()).
// A read hands out its data only when it came whole: a failed or short read leaves the caller's
// copy as it was.
class QuarilLiteLink
{
public:
    // An empty path gives a link on which every command fails at once.
    explicit QuarilLiteLink(const QString &commandPath);
    ~QuarilLiteLink();
    QuarilLiteLink(const QuarilLiteLink &) = delete;
    QuarilLiteLink &operator=(const QuarilLiteLink &) = delete;

    // False once the interface was not found or could not be opened.
    bool isAvailable() const;
    // Called once, when the interface cannot be opened.
    void setOpenFailedHandler(std::function<void()> handler);
    Keyboard::Transport *transport() { return channel.get(); }
    // Called before every command that changes the keyboard (send and write).
    void setChangeHandler(std::function<void()> handler) { changing = std::move(handler); }

    // A command without reply or data.
    bool send(const QByteArray &packet);
    // A read command's 9-byte reply.
    std::optional<QByteArray> query(const QByteArray &packet);
    // A read command's data block of length bytes.
    std::optional<QByteArray> read(const QByteArray &packet, int length);
    // A write command and its data block (length bytes of data).
    bool write(const QByteArray &packet, const QByteArray &data);
    void close();
    // Number of times the interface was opened.
    int openCount() const;

private:
    std::unique_ptr<Keyboard::Transport> channel;
    std::function<void()> changing;
};

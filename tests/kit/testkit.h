#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class SimBus;

// Gives a test its own empty program folder for as long as it lives.
class TempProgramFolder
{
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder &) = delete;
    TempProgramFolder &operator=(const TempProgramFolder &) = delete;

    bool isValid() const { return dir.isValid(); }
    QString path() const { return dir.path(); }
    QString filePath(const QString &relative) const { return dir.filePath(relative); }
    // Writes a file (folders made as needed); false when it cannot.
    bool write(const QString &relative, const QByteArray &content) const;
    QByteArray read(const QString &relative) const;
    // Copies these files of the built program folder (packs, ...) here; false when one fails.
    bool copyBuilt(const QStringList &names) const;

private:
    QTemporaryDir dir;
};

// Installs a simulated HID bus as the program's bus for as long as it lives.
class SimBusScope
{
public:
    SimBusScope();
    ~SimBusScope();
    SimBus &bus() { return *simBus; }

private:
    std::unique_ptr<SimBus> simBus;
};

// The folder the built programs and packs are in.
QString builtProgramFolder();
// The top of the source tree.
QString sourceFolder();

// "01 02 ff" -> bytes; spaces ignored.
QByteArray hexBytes(const char *text);

// A file's bytes, or "<missing>" when it cannot be read, so a comparison names the absent file.
QByteArray fileOrMissing(const QString &path);

// Counts a signal where the test reads it. A signal emitted on another thread (an event
// reader's, a library's event thread) is counted through this thread's event loop, after
// what the emitter's own earlier queued connections do with it; QSignalSpy would write its
// list on the emitting thread while the test reads it.
class QueuedSignalCount : public QObject
{
public:
    template <typename Sender, typename Signal>
    QueuedSignalCount(const Sender *sender, Signal signal)
    {
        connect(sender, signal, this, [this] { ++seen; }, Qt::QueuedConnection);
    }
    int count() const { return seen; }

private:
    int seen = 0;
};

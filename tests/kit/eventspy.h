#pragma once

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QObject>

#include <memory>

// What a device's vendorCmd(uint) hands on, in order. The device emits it on its event reader's
// thread: a QSignalSpy appends there without a lock, so a test that has seen the count can end and
// free the spy while the append is still finishing. Here the values live until the connection's
// last call has returned, and are read under a lock.
class EventSpy
{
public:
    template <typename Sender, typename Signal>
    EventSpy(Sender *device, Signal signal) : state(std::make_shared<State>())
    {
        connection = QObject::connect(
            device, signal, device,
            [s = state](uint value) {
                QMutexLocker lock(&s->mutex);
                s->values.append(value);
            },
            Qt::DirectConnection);
    }
    ~EventSpy() { QObject::disconnect(connection); }
    EventSpy(const EventSpy &) = delete;
    EventSpy &operator=(const EventSpy &) = delete;

    QList<uint> values() const
    {
        QMutexLocker lock(&state->mutex);
        return state->values;
    }
    qsizetype count() const { return values().size(); }
    qsizetype size() const { return count(); }
    bool isEmpty() const { return count() == 0; }
    uint at(qsizetype i) const { return values().at(i); }
    uint last() const { return values().last(); }

private:
    struct State
    {
        QMutex mutex;
        QList<uint> values;
    };
    std::shared_ptr<State> state;
    QMetaObject::Connection connection;
};

#include "tests/kit/slotspy.h"

#include <QObject>

namespace {

// Qt's dynamic meta-object hook: QMetaObject::metacall, the road of every call a page makes on
// its window, goes through it when the object has one. Its table is Qt's own (destructor,
// objectDestroyed, toDynamicMetaObject, metaCall), mirrored here since the hook is not public.
class Hook
{
public:
    Hook(const QMetaObject *meta, std::function<void(const QMetaMethod &)> note) : meta(meta), note(std::move(note)) {}
    virtual ~Hook() = default;
    virtual void objectDestroyed(QObject *) { delete this; }
    virtual QMetaObject *toDynamicMetaObject(QObject *) { return const_cast<QMetaObject *>(meta); }
    virtual int metaCall(QObject *object, QMetaObject::Call call, int index, void **arguments)
    {
        if (call == QMetaObject::InvokeMetaMethod)
            note(meta->method(index));
        return object->qt_metacall(call, index, arguments);
    }

private:
    const QMetaObject *meta;
    std::function<void(const QMetaMethod &)> note;
};

// The object's private data, reached as a class of QObject's own may reach it.
struct DataOf : QObject
{
    static QObjectData *of(QObject *object) { return (object->*(&DataOf::d_ptr)).data(); }
};

} // namespace

namespace SlotSpy {

bool watch(QObject *object, std::function<void(const QMetaMethod &)> note)
{
    QObjectData *data = DataOf::of(object);
    if (data->metaObject)
        return false;
    const QMetaObject *meta = object->metaObject();
    data->metaObject = reinterpret_cast<QDynamicMetaObjectData *>(new Hook(meta, std::move(note)));
    return true;
}

} // namespace SlotSpy

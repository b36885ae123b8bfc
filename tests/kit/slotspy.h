#pragma once

#include <QMetaMethod>

#include <functional>

class QObject;

// Notes the methods called on an object through its meta-object, as a QML page calls the slots of
// its window: a walk learns which slots of the window its actions reached.
namespace SlotSpy {

// From now until the object goes, note is given every slot or invokable called on it that way.
// False when the object already has a meta-object hook of its own (it is left as it is).
bool watch(QObject *object, std::function<void(const QMetaMethod &)> note);

} // namespace SlotSpy

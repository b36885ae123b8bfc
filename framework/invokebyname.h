#pragma once

#include <QVariant>
#include <QVariantList>

class QObject;

// Calls the slot or invokable method of that name and argument count (the most derived class
// first), converting each argument to the parameter's type. False when there is no such
// method or an argument does not convert; *result then stays as it was.
bool invokeByName(QObject *object, const char *name, const QVariantList &arguments, QVariant *result = nullptr);

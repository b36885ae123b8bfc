#include "app/invokebyname.h"

#include <QMetaMethod>
#include <QObject>

bool invokeByName(QObject *object, const char *name, const QVariantList &arguments, QVariant *result)
{
    if (!object || arguments.size() > 10)
        return false;
    const QMetaObject *meta = object->metaObject();
    const QByteArray wanted(name);
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != wanted || method.parameterCount() != arguments.size()
            || (method.methodType() != QMetaMethod::Slot && method.methodType() != QMetaMethod::Method))
            continue;
        QVariantList converted;
        bool ok = true;
        for (int p = 0; p < arguments.size() && ok; ++p) {
            QVariant value = arguments.at(p);
            ok = value.convert(method.parameterMetaType(p));
            converted.append(value);
        }
        if (!ok)
            continue;
        QGenericArgument a[10];
        for (int p = 0; p < converted.size(); ++p)
            a[p] = QGenericArgument(method.parameterTypeName(p).constData(), converted[p].data());
        const QMetaType returnType = method.returnMetaType();
        QVariant returned;
        QGenericReturnArgument r;
        if (returnType.isValid() && returnType.id() != QMetaType::Void) {
            returned = QVariant(returnType);
            r = QGenericReturnArgument(method.typeName(), returned.data());
        }
        if (!method.invoke(object, Qt::DirectConnection, r, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8],
                           a[9]))
            return false;
        if (result)
            *result = returned;
        return true;
    }
    return false;
}

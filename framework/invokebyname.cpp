#include "framework/invokebyname.h"

#include <QByteArrayList>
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
        // QML functions take QVariants as they come; everything else is converted to the
        // parameter's type.
        QVariantList converted;
        bool ok = true;
        for (int p = 0; p < arguments.size() && ok; ++p) {
            QVariant value = arguments.at(p);
            const QMetaType type = method.parameterMetaType(p);
            if (type.id() != QMetaType::QVariant)
                ok = value.convert(type);
            converted.append(value);
        }
        if (!ok)
            continue;
        // The type names must outlive the call.
        QByteArrayList typeNames;
        for (int p = 0; p < converted.size(); ++p)
            typeNames.append(method.parameterTypeName(p));
        QGenericArgument a[10];
        for (int p = 0; p < converted.size(); ++p) {
            const bool isVariant = method.parameterMetaType(p).id() == QMetaType::QVariant;
            a[p] = QGenericArgument(typeNames.at(p).constData(),
                                    isVariant ? static_cast<const void *>(&arguments.at(p)) : converted[p].constData());
        }
        const QMetaType returnType = method.returnMetaType();
        QVariant returned;
        QGenericReturnArgument r;
        if (returnType.isValid() && returnType.id() != QMetaType::Void) {
            if (returnType.id() != QMetaType::QVariant)
                returned = QVariant(returnType);
            r = QGenericReturnArgument(method.typeName(),
                                       returnType.id() == QMetaType::QVariant ? static_cast<void *>(&returned)
                                                                               : returned.data());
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

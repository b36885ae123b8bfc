#include "app/tesmodll.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTesmo, "kelm.tesmo")

TesmoDLL::TesmoDLL(QString library, WId, QString hidPath, QString modelName, quint16 vendorId, quint16 productId,
                   QObject *parent)
    : QObject(parent), lib(std::move(library)), path(std::move(hidPath)), model(std::move(modelName)),
      vid(vendorId), pid(productId)
{
    qCInfo(lcTesmo) << "host for" << lib << model << path;
}

TesmoDLL::~TesmoDLL() = default;

void TesmoDLL::setLanguage(int) {}

void TesmoDLL::setLanguageFile(QString, bool) {}

void TesmoDLL::setKeyMap(int) {}

void TesmoDLL::openUI() {}

void TesmoDLL::hideUI() {}

void TesmoDLL::closeUI() {}

void TesmoDLL::moveUI(QPoint) {}

bool TesmoDLL::isModified()
{
    return false;
}

void TesmoDLL::applyChanges() {}

void TesmoDLL::updateFirmware(QString file)
{
    qCInfo(lcTesmo) << "firmware for" << model << file;
}

void TesmoDLL::requestMouseStatistics()
{
    qCDebug(lcTesmo) << "mouse statistics for" << model;
}

void TesmoDLL::requestKeyboardStatistics()
{
    qCDebug(lcTesmo) << "keyboard statistics for" << model;
}

#include "framework/osdnotices.h"

namespace {
OsdNotices *installedNotices = nullptr;
}

OsdNotices *OsdNotices::instance()
{
    return installedNotices;
}

void OsdNotices::setInstance(OsdNotices *notices)
{
    installedNotices = notices;
}

void OsdNotices::showBluePrint(const QString &) {}

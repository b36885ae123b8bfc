#include "app/osd.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcOsd, "kelm.osd")

OSD::OSD(QWidget *parent) : QWidget(parent) {}

void OSD::showText(QString text, int position, int fontSize, int durationMs, int colour)
{
    shown.append({text, position, fontSize, durationMs, colour});
    qCInfo(lcOsd) << "notice" << text;
}

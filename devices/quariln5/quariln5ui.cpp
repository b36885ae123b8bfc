#include "devices/quariln5/quariln5ui.h"

#include "devices/quariln5/quariln5models.h"

QuarilLiteUI::WindowModel QuarilN5UI::n5WindowModel(quint32 id)
{
    const QuarilLiteModel *model = quarilN5Model(id);
    // The replug question names each edition otherwise than the firmware messages do.
    QString word;
    if (model)
        word = qstrcmp(model->packKey, "quarilQ7OEM") == 0 ? QStringLiteral("KAV Q7") : QStringLiteral("QUARIL Q7|N5");
    return {model, "quarilQ7", "QuarilN5", word};
}

QuarilN5UI::QuarilN5UI(quint32 id, QWidget *parent, HIDDevice *dev)
    : QuarilLiteUI(id, parent, dev, n5WindowModel(id))
{
}

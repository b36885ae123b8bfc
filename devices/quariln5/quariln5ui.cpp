#include "devices/quariln5/quariln5ui.h"

#include "devices/quariln5/quariln5models.h"

QuarilLiteUI::WindowModel QuarilN5UI::n5WindowModel(quint32 id)
{
    const QuarilLiteModel *model = quarilN5Model(id);
    // The replug question names the keyboard otherwise than the firmware messages do.
    QString word;
    if (model)
        word = model->productId == 0xB507 || model->productId == 0xB508 ? QStringLiteral("QUARIL Q7|N5")
                                                                          : QStringLiteral("KAV Q7");
    return {model, "quarilQ7", "QuarilN5", word};
}

QuarilN5UI::QuarilN5UI(quint32 id, QWidget *parent, HIDDevice *dev)
    : QuarilLiteUI(id, parent, dev, n5WindowModel(id))
{
}

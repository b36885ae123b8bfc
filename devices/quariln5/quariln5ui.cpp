#include "devices/quariln5/quariln5ui.h"

#include "devices/quariln5/quariln5models.h"

QuarilLiteUI::WindowModel QuarilN5UI::n5WindowModel(quint32 id)
{
    const QuarilLiteModel *model = quarilN5Model(id);
    // Another id gets the N5's page and pictures, and no model in the replug question.
    return {model, "quarilQ7", model ? model->skinFolder : "QuarilN5",
            model ? QString::fromLatin1(model->replugWord) : QString()};
}

QuarilN5UI::QuarilN5UI(quint32 id, QWidget *parent, HIDDevice *dev)
    : QuarilLiteUI(id, parent, dev, n5WindowModel(id))
{
}

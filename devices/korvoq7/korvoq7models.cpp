#include "devices/korvoq7/korvoq7models.h"

const KorvoQ7Model *korvoQ7Model(quint16 productId)
{
    for (const KorvoQ7Model &m : KorvoQ7Models) {
        if (m.productId == productId)
            return &m;
    }
    return nullptr;
}

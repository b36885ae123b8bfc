#pragma once

#include <QImage>
#include <QString>

// What a test needs of a picture it took of a window or page.
namespace Screenshot {

// Why the picture looks blank: fewer than minColours colours, or one colour over maxPerMille
// of it (every second pixel of every second row counted). Empty when something is drawn.
QString whyBlank(const QImage &image, int minColours = 9, int maxPerMille = 950);

// Keeps the picture as <name> in the folder KELM_SCREENSHOTS names, when it names one; false only
// when that folder was named and the picture could not be saved there.
bool keep(const QImage &image, const QString &name);

} // namespace Screenshot

#pragma once

#include <QImage>
#include <QString>

// What a test needs of a picture it took of a window or page.
namespace Screenshot {

// Why the picture looks blank: fewer than minColours colours, or one colour over maxPerMille
// of it (every second pixel of every second row counted). Empty when something is drawn.
QString whyBlank(const QImage &image, int minColours = 9, int maxPerMille = 950);

// How many pixels of the picture stand out from its commonest colour by a clear step of
// brightness: the glyphs of the texts drawn on that background.
int pixelsStandingOut(const QImage &picture);

// Keeps the picture as <name> in the folder KELM_SCREENSHOTS names, when it names one; false only
// when that folder was named and the picture could not be saved there.
bool keep(const QImage &image, const QString &name);

} // namespace Screenshot

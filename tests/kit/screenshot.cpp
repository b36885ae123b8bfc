#include "tests/kit/screenshot.h"

#include <QDir>
#include <QHash>

#include <algorithm>

namespace Screenshot {

QString whyBlank(const QImage &image, int minColours, int maxPerMille)
{
    if (image.isNull())
        return QStringLiteral("no picture");
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    int samples = 0;
    for (int y = 0; y < argb.height(); y += 2) {
        for (int x = 0; x < argb.width(); x += 2) {
            ++counts[argb.pixel(x, y)];
            ++samples;
        }
    }
    int most = 0;
    for (int n : std::as_const(counts))
        most = std::max(most, n);
    if (counts.size() < minColours)
        return QStringLiteral("%1 colours").arg(counts.size());
    if (qint64(most) * 1000 > qint64(samples) * maxPerMille)
        return QStringLiteral("one colour on %1 of %2 samples").arg(most).arg(samples);
    return {};
}

bool keep(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("KELM_SCREENSHOTS");
    if (folder.isEmpty())
        return true;
    return QDir().mkpath(folder) && image.save(QDir(folder).filePath(name));
}

} // namespace Screenshot

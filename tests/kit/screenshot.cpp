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

int pixelsStandingOut(const QImage &picture)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    const int backgroundGrey = qGray(background);
    int standing = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (qAbs(qGray(it.key()) - backgroundGrey) >= 96)
            standing += it.value();
    }
    return standing;
}

bool keep(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("KELM_SCREENSHOTS");
    if (folder.isEmpty())
        return true;
    return QDir().mkpath(folder) && image.save(QDir(folder).filePath(name));
}

} // namespace Screenshot

#include "headset/cm108bgeometry.h"

#include <cmath>

namespace Cm108bGeometry {

namespace {
constexpr double pi = 3.14159265358979323846;
constexpr double unitsPerMetre = 50.0;
} // namespace

int distanceOf(float x, float z)
{
    const double r = std::sqrt(double(x) * double(x) + double(z) * double(z));
    const double d = r * unitsPerMetre;
    if (d > farthest)
        return farthest;
    if (d < nearest)
        return nearest;
    return int(std::floor(d));
}

int angleOf(float x, float z)
{
    const int t = int(std::floor(std::atan2(-double(z), double(x)) / pi * 180.0));
    return ((t + 270) % 360) - 180;
}

void positionOf(int distance, int angle, float *x, float *z)
{
    const int a = ((angle + 450) % 360) - 180;
    const float theta = float(a / 180.0 * pi);
    const double r = distance / unitsPerMetre;
    *x = float(std::cos(theta) * r);
    *z = float(-(std::sin(theta) * r));
}

} // namespace Cm108bGeometry

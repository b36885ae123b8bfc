#pragma once

// The CM108B chip keeps a speaker as a whole distance and a whole angle in degrees; the page
// places it on the x/z plane around the listener (y plays no part).
namespace Cm108bGeometry {

constexpr int nearest = 19;
constexpr int farthest = 50;

// Clamped to nearest..farthest.
int distanceOf(float x, float z);
// -180..179; 0 straight ahead (z > 0), 90 to the right (x > 0).
int angleOf(float x, float z);
void positionOf(int distance, int angle, float *x, float *z);

} // namespace Cm108bGeometry

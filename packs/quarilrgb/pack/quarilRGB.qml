import QtQuick
import "quaril"

// The Quaril RGB window's page; the R7 editions' packs carry this same file under their own keys.
QuarilRGBMain {}

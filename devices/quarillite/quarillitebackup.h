#pragma once

#include "devices/tolm/tolmstatisticsblock.h"

// "backup.bin" of the Quaril Lite is the Tolm design's.
namespace QuarilLiteBackup = TolmKeyboard::Backup;

#pragma once

// The confined extraction lives in the platform layer, where device code can reach it.
#include "platform/archive/archive.h"

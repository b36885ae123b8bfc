#pragma once

// The service documents are shared with the device families, so they live in the framework.
#include "framework/statisticsservice.h"

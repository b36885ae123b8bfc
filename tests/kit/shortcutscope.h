#pragma once

#include "platform/shortcut/globalshortcut.h"

// Global shortcuts for the time of a test: what the hot-key checks may grab.
struct ShortcutScope
{
    ShortcutScope() { ShortcutBackend::setInstance(&backend); }
    ~ShortcutScope() { ShortcutBackend::setInstance(nullptr); }
    ScriptedShortcutBackend backend;
};

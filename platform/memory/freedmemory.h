#pragma once

// Hands the heap's free pages back to the system. The allocator keeps what a closed window
// freed for later use; a tray program that runs all day should not hold it.
void returnFreedMemory();

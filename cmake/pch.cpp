// Compiles a precompiled set that several libraries share.

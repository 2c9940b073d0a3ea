#pragma once
// WB_ALWAYS_INLINE marks a small helper of a hot loop (the byte scanner, the worksheet's cells)
// that must be inlined into its caller however the compiler weighs it: a loop split into
// helpers that each do one thing must cost no call per byte or per cell.

#define WB_ALWAYS_INLINE inline __attribute__((always_inline))

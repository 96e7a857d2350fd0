#pragma once

#include <cstdint>

// Milliseconds since the system started, wrapping at 2^32: differences of two readings are
// taken in unsigned 32-bit arithmetic and stay right across the wrap.
std::uint32_t GetTickCount();

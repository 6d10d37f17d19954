// Basic integer types and the framework's Boolean, used throughout the framework and the models.
#pragma once

#include <cstdint>

using uchar = std::uint8_t;
using ushort = std::uint16_t;
using ulong32 = std::uint32_t;
using Boolean = bool;
constexpr Boolean True = true;
constexpr Boolean False = false;

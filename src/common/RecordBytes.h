#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace korvane {

// Little-endian fields of binary records, written and read byte by byte whatever the machine's order.
template <class T>
requires std::is_integral_v<T>
void PutLittleEndian(std::span<std::uint8_t> bytes, std::size_t offset, T value) {
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(bits & 0xFFu);
        bits = static_cast<std::make_unsigned_t<T>>(bits >> 8);
    }
}

template <class T>
requires std::is_integral_v<T> T GetLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset) {
    std::make_unsigned_t<T> bits = 0;
    for (std::size_t i = sizeof(T); i-- > 0;)
        bits = static_cast<std::make_unsigned_t<T>>((bits << 8) | bytes[offset + i]);
    return static_cast<T>(bits);
}

// An IEEE 754 double in its little-endian bytes.
inline void PutDouble(std::span<std::uint8_t> bytes, std::size_t offset, double value) {
    PutLittleEndian(bytes, offset, std::bit_cast<std::uint64_t>(value));
}

inline double GetDouble(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::bit_cast<double>(GetLittleEndian<std::uint64_t>(bytes, offset));
}

}  // namespace korvane

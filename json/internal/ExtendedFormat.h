// The x87 80-bit extended format, seen as significand × 2^exponent with an
// explicit integer bit: normal values have the bit set; subnormals have it
// clear and share the exponent of the lowest normal binade. Shared by the
// two number conversions, which build and take apart values in this form;
// defined here so that the writer's path for every number stays inlined.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace nettoyer::json_internal::number {

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the x87 80-bit extended format");

inline constexpr std::int64_t kMinExponent = -16445;
inline constexpr std::int64_t kMaxExponent = 16320;
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
inline constexpr unsigned kSpecialField = 0x7FFF;

// A finite binary value significand × 2^exponent, normal (integer bit set)
// or subnormal (exponent kMinExponent), possibly beyond the extended range.
struct Binary {
    std::uint64_t significand;
    std::int64_t exponent;
};

// Nothing when value exceeds the extended range.
inline std::optional<long double> compose(bool negative, Binary value) {
    if (value.exponent > kMaxExponent) return std::nullopt;
    unsigned top = value.significand >= kIntegerBit ? unsigned(value.exponent - kMinExponent + 1) : 0;
    if (negative) top |= 0x8000;
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &value.significand, 8);
    bytes[8] = static_cast<unsigned char>(top & 0xFF);
    bytes[9] = static_cast<unsigned char>(top >> 8);
    long double result;
    std::memcpy(&result, bytes, sizeof result);
    return result;
}

struct Extended {
    bool negative;
    unsigned field;  // the biased exponent as stored, 0 to 0x7FFF
    Binary value;
};

// Any bit pattern, infinities, NaNs and the forms x87 rejects included.
inline Extended decompose(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    Extended parts{};
    std::memcpy(&parts.value.significand, bytes, 8);
    const unsigned top = bytes[8] | unsigned(bytes[9]) << 8;
    parts.negative = (top & 0x8000) != 0;
    parts.field = top & 0x7FFF;
    parts.value.exponent = parts.field == 0 ? kMinExponent : std::int64_t(parts.field) + kMinExponent - 1;
    return parts;
}

}  // namespace nettoyer::json_internal::number

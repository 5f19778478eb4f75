/*
 * Packs a significand and exponent into the stored bytes of an x87 value and unpacks them again,
 * copying bits so that nothing is rounded.
 */
#include "json/internal/ExtendedFormat.h"

#include <cstring>

namespace nettoyer::number {

std::optional<long double> compose(bool negative, Binary value) {
    if (value.exponent > kMaxExponent) return std::nullopt;
    // The integer bit picks the field: 1.0, as 2^63 × 2^-63, stores -63 + 16445 + 1 = 16383; a
    // subnormal stores 0.
    unsigned top = value.significand >= kIntegerBit ? unsigned(value.exponent - kMinExponent + 1) : 0;
    if (negative) top |= 0x8000;
    // Zeroed so the padding after the ten value bytes is defined.
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &value.significand, 8);
    bytes[8] = static_cast<unsigned char>(top & 0xFF);
    bytes[9] = static_cast<unsigned char>(top >> 8);
    long double result;
    std::memcpy(&result, bytes, sizeof result);
    return result;
}

Extended decompose(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    Extended parts{};
    std::memcpy(&parts.value.significand, bytes, 8);
    const unsigned top = bytes[8] | unsigned(bytes[9]) << 8;
    parts.negative = (top & 0x8000) != 0;
    parts.field = top & 0x7FFF;
    // Fields 0 and 1 both give -16445.
    parts.value.exponent = parts.field == 0 ? kMinExponent : std::int64_t(parts.field) + kMinExponent - 1;
    return parts;
}

}  // namespace nettoyer::number

// The errors the JSON library raises itself. Everything else that can fail
// inside it (files, memory) raises the platform's errors.
#pragma once

#include "platform/Error.h"

namespace nettoyer {

// A typed read met a value of another class.
class InvalidCast : public Error {
public:
    InvalidCast() : Error("Invalid class typecast") {}
};

// A numeric key lies outside the signed 32-bit range.
class RangeError : public Error {
public:
    RangeError() : Error("Range check error") {}
};

// A TaggedValue could not be converted to the kind a node stores.
class VariantConversionError : public Error {
public:
    VariantConversionError(const char* from, const char* to);
};

}  // namespace nettoyer

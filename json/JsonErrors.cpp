/*
 * Builds the conversion error's message from the two type names, neither of which may be null.
 */
#include "json/JsonErrors.h"

#include <string>

namespace nettoyer {

VariantConversionError::VariantConversionError(const char* from, const char* to)
    : Error(std::string("Could not convert variant of type (") + from + ") into type (" + to + ")") {}

}  // namespace nettoyer

// The JSON library's number conversions, decimal text to 80-bit extended
// floating point and back, independent of any locale: what the parser and
// the writer call.
#pragma once

#include "json/internal/DecimalToExtended.h"
#include "json/internal/ExtendedToText.h"

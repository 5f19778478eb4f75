// Classes of the bytes of JSON text, whatever the locale. Internal to the
// JSON library.
#pragma once

namespace nettoyer::json_internal {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace nettoyer::json_internal

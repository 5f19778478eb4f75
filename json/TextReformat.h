// JSON text written again without a tree: what ParseText followed by the
// indented or compact writer gives, byte for byte, at the pace of the
// scanner and in the memory of one piece of output.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "json/ParseFailure.h"

namespace nettoyer {

enum class TextForm { Indented, Compact };

// Writes the root value of `text` as GenerateIndentedText (at level 0) or
// GenerateText would write ParseText's tree of it, with every line end of
// the indented form `line_end` instead of CR LF. The text is checked whole
// before anything is written, so a text that does not parse writes
// nothing and gives its failure (a reason of None otherwise); then the
// output goes to `write` in pieces of some 48 to 64 KiB, laid end to end.
ParseFailure reformat_text(std::string_view text, TextForm form, std::string_view line_end,
                           const std::function<void(std::string_view)>& write);

// As reformat_text, for a text known to parse (read_strictly said so):
// it is not checked again. Given a text that does not parse, what it
// writes is undefined.
void reformat_parsing_text(std::string_view text, TextForm form, std::string_view line_end,
                           const std::function<void(std::string_view)>& write);

// As reformat_parsing_text, for a text read_strictly found strict (no
// departure) as well as parsing: its strings without escapes and its short
// integers are copied as they stand instead of decoded and written again.
// Given a text that is not strict, what it writes is undefined.
void reformat_strict_text(std::string_view text, TextForm form, std::string_view line_end,
                          const std::function<void(std::string_view)>& write);

}  // namespace nettoyer

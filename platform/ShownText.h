// The one way the library and the tool show text that came from outside
// (names, paths, link targets, file names, titles): whatever such text
// holds, what is shown is printable on one line and cannot steer the
// terminal or the direction of the text around it.
#pragma once

#include <string>
#include <string_view>

namespace nettoyer {

// `bytes` (meant as UTF-8) with every character that could act instead of
// being shown written as an escape:
// - NUL as \0, the other C0 controls and DEL as \xNN (\x1B, \x0A);
// - the C1 controls U+0080..U+009F, the bidirectional controls (U+061C,
//   U+200E, U+200F, U+202A..U+202E, U+2066..U+2069) and the line and
//   paragraph separators U+2028 and U+2029 as \uNNNN;
// - each byte that is not part of well-formed UTF-8 as \xNN (so a raw
//   0x9B, which some terminals take as a control, is \x9B).
// Everything else passes unchanged, so text already shown is shown the
// same again.
std::string shown_text(std::string_view bytes);

// `path` as messages show it: shown_text of its bytes, a byte that a name
// from the system held outside UTF-8 (TextConversion.h, name_from_bytes)
// as that byte's \xNN, any other unpaired surrogate as \uNNNN.
std::string shown_path(std::u16string_view path);

// What stands before each item of the list a message may carry after its
// first line (the candidates, the places looked in), for the printer to
// put each on a line of its own. shown_text escapes it, so one in a
// message was put there by the message's own words, never by a name.
inline constexpr char kListItem = '\n';

}  // namespace nettoyer

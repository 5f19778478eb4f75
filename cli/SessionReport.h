// What `nettoyer info` tells of a session document: its version, its
// windows with their tabs (title and address of each, the pinned ones
// marked), then the closed windows and the closed tabs of each window.
#pragma once

#include <string>

#include "json/JsonBase.h"

namespace nettoyer::cli {

// The report's lines, each ended by '\n'. Any document is described:
// members that are missing or of another kind than a session has show as
// "?" (no closed windows or tabs at all are told as such), and texts are
// fitted to one line each. Raises nothing but std::bad_alloc.
std::string describe_session(const TsxJSONbase& root);

}  // namespace nettoyer::cli

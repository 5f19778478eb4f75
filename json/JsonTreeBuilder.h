// Builds JSON values from the tokens of a JsonScanner: the whole text for
// ParseText, or the single values a caller chooses to keep while it skips
// the rest.
#pragma once

#include <memory>

#include "json/JsonBase.h"
#include "json/JsonScanner.h"

namespace nettoyer {

class JsonTreeBuilder {
public:
    // The value whose first token `first` the scanner has just given, read
    // to its end; none when the text fails on the way (the scanner then
    // says why). Objects are made with their name index on. Raises only
    // std::bad_alloc, and frees what it built on every path.
    static std::unique_ptr<TsxJSONbase> build(JsonScanner& scanner, JsonToken first);

private:
    // The reading itself; a member, so that it may append members to the
    // objects it builds as TsxJSONobject::Add would.
    class Reader;
};

}  // namespace nettoyer

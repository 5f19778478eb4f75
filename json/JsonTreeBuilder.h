// Builds JSON values from the tokens of a JsonScanner: the whole text for
// ParseText, or the single values a caller chooses to keep while it skips
// the rest.
#pragma once

#include <memory>

#include "json/JsonBase.h"
#include "json/JsonScanner.h"
#include "json/internal/NodePool.h"

namespace nettoyer {

class JsonTreeBuilder {
public:
    // While one lives, the values built on this thread, and every node made
    // beside them, come from a pool of their own that goes with the last of
    // them. Without one they come from the thread's own pool, their strings
    // are widened as they are read and each member holds its own name.
    class Document {
    public:
        Document() = default;
        Document(const Document&) = delete;
        Document& operator=(const Document&) = delete;

    private:
        json_internal::NodePool::DocumentScope scope_;
    };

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

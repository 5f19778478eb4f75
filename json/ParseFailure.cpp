#include "json/ParseFailure.h"

#include "json/JsonText.h"

namespace nettoyer {

std::string describe(ParseFailureReason reason) {
    switch (reason) {
        case ParseFailureReason::None: return "no failure";
        case ParseFailureReason::UnexpectedEnd: return "unexpected end of text";
        case ParseFailureReason::UnexpectedCharacter: return "unexpected character";
        case ParseFailureReason::BadLiteral: return "not true, false or null";
        case ParseFailureReason::BadNumber: return "malformed number";
        case ParseFailureReason::NumberOutOfRange: return "number out of range";
        case ParseFailureReason::UnterminatedString: return "unterminated string";
        case ParseFailureReason::BadUnicodeEscape: return "\\u escape without hexadecimal digits";
        case ParseFailureReason::TooDeep: return "nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels";
        case ParseFailureReason::OutOfMemory: return "out of memory";
    }
    return "unknown failure";
}

std::string describe(const ParseFailure& failure) {
    return describe(failure.reason) + " at byte " + std::to_string(failure.offset);
}

}  // namespace nettoyer

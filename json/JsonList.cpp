#include "json/JsonList.h"

#include <cmath>
#include <limits>

#include "json/JsonErrors.h"
#include "json/JsonScalars.h"
#include "json/internal/Teardown.h"
#include "platform/TextConversion.h"

namespace nettoyer {
using json_internal::Teardown;

namespace {

constexpr std::int32_t kMinPosition = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMaxPosition = std::numeric_limits<std::int32_t>::max();

// Rounds to the nearest integer, a tie going to the even neighbour, whatever
// the floating-point environment's rounding mode.
double RoundHalfEven(double x) {
    // floor goes toward minus infinity, so the fraction is never negative and one rule serves both
    // signs: 2.5 gives 2, 3.5 gives 4, and -2.5 has lower -3, which is odd, so it gives -2.
    const double lower = std::floor(x);
    const double fraction = x - lower;
    if (fraction > 0.5) return lower + 1.0;
    if (fraction < 0.5) return lower;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// The position a numeric key names: booleans count true as -1 and false
// as 0. Raises RangeError outside the signed 32-bit range.
std::int32_t KeyPosition(const TaggedValue& key) {
    switch (key.kind()) {
        case TaggedValue::Kind::Boolean: return key.AsBoolean() ? -1 : 0;
        case TaggedValue::Kind::Integer: {
            const std::int64_t position = key.AsInteger();
            if (position < kMinPosition || position > kMaxPosition) throw RangeError();
            return static_cast<std::int32_t>(position);
        }
        // Any kind that is neither Boolean nor Integer is read as floating, so callers must pass
        // only keys that IsNumericKey accepts.
        default: {
            // Written so that NaN fails the test too.
            const double position = RoundHalfEven(key.AsFloating());
            // The test follows the rounding: 2147483647.4 becomes the highest position, while
            // 2147483647.5 rounds up to 2147483648 and raises.
            if (!(position >= kMinPosition && position <= kMaxPosition)) throw RangeError();
            return static_cast<std::int32_t>(position);
        }
    }
}

bool IsNumericKey(const TaggedValue& key) {
    const TaggedValue::Kind kind = key.kind();
    return kind == TaggedValue::Kind::Boolean || kind == TaggedValue::Kind::Integer ||
           kind == TaggedValue::Kind::Floating;
}

// The child a typed reader may read: none when there is none, else the
// child as T; raises InvalidCast when it is of another class.
template <class T>
const T* ReadableAs(const TsxJSONbase* child) {
    // An absent child is tested before the cast, because a failed cast also gives null and the two
    // cases must end differently: a default value or InvalidCast.
    if (child == nullptr) return nullptr;
    const T* typed = child->As<T>();
    if (typed == nullptr) throw InvalidCast();
    return typed;
}

// The low 32 bits, as a signed value, of the number truncated toward zero.
// An integral part beyond the signed 64-bit range (or not a number) has no
// such bits and yields 0.
std::int32_t LowWordOfTruncation(double value) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // The upper bound is exclusive because 2^63 itself does not fit in int64, and converting a
    // double that does not fit is undefined. NaN fails both comparisons and leaves here too.
    if (!(value >= -kLimit && value < kLimit)) return 0;
    const auto truncated = static_cast<std::int64_t>(value);
    // Going through uint32 keeps the value modulo 2^32: 4294967301.7 truncates to 4294967301 and
    // yields 5, and -1.5 truncates to -1 and stays -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(truncated));
}

}  // namespace

TsxJSONcustomlist::~TsxJSONcustomlist() { ReleaseChildren(); }

void TsxJSONcustomlist::ReleaseChildren() { Teardown::ReleaseChildren(*this); }

void TsxJSONcustomlist::ForEach(const TsxJSONFuncEnum& fnCallBack, void* pUserData) {
    if (!fnCallBack) return;
    bool Continue = true;
    // Children appended by the callback are not visited. If it deletes position 1 of a
    // four-element list, the last element moves into 1 and is passed over, since the visit goes on
    // at 2.
    const std::int32_t n = Count();
    std::u16string name;
    for (std::int32_t p = 0; p < n && Continue; ++p) {
        TsxJSONbase* element = EnumElement(p, name);
        if (element != nullptr) fnCallBack(name, element, pUserData, Continue);
    }
}

std::unique_ptr<TsxJSONbase> TsxJSONcustomlist::SetChild(std::int32_t idx, std::unique_ptr<TsxJSONbase> AValue) {
    if (idx < 0 || idx >= Count()) return AValue;
    // The assignment destroys the node that was here. Storing none leaves an empty position, so
    // Count does not change.
    fList[static_cast<std::size_t>(idx)] = std::move(AValue);
    return nullptr;
}

TsxJSONbase* TsxJSONcustomlist::GetField(const TaggedValue& AName) {
    return IsNumericKey(AName) ? GetChild(KeyPosition(AName)) : this;
}

TsxJSONbase* TsxJSONcustomlist::EnumElement(std::int32_t position, std::u16string& name) const {
    const std::string digits = std::to_string(position);
    // Decimal digits have the same codes in char and char16_t, so widening them one by one is
    // exact.
    name.assign(digits.begin(), digits.end());
    return GetChild(position);
}

std::int32_t TsxJSONcustomlist::AddChild(std::unique_ptr<TsxJSONbase> obj) {
    // Refusing none here means that an empty position can arise only by storing none over an
    // existing one.
    if (obj == nullptr) return -1;
    fList.push_back(std::move(obj));
    return Count() - 1;
}

void TsxJSONcustomlist::DeleteChild(std::int32_t idx) {
    if (idx < 0 || idx >= Count()) return;
    auto hole = fList.begin() + idx;
    hole->reset();
    // Filling the hole from the end avoids shifting but changes the order: deleting position 1 of
    // a, b, c, d leaves a, d, c. Positions noted earlier may therefore name another child or none.
    if (hole + 1 != fList.end()) *hole = std::move(fList.back());
    fList.pop_back();
}

void TsxJSONlist::DeleteMarked(const std::vector<bool>& gone) {
    std::size_t kept = 0;
    for (std::size_t p = 0; p < fList.size(); ++p) {
        if (p < gone.size() && gone[p]) {
            fList[p].reset();
        } else {
            if (kept != p) fList[kept] = std::move(fList[p]);
            ++kept;
        }
    }
    fList.resize(kept);
}

std::int32_t TsxJSONcustomlist::IndexOfChild(const TsxJSONbase* obj) const {
    // Nodes are compared by address, not by content, so passing null finds the first empty
    // position.
    for (std::size_t p = 0; p < fList.size(); ++p) {
        if (fList[p].get() == obj) return static_cast<std::int32_t>(p);
    }
    return -1;
}

TsxJSONbase* TsxJSONcustomlist::ReaderChild(std::int32_t idx) { return GetChild(idx); }

std::int32_t TsxJSONcustomlist::getInt(std::int32_t idx) {
    const auto* number = ReadableAs<TsxJSONnumber>(ReaderChild(idx));
    // Narrowing to double comes before truncation, so an extended value just under 1 that rounds
    // to 1.0 reads as 1, not 0.
    return number != nullptr ? LowWordOfTruncation(static_cast<double>(number->AsExtended())) : 0;
}

std::string TsxJSONcustomlist::getString(std::int32_t idx) {
    const auto* text = ReadableAs<TsxJSONstring>(ReaderChild(idx));
    return text != nullptr ? utf16_to_ansi(text->AsText()) : std::string();
}

std::u16string TsxJSONcustomlist::getWideString(std::int32_t idx) {
    const auto* text = ReadableAs<TsxJSONstring>(ReaderChild(idx));
    return text != nullptr ? text->AsText() : std::u16string();
}

double TsxJSONcustomlist::getDouble(std::int32_t idx) {
    const auto* number = ReadableAs<TsxJSONnumber>(ReaderChild(idx));
    return number != nullptr ? static_cast<double>(number->AsExtended()) : 0.0;
}

bool TsxJSONcustomlist::getBoolean(std::int32_t idx) {
    const auto* boolean = ReadableAs<TsxJSONboolean>(ReaderChild(idx));
    return boolean != nullptr && boolean->AsBoolean();
}

std::unique_ptr<TsxJSONlist> TsxJSONlist::Generate() { return std::make_unique<TsxJSONlist>(); }

std::int32_t TsxJSONlist::Add(std::unique_ptr<TsxJSONbase> obj) { return AddChild(std::move(obj)); }

// String literals do not land here: the header's pointer overloads match them first, where
// otherwise the built-in pointer-to-bool conversion would win over building a std::string.
std::int32_t TsxJSONlist::Add(bool aboolean) { return AddChild(TsxJSONboolean::Generate(aboolean)); }

std::int32_t TsxJSONlist::Add(double nmb) { return AddChild(TsxJSONnumber::Generate(nmb)); }

std::int32_t TsxJSONlist::Add(const std::string& s) { return AddChild(TsxJSONstring::Generate(ansi_to_utf16(s))); }

std::int32_t TsxJSONlist::Add(const std::u16string& ws) { return AddChild(TsxJSONstring::Generate(ws)); }

std::int32_t TsxJSONlist::Add(std::int32_t inmb) { return AddChild(TsxJSONnumber::Generate(inmb)); }

}  // namespace nettoyer

#include "json/JsonObject.h"

#include "json/JsonScalars.h"
#include "json/internal/DocumentRelease.h"
#include "json/internal/NameTable.h"
#include "platform/TextConversion.h"

namespace nettoyer {
using json_internal::DocumentRelease;

std::unique_ptr<TsxJSONobjectmethod> TsxJSONobjectmethod::Generate(std::u16string aname,
                                                                   std::unique_ptr<TsxJSONbase> aobj) {
    auto member = std::make_unique<TsxJSONobjectmethod>();
    member->SetName(std::move(aname));
    member->FValue = std::move(aobj);
    return member;
}

const std::u16string& TsxJSONobjectmethod::Name() const {
    // Name returns a reference, so an unnamed record needs an empty string that outlives the call.
    static const std::u16string no_name;
    if (FSharedName != nullptr) return FSharedName->text;
    return FName != nullptr ? *FName : no_name;
}

void TsxJSONobjectmethod::SetName(std::u16string aname) {
    if (FOwner != nullptr) FOwner->SettleIndex();
    DocumentRelease::note_change(FValue.get());
    FName = aname.empty() ? nullptr : std::make_unique<std::u16string>(std::move(aname));
    FSharedName = nullptr;
}

std::unique_ptr<TsxJSONbase> TsxJSONobjectmethod::ReplaceValue(std::unique_ptr<TsxJSONbase> AValue) {
    DocumentRelease::note_change(FValue.get());
    FValue.swap(AValue);
    return AValue;
}

// The two flags give three states: no index (both false), index wanted but not built (both true),
// and index live (only FUseHash true). SettleIndex makes the one transition, from the second to
// the third.
TsxJSONobject::TsxJSONobject(bool bUseHash) : FUseHash(bUseHash), FIndexPending(bUseHash) {}

const TsxBalTree& TsxJSONobject::HashTable() const {
    SettleIndex();
    if (ht == nullptr) ht = std::make_unique<TsxBalTree>();  // an object without an index shows an empty one
    return *ht;
}

void TsxJSONobject::SettleIndex() const {
    if (!FIndexPending) return;
    ht = std::make_unique<TsxBalTree>();
    // Ascending positions repeat the order of appending, so the earliest member of a repeated name
    // keeps its entry.
    for (std::int32_t p = 0; p < Count(); ++p) ht->Insert(Member(p)->Name(), p);
    // Cleared only after the last insertion; if one throws, the object stays pending and the next
    // call starts again with a fresh tree.
    FIndexPending = false;
}

std::unique_ptr<TsxJSONobject> TsxJSONobject::Generate(bool AUseHash) {
    return std::make_unique<TsxJSONobject>(AUseHash);
}

// The members go before the index, and without touching it.
TsxJSONobject::~TsxJSONobject() { ReleaseChildren(); }

std::int32_t TsxJSONobject::Add(const std::u16string& aname, std::unique_ptr<TsxJSONbase> aobj) {
    // Checked before the record is made, because AddChild would see a record that is not null and
    // append a member without a value.
    if (aobj == nullptr) return -1;
    return AppendMember(TsxJSONobjectmethod::Generate(aname, std::move(aobj)));
}

std::int32_t TsxJSONobject::Add(const std::u16string& aname, bool aboolean) {
    return Add(aname, TsxJSONboolean::Generate(aboolean));
}

std::int32_t TsxJSONobject::Add(const std::u16string& aname, double nmb) {
    return Add(aname, TsxJSONnumber::Generate(nmb));
}

std::int32_t TsxJSONobject::Add(const std::u16string& aname, const std::string& s) {
    return Add(aname, TsxJSONstring::Generate(ansi_to_utf16(s)));
}

std::int32_t TsxJSONobject::Add(const std::u16string& aname, const std::u16string& ws) {
    return Add(aname, TsxJSONstring::Generate(ws));
}

std::int32_t TsxJSONobject::Add(const std::u16string& aname, std::int32_t inmb) {
    return Add(aname, TsxJSONnumber::Generate(inmb));
}

std::int32_t TsxJSONobject::AppendMember(std::unique_ptr<TsxJSONobjectmethod> member) {
    // The raw pointer is taken first because the move into AddChild empties member, while the
    // record itself stays at the same address.
    TsxJSONobjectmethod* appended = member.get();
    const std::int32_t p = AddChild(std::move(member));
    if (p < 0) return p;
    appended->FOwner = this;
    // While the index is pending nothing is inserted, since SettleIndex will read this member
    // along with the others.
    if (FUseHash && !FIndexPending) ht->Insert(appended->Name(), p);
    return p;
}

// With the index, a position it still holds for a name may lie past the
// end (after members were removed whose names it did not know), so every
// answer is checked through Member.
TsxJSONbase* TsxJSONobject::OldGetField(const std::u16string& nm) const {
    // A missing name gives -1, which Member turns into none, so no separate test is needed.
    const TsxJSONobjectmethod* member = Member(IndexOfName(nm));
    return member != nullptr ? member->ObjValue() : nullptr;
}

std::unique_ptr<TsxJSONbase> TsxJSONobject::OldSetField(const std::u16string& nm, std::unique_ptr<TsxJSONbase> AValue) {
    TsxJSONobjectmethod* member = Member(IndexOfName(nm));
    return member != nullptr ? member->ReplaceValue(std::move(AValue)) : std::move(AValue);
}

void TsxJSONobject::Delete(std::int32_t idx) {
    const TsxJSONobjectmethod* member = Member(idx);
    if (member == nullptr) return;
    if (FUseHash) {
        SettleIndex();
        // The name is a reference into the record, so the index must use it before erase destroys
        // the record.
        ht->Delete(member->Name());
    }
    // Erasing keeps the order, unlike the inherited DeleteChild: removing position 1 of four moves
    // 2 and 3 down to 1 and 2.
    fList.erase(fList.begin() + idx);
}

std::int32_t TsxJSONobject::IndexOfName(const std::u16string& aname) const {
    // At 32 members a lookup still scans; at 33 the first lookup builds the index. Once live it
    // answers for this object at any size.
    if (FUseHash && FIndexPending && Count() > kScanLimit) SettleIndex();
    if (FUseHash && !FIndexPending) return ht->IndexOf(aname);
    for (std::int32_t p = 0; p < Count(); ++p) {
        if (Member(p)->Name() == aname) return p;
    }
    return -1;
}

std::int32_t TsxJSONobject::IndexOfObject(const TsxJSONbase* aobj) const {
    for (std::int32_t p = 0; p < Count(); ++p) {
        // The value is compared, not the member record, so a record's own address is not found,
        // and null finds the first member without a value.
        if (Member(p)->ObjValue() == aobj) return p;
    }
    return -1;
}

// The name is resolved twice: IndexOfName gives a position, and the reader by position goes back
// through that member's name to the value. A missing name passes -1 along, which yields the
// default.
double TsxJSONobject::getDouble(const std::u16string& nm) { return getDouble(IndexOfName(nm)); }

std::int32_t TsxJSONobject::getInt(const std::u16string& nm) { return getInt(IndexOfName(nm)); }

std::u16string TsxJSONobject::getString(const std::u16string& nm) { return ansi_to_utf16(getString(IndexOfName(nm))); }

std::u16string TsxJSONobject::getWideString(const std::u16string& nm) { return getWideString(IndexOfName(nm)); }

bool TsxJSONobject::getBoolean(const std::u16string& nm) { return getBoolean(IndexOfName(nm)); }

std::unique_ptr<TsxJSONbase> TsxJSONobject::SetChild(std::int32_t idx, std::unique_ptr<TsxJSONbase> AValue) {
    auto* member = AValue == nullptr ? nullptr : AValue->As<TsxJSONobjectmethod>();
    // Both refusals come before the owner is set, so a record handed back to the caller does not
    // point to an object that never took it.
    if (member == nullptr || Member(idx) == nullptr) return AValue;
    // The index has to be built while the outgoing record is still in place, or its name would be
    // missing from it.
    SettleIndex();
    member->FOwner = this;
    return TsxJSONcustomlist::SetChild(idx, std::move(AValue));
}

TsxJSONbase* TsxJSONobject::GetField(const TaggedValue& AName) {
    // A text key yields the member's value, whereas a numeric key yields the member record, whose
    // value is read through ObjValue.
    if (AName.kind() == TaggedValue::Kind::Text) return OldGetField(AName.AsText());
    return TsxJSONcustomlist::GetField(AName);
}

TsxJSONbase* TsxJSONobject::EnumElement(std::int32_t position, std::u16string& name) const {
    // For an object built with a = 1 and then a = 2, a visit reports the name a twice, both times
    // with the node holding 1. A member with an empty name yields no element, so ForEach skips it.
    name = GetNameOf(position);
    return GetFieldByIndex(position);
}

TsxJSONbase* TsxJSONobject::ReaderChild(std::int32_t idx) { return GetFieldByIndex(idx); }

TsxJSONbase* TsxJSONobject::GetFieldByIndex(std::int32_t idx) const {
    const TsxJSONobjectmethod* member = Member(idx);
    if (member == nullptr || member->Name().empty()) return nullptr;
    return OldGetField(member->Name());
}

std::unique_ptr<TsxJSONbase> TsxJSONobject::SetFieldByIndex(std::int32_t idx, std::unique_ptr<TsxJSONbase> AValue) {
    const TsxJSONobjectmethod* member = Member(idx);
    if (member == nullptr || member->Name().empty()) return AValue;
    // With repeated names the value goes into the member that IndexOfName finds, which may stand
    // at another position than idx.
    return OldSetField(member->Name(), std::move(AValue));
}

std::u16string TsxJSONobject::GetNameOf(std::int32_t idx) const {
    const TsxJSONobjectmethod* member = Member(idx);
    return member != nullptr ? member->Name() : std::u16string();
}

}  // namespace nettoyer

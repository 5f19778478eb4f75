// JSON objects: an ordered sequence of members, each a name/value record,
// with an optional index of member names that answers lookups without a
// scan. Members keep the order in which they were added.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "json/BalTree.h"
#include "json/JsonList.h"

namespace nettoyer {

class TsxJSONobject;
namespace json_internal {
struct SharedName;
struct StringForms;
}  // namespace json_internal

// One member of an object: a name and the value node it owns (maybe none).
class TsxJSONobjectmethod final : public TsxJSONbase {
public:
    TsxJSONobjectmethod() = default;  // no value, empty name
    // A new record named aname that takes over aobj; owned by the caller.
    static std::unique_ptr<TsxJSONobjectmethod> Generate(std::u16string aname, std::unique_ptr<TsxJSONbase> aobj);

    TsxJSONbase* ObjValue() const { return FValue.get(); }
    const std::u16string& Name() const;
    // Replaces the name and nothing else: an owning object's index is not
    // told, and goes on answering the old name.
    void SetName(std::u16string aname);
    // Puts AValue in the record and hands the value it held to the caller.
    std::unique_ptr<TsxJSONbase> ReplaceValue(std::unique_ptr<TsxJSONbase> AValue);

private:
    std::unique_ptr<TsxJSONbase> FValue;
    // The name given to the record, none for an empty one.
    std::unique_ptr<std::u16string> FName;
    // A record read from the text names itself through its pool's table of
    // names (json/internal/NameTable.h), which outlives it, and has no FName
    // until it is renamed.
    const json_internal::SharedName* FSharedName = nullptr;
    // The object holding the record, so that a rename can first settle the
    // object's index (see TsxJSONobject::FIndexPending); none while the
    // record is the caller's.
    TsxJSONobject* FOwner = nullptr;

    friend class TsxJSONobject;
    friend class JsonTreeBuilder;
    friend struct json_internal::StringForms;
};

class TsxJSONobject final : public TsxJSONcustomlist {
public:
    static constexpr TsxJSONtypes ClassType = jsObject;
    static constexpr std::string_view ClassTypeName = "jsObject";

    // bUseHash fixes for the object's life whether its name index is kept.
    explicit TsxJSONobject(bool bUseHash);
    static std::unique_ptr<TsxJSONobject> Generate(bool AUseHash);
    // Members are destroyed from the last to the first, without touching
    // the index; then the index goes.
    ~TsxJSONobject() override;

    TsxJSONtypes SelfType() const override { return ClassType; }
    std::string_view SelfTypeName() const override { return ClassTypeName; }

    bool UseHash() const { return FUseHash; }
    const TsxBalTree& HashTable() const;

    // Appends a member named aname holding aobj and yields its position;
    // none yields -1 and changes nothing. A name already present is
    // accepted; the index keeps the earlier member's position.
    std::int32_t Add(const std::u16string& aname, std::unique_ptr<TsxJSONbase> aobj);
    std::int32_t Add(const std::u16string& aname, bool aboolean);
    std::int32_t Add(const std::u16string& aname, double nmb);
    std::int32_t Add(const std::u16string& aname, const std::string& s);  // 8-bit ANSI text
    std::int32_t Add(const std::u16string& aname, const char* s) { return Add(aname, std::string(s)); }
    std::int32_t Add(const std::u16string& aname, const std::u16string& ws);
    std::int32_t Add(const std::u16string& aname, const char16_t* ws) { return Add(aname, std::u16string(ws)); }
    std::int32_t Add(const std::u16string& aname, std::int32_t inmb);

    // The value of the member IndexOfName finds, or none.
    TsxJSONbase* OldGetField(const std::u16string& nm) const;
    // Puts AValue into the member IndexOfName finds and gives back the
    // value it held (the object no longer owns it). When there is no such
    // member nothing changes and AValue itself is given back.
    std::unique_ptr<TsxJSONbase> OldSetField(const std::u16string& nm, std::unique_ptr<TsxJSONbase> AValue);

    // Removes the member at idx with its value; the members after it move
    // down one place and keep their order, and the index renumbers. Out of
    // range does nothing.
    void Delete(std::int32_t idx);

    // Position of the member named aname (exact, case-sensitive), or -1.
    // With the index on it answers from the index (the earliest-added
    // member of a repeated name); without, the lowest position.
    std::int32_t IndexOfName(const std::u16string& aname) const;
    // Position of the first member whose value is aobj itself, or -1.
    std::int32_t IndexOfObject(const TsxJSONbase* aobj) const;

    // Typed readers by name: IndexOfName, then the reader by position; a
    // missing name yields the default. getString gives the 8-bit text of
    // the reader by position converted back from the ANSI code page, so
    // characters that code page lacks do not come back (getWideString is
    // exact).
    using TsxJSONcustomlist::getBoolean;
    using TsxJSONcustomlist::getDouble;
    using TsxJSONcustomlist::getInt;
    using TsxJSONcustomlist::getString;
    using TsxJSONcustomlist::getWideString;
    double getDouble(const std::u16string& nm);
    std::int32_t getInt(const std::u16string& nm);
    std::u16string getString(const std::u16string& nm);
    std::u16string getWideString(const std::u16string& nm);
    bool getBoolean(const std::u16string& nm);

    // The properties by position. A position resolves through its member's
    // name: an empty name yields none, and with repeated names every
    // position yields the value IndexOfName finds.
    TsxJSONbase* FieldByIndex(std::int32_t idx) const { return GetFieldByIndex(idx); }
    std::unique_ptr<TsxJSONbase> SetFieldByIndexAt(std::int32_t idx, std::unique_ptr<TsxJSONbase> AValue) {
        return SetFieldByIndex(idx, std::move(AValue));
    }
    // Name of the member at idx; empty when out of range.
    std::u16string NameOf(std::int32_t idx) const { return GetNameOf(idx); }
    // The member record at idx, or none. Every position holds a member
    // record: Add and AppendMember append only records, and SetChild
    // refuses anything else.
    TsxJSONobjectmethod* Member(std::int32_t idx) const { return static_cast<TsxJSONobjectmethod*>(GetChild(idx)); }

protected:
    // Only member records are taken; any other node (or none) is given
    // back, so every position keeps holding a member record. The index is
    // not told of the new member's name.
    std::unique_ptr<TsxJSONbase> SetChild(std::int32_t idx, std::unique_ptr<TsxJSONbase> AValue) override;
    // A text key yields OldGetField of it; other keys as for any container
    // (a numeric key yields the member record at that position).
    TsxJSONbase* GetField(const TaggedValue& AName) override;
    // The member's name and GetFieldByIndex of the position.
    TsxJSONbase* EnumElement(std::int32_t position, std::u16string& name) const override;
    TsxJSONbase* ReaderChild(std::int32_t idx) override;

    // The value OldGetField finds for the name of the member at idx; none
    // out of range or for an empty name.
    TsxJSONbase* GetFieldByIndex(std::int32_t idx) const;
    // OldSetField with the name of the member at idx, giving back what it
    // gives back; out of range or for an empty name nothing changes and
    // AValue is given back.
    std::unique_ptr<TsxJSONbase> SetFieldByIndex(std::int32_t idx, std::unique_ptr<TsxJSONbase> AValue);
    std::u16string GetNameOf(std::int32_t idx) const;

private:
    // Appends a finished member record, registering its name in the index
    // as Add does.
    std::int32_t AppendMember(std::unique_ptr<TsxJSONobjectmethod> member);

    // Builds the index from the members as they stand, which gives exactly
    // the index that registering every member when it was appended would
    // have given, as long as no member was removed, replaced or renamed
    // since; every such change calls this first.
    void SettleIndex() const;

    // The index, made when it is first built (or shown): most objects never
    // need one. It outlives the members: ~TsxJSONobject releases them first.
    mutable std::unique_ptr<TsxBalTree> ht;
    bool FUseHash;
    // With UseHash on, the index is built only when something needs it: a
    // lookup in an object of more than kScanLimit members, a removal, a
    // replacement or a rename. Until then a lookup scans the members, which
    // answers what the index would (the earliest-added member of the name).
    // Most objects of a parsed document are never searched.
    mutable bool FIndexPending;
    static constexpr std::int32_t kScanLimit = 32;

    friend class JsonTreeBuilder;
    friend class TsxJSONobjectmethod;
};

}  // namespace nettoyer

// Containers: the common child storage of lists and objects, and the JSON
// array. A container owns its children: it destroys a child when the child
// is removed, when another node is stored over it, and when the container
// itself is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "json/JsonBase.h"

namespace nettoyer {

namespace json_internal {
class Teardown;
}  // namespace json_internal

// The callback of ForEach: the element's enumeration name (a list's
// position in decimal, an object's member name), the element (still owned
// by its container), the caller's data, and the continue flag, true when
// the visit starts; the callback clears it to stop the visit.
using TsxJSONFuncEnum =
    std::function<void(const std::u16string& ElName, TsxJSONbase* Elem, void* data, bool& Continue)>;

class TsxJSONcustomlist : public TsxJSONbase {
public:
    // Children are destroyed from the last position to the first.
    ~TsxJSONcustomlist() override;

    // Visits the elements in position order: Count is read once, positions
    // holding nothing (or past a shrunken end) are skipped, and the visit
    // stops after the call that clears Continue. An empty callback does
    // nothing.
    void ForEach(const TsxJSONFuncEnum& fnCallBack, void* pUserData);

    // Makes room for `count` children in all, so that appending up to that
    // many allocates nothing more; the children stay as they are.
    void Reserve(std::int32_t count) {
        if (count > 0) fList.reserve(static_cast<std::size_t>(count));
    }

protected:
    TsxJSONbase* GetChild(std::int32_t idx) const override {
        return idx >= 0 && static_cast<std::size_t>(idx) < fList.size() ? fList[static_cast<std::size_t>(idx)].get()
                                                                        : nullptr;
    }
    // Out of range: nothing changes and AValue is given back. Otherwise the
    // node there is destroyed and AValue (possibly none) takes its place.
    std::unique_ptr<TsxJSONbase> SetChild(std::int32_t idx, std::unique_ptr<TsxJSONbase> AValue) override;

public:
    std::int32_t Count() const override { return static_cast<std::int32_t>(fList.size()); }

protected:
    // A numeric key (integer, floating rounded half to even, boolean: true
    // is -1, false 0) is a position: the result is GetChild of it. Raises
    // RangeError for a key outside the signed 32-bit range. Any other key
    // yields the container itself.
    TsxJSONbase* GetField(const TaggedValue& AName) override;

    // The element at a position and its enumeration name; for a list the
    // position in decimal digits.
    virtual TsxJSONbase* EnumElement(std::int32_t position, std::u16string& name) const;
    // Appends obj and yields its position; none yields -1 and changes
    // nothing.
    virtual std::int32_t AddChild(std::unique_ptr<TsxJSONbase> obj);
    // Destroys the child at idx; the last child moves into its position
    // (unless idx is the last) and the last position goes. Out of range
    // does nothing.
    virtual void DeleteChild(std::int32_t idx);
    // The lowest position holding obj itself, or -1.
    virtual std::int32_t IndexOfChild(const TsxJSONbase* obj) const;

public:
    // Typed readers by position: the child's value converted, the default
    // (0, empty text, 0.0, false) when there is no child there, and
    // InvalidCast when the child is of another class.
    // getInt: the double truncated toward zero to 64 bits, low 32 bits kept
    // as a signed value; 0 when the integral part lies beyond the signed
    // 64-bit range or the number is not one.
    virtual std::int32_t getInt(std::int32_t idx);
    // getString: the text in the 8-bit ANSI code page.
    virtual std::string getString(std::int32_t idx);
    virtual std::u16string getWideString(std::int32_t idx);
    virtual double getDouble(std::int32_t idx);
    virtual bool getBoolean(std::int32_t idx);

protected:
    TsxJSONcustomlist() = default;

    // The child a typed reader examines; positions of a list resolve
    // through GetChild, an object's through its member names.
    virtual TsxJSONbase* ReaderChild(std::int32_t idx);

    // The teardown of every container: destroys the children from the last
    // position to the first, moving none, and leaves the storage empty.
    // Their own descendants go after them, through a worklist, so the stack
    // a teardown needs does not grow with the depth of the tree.
    void ReleaseChildren();

    std::vector<std::unique_ptr<TsxJSONbase>> fList;

private:
    friend class TsxJSON;
    friend class json_internal::Teardown;
};

// A JSON array.
class TsxJSONlist final : public TsxJSONcustomlist {
public:
    static constexpr TsxJSONtypes ClassType = jsList;
    static constexpr std::string_view ClassTypeName = "jsList";

    TsxJSONlist() = default;
    static std::unique_ptr<TsxJSONlist> Generate();

    TsxJSONtypes SelfType() const override { return ClassType; }
    std::string_view SelfTypeName() const override { return ClassTypeName; }

    // Appenders: each yields the new position; Add of none yields -1.
    std::int32_t Add(std::unique_ptr<TsxJSONbase> obj);
    std::int32_t Add(bool aboolean);
    std::int32_t Add(double nmb);
    std::int32_t Add(const std::string& s);  // 8-bit ANSI text
    std::int32_t Add(const char* s) { return Add(std::string(s)); }
    std::int32_t Add(const std::u16string& ws);
    std::int32_t Add(const char16_t* ws) { return Add(std::u16string(ws)); }
    std::int32_t Add(std::int32_t inmb);

    // Removes the element at idx as DeleteChild does: the last element
    // moves into the hole.
    void Delete(std::int32_t idx) { DeleteChild(idx); }
    // Removes the elements whose flag in `gone` is set (a flag for each
    // position from the first; positions past its end stay), the others
    // keeping their order.
    void DeleteMarked(const std::vector<bool>& gone);
    std::int32_t IndexOf(const TsxJSONbase* obj) const { return IndexOfChild(obj); }
};

}  // namespace nettoyer

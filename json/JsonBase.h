// The root of the JSON value tree: the kinds of node and the operations
// every node answers. A container owns its children; destroying a root
// destroys the whole tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "json/TaggedValue.h"

namespace nettoyer {

enum TsxJSONtypes : std::uint8_t {
    jsBase = 0,
    jsNumber = 1,
    jsString = 2,
    jsBoolean = 3,
    jsNull = 4,
    jsList = 5,
    jsObject = 6,
};

class TsxJSON;

class TsxJSONbase {
public:
    // The kind and its name as the class itself answers them, asked without
    // an instance: TsxJSONlist::ClassType. A node answers for its actual
    // class through SelfType() and SelfTypeName().
    static constexpr TsxJSONtypes ClassType = jsBase;
    static constexpr std::string_view ClassTypeName = "jsBase";

    TsxJSONbase() = default;
    TsxJSONbase(const TsxJSONbase&) = delete;
    TsxJSONbase& operator=(const TsxJSONbase&) = delete;
    virtual ~TsxJSONbase() = default;

    // Nodes live in pools of slots rather than one heap block each; a node
    // is still freed on its own, by delete, wherever it ended up.
    static void* operator new(std::size_t size);
    static void operator delete(void* node, std::size_t size) noexcept;

    // The virtual operations, in their fixed slot order.

    // The node's value. Base answer: null.
    virtual TaggedValue GetValue() const;
    // Stores a value. Base: does nothing.
    virtual void SetValue(const TaggedValue& AValue);

protected:
    // The node at position idx, or none. Base answer: none.
    virtual TsxJSONbase* GetChild(std::int32_t idx) const;
    // Stores AValue (a node or none) at position idx. Returns the node when
    // it was not taken (the position does not exist, or the container
    // refuses it), so that it stays with the caller; none otherwise. Base:
    // takes nothing.
    virtual std::unique_ptr<TsxJSONbase> SetChild(std::int32_t idx, std::unique_ptr<TsxJSONbase> AValue);

public:
    // Number of positions. Base answer: 0.
    virtual std::int32_t Count() const;

protected:
    // Keyed lookup. Base answer: the node itself, whatever the key.
    virtual TsxJSONbase* GetField(const TaggedValue& AName);

public:
    virtual TsxJSONtypes SelfType() const { return ClassType; }
    virtual std::string_view SelfTypeName() const { return ClassTypeName; }

    // The properties.
    TaggedValue Value() const { return GetValue(); }
    TsxJSONbase* Child(std::int32_t idx) const { return GetChild(idx); }
    std::unique_ptr<TsxJSONbase> SetChildAt(std::int32_t idx, std::unique_ptr<TsxJSONbase> AValue) {
        return SetChild(idx, std::move(AValue));
    }
    TsxJSONbase* Field(const TaggedValue& AName) { return GetField(AName); }

    // Downcast by kind: the node as T when it is a T, else none.
    template <class T>
    T* As() { return dynamic_cast<T*>(this); }
    template <class T>
    const T* As() const { return dynamic_cast<const T*>(this); }
};

}  // namespace nettoyer

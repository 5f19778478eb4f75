// A session-shaped document for the JSON library's storage tests, and the
// places in it they reach for.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "json/uSxJSON.h"

namespace nettoyer::test_support {

// Tabs of every kind of value (texts long enough to leave a string's own
// storage, an escape, an empty object inside a list), enough of them to
// fill many of a pool's blocks; the first window also holds more than the
// 32 members an object is searched by scanning, so that a lookup builds
// its index, ending with "m39": 39.
inline std::string sample_document(int tabs) {
    std::string text = R"({"windows":[{"tabs":[)";
    for (int i = 0; i < tabs; ++i) {
        if (i != 0) text += ',';
        text += R"({"url":"https://example.org/a/rather/long/path/)" + std::to_string(i) + R"(","index":)" +
                std::to_string(i) + R"(,"pinned":true,"image":null,"entries":[1.5,"x\u00e9",false,{"deep":[]}]})";
    }
    text += "]";
    for (int i = 0; i < 40; ++i) text += ",\"m" + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}],\"version\":[\"x\",1]}";
}

// ParseText's tree of `text`, which must parse.
inline std::unique_ptr<TsxJSONbase> parse(const std::string& text) {
    std::unique_ptr<TsxJSONbase> root = TsxJSON::ParseText(text);
    EXPECT_NE(root, nullptr);
    return root;
}

inline TsxJSONobject& first_window(TsxJSONbase& root) {
    return *root.As<TsxJSONobject>()->OldGetField(u"windows")->As<TsxJSONlist>()->Child(0)->As<TsxJSONobject>();
}

inline TsxJSONobject& first_tab(TsxJSONbase& root) {
    return *first_window(root).OldGetField(u"tabs")->As<TsxJSONlist>()->Child(0)->As<TsxJSONobject>();
}

}  // namespace nettoyer::test_support

// Every input of the public JSON parsing test suite, run through the
// parser. Files named y_ are valid JSON and must parse. Of the others (n_
// invalid, i_ left to the parser), those the lenient grammar accepts are
// listed below with the departure that lets them in; every other one must
// give no tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "json/uSxJSON.h"
#include "tests/support/TestFiles.h"

namespace nettoyer {
namespace {

// Only the keys decide anything; the reasons are for the reader and are not compared with what the
// parser did. A change to the grammar shows up here: accepting more inputs needs new entries,
// accepting fewer needs entries removed. The order of entries has no effect, and a repeated name
// would keep just one of its reasons without any complaint.
const std::map<std::string, const char*> kAcceptedBeyondJson = {
    {"n_array_1_true_without_comma.json", "commas are optional"},
    {"n_array_inner_array_no_comma.json", "commas are optional"},
    {"n_number_expression.json", "commas are optional, and +2 is a number"},
    {"n_number_1_000.json", "commas are optional, and 000.0 is a number"},
    {"n_array_extra_comma.json", "one trailing comma"},
    {"n_array_number_and_comma.json", "one trailing comma"},
    {"n_object_trailing_comma.json", "one trailing comma"},
    {"n_object_lone_continuation_byte_in_key_and_trailing_comma.json", "one trailing comma; U+FFFD"},
    {"n_array_comma_after_close.json", "text after the root"},
    {"n_array_extra_close.json", "text after the root"},
    {"n_multidigit_number_then_00.json", "text after the root"},
    {"n_object_trailing_comment.json", "text after the root"},
    {"n_object_trailing_comment_open.json", "text after the root"},
    {"n_object_trailing_comment_slash_open.json", "text after the root"},
    {"n_object_trailing_comment_slash_open_incomplete.json", "text after the root"},
    {"n_object_with_trailing_garbage.json", "text after the root"},
    {"n_string_with_trailing_garbage.json", "text after the root"},
    {"n_structure_array_trailing_garbage.json", "text after the root"},
    {"n_structure_array_with_extra_array_close.json", "text after the root"},
    {"n_structure_close_unopened_array.json", "text after the root"},
    {"n_structure_double_array.json", "text after the root"},
    {"n_structure_number_with_trailing_garbage.json", "text after the root"},
    {"n_structure_object_followed_by_closing_object.json", "text after the root"},
    {"n_structure_object_with_trailing_garbage.json", "text after the root"},
    {"n_structure_trailing_#.json", "text after the root"},
    {"n_number_+1.json", "plus sign"},
    {"n_number_-01.json", "leading zeros"},
    {"n_number_neg_int_starting_with_zero.json", "leading zeros"},
    {"n_number_with_leading_zero.json", "leading zeros"},
    {"n_structure_null-byte-outside-string.json", "control bytes are white space"},
    {"n_structure_whitespace_formfeed.json", "control bytes are white space"},
    {"i_string_utf16BE_no_BOM.json", "NUL is white space; the rest is a string"},
    {"i_string_utf16LE_no_BOM.json", "NUL is white space; the rest is a string"},
    {"n_string_backslash_00.json", "unknown escapes are dropped"},
    {"n_string_escape_x.json", "unknown escapes are dropped"},
    {"n_string_escaped_ctrl_char_tab.json", "unknown escapes are dropped"},
    {"n_string_escaped_emoji.json", "unknown escapes are dropped; U+FFFD"},
    {"n_string_invalid_backslash_esc.json", "unknown escapes are dropped"},
    {"n_string_invalid_utf8_after_escape.json", "unknown escapes are dropped; U+FFFD"},
    {"n_string_unicode_CapitalU.json", "unknown escapes are dropped"},
    {"n_string_incomplete_surrogate_escape_invalid.json", "unknown escapes are dropped; U+FFFD"},
    {"n_string_1_surrogate_then_escape_u1.json", "\\u with fewer digits at the end"},
    {"n_string_incomplete_escaped_character.json", "\\u with fewer digits at the end"},
    {"n_string_incomplete_surrogate.json", "\\u with fewer digits at the end"},
    {"n_string_unescaped_ctrl_char.json", "raw control bytes"},
    {"n_string_unescaped_newline.json", "raw control bytes"},
    {"n_string_unescaped_tab.json", "raw control bytes"},
    {"i_number_double_huge_neg_exp.json", "underflow gives zero"},
    {"i_number_real_underflow.json", "underflow gives zero"},
    {"i_number_too_big_neg_int.json", "within the extended range"},
    {"i_number_too_big_pos_int.json", "within the extended range"},
    {"i_number_very_big_negative_int.json", "within the extended range"},
    {"i_object_key_lone_2nd_surrogate.json", "U+FFFD"},
    {"i_string_1st_surrogate_but_2nd_missing.json", "U+FFFD"},
    {"i_string_1st_valid_surrogate_2nd_invalid.json", "U+FFFD"},
    {"i_string_UTF-8_invalid_sequence.json", "U+FFFD"},
    {"i_string_UTF8_surrogate_U+D800.json", "U+FFFD"},
    {"i_string_incomplete_surrogate_and_escape_valid.json", "U+FFFD"},
    {"i_string_incomplete_surrogate_pair.json", "U+FFFD"},
    {"i_string_incomplete_surrogates_escape_valid.json", "U+FFFD"},
    {"i_string_invalid_lonely_surrogate.json", "U+FFFD"},
    {"i_string_invalid_surrogate.json", "U+FFFD"},
    {"i_string_invalid_utf-8.json", "U+FFFD"},
    {"i_string_inverted_surrogates_U+1D11E.json", "U+FFFD"},
    {"i_string_iso_latin_1.json", "U+FFFD"},
    {"i_string_lone_second_surrogate.json", "U+FFFD"},
    {"i_string_lone_utf8_continuation_byte.json", "U+FFFD"},
    {"i_string_not_in_unicode_range.json", "U+FFFD"},
    {"i_string_overlong_sequence_2_bytes.json", "U+FFFD"},
    {"i_string_overlong_sequence_6_bytes.json", "U+FFFD"},
    {"i_string_overlong_sequence_6_bytes_null.json", "U+FFFD"},
    {"i_string_truncated-utf-8.json", "U+FFFD"},
    {"i_structure_500_nested_arrays.json", "within the nesting limit"},
    {"i_structure_UTF-8_BOM_empty_object.json", "byte-order mark"},
};

// One pass over the directory settles each file by its name and sends each accepted tree through a
// second parse. The checks after the loop then make sure that the pass covered the suite and that
// the table still matches it.
TEST(JsonTestSuite, EveryFileHasItsOutcome) {
    const std::filesystem::path directory = NETTOYER_JSON_SUITE_DIR;
    // Iterating over a missing directory would throw; stopping here names the path instead.
    ASSERT_TRUE(std::filesystem::is_directory(directory)) << "the test suite is not at " << directory;
    std::set<std::string> seen;
    // The order of the entries is unspecified, which does no harm since no file depends on
    // another. A stray file in this directory is tested too, and without a y_ prefix or a table
    // entry it is expected to give no tree.
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        seen.insert(name);
        // The bytes go to the parser as they are, since several inputs hold NUL bytes or invalid
        // UTF-8 on purpose.
        const std::unique_ptr<TsxJSONbase> tree = TsxJSON::ParseText(test_support::read_file(entry.path()));
        // The n_ and i_ files are treated alike: without an entry they must be refused. For
        // example, n_number_-01.json is expected to parse because it is listed, and deleting its
        // line would demand that it give no tree.
        const bool expected = name.starts_with("y_") || kAcceptedBeyondJson.contains(name);
        // A mismatch does not end the run, so a grammar change reports all affected files at once.
        EXPECT_EQ(tree != nullptr, expected) << name;
        if (tree == nullptr) continue;
        // What parses writes text that parses back to the same text.
        const std::string compact = TsxJSON::GenerateText(tree.get());
        // The second text is compared with the first and not with the file, because lenient input
        // is not written back as it stood: [1,] is written as [1], and that must then come back as
        // [1].
        const std::unique_ptr<TsxJSONbase> again = TsxJSON::ParseText(compact);
        // Ends the whole test, since the next line needs a tree; the files after this one and the
        // closing checks are then not reached.
        ASSERT_NE(again, nullptr) << name;
        EXPECT_EQ(TsxJSON::GenerateText(again.get()), compact) << name;
    }
    // An empty or half-copied directory would otherwise pass, as the loop checks just the files it
    // finds.
    EXPECT_GT(seen.size(), 300u);
    // A misspelled or outdated name would permit nothing and go unnoticed in the loop. Names must
    // match exactly, including case.
    for (const auto& [name, reason] : kAcceptedBeyondJson) EXPECT_TRUE(seen.contains(name)) << name << " is missing";
}

}  // namespace
}  // namespace nettoyer

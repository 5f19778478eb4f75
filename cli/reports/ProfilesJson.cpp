/*
 * Builds one JSON tree from the catalog, the places searched and the surveys, then turns it into
 * text as the last step. Profile i is paired with survey i by index, so both vectors need the same
 * order and there must be a survey for each profile. A survey without a folder problem is expected
 * to hold a lock, a next session and a reading for each of its files. Missing values become null
 * or an empty list, so the keys stay the same for each profile.
 */
#include "cli/reports/ProfilesJson.h"

#include <memory>

#include "json/uSxJSON.h"
#include "platform/TextConversion.h"

namespace nettoyer::cli {
namespace {

// Returns the base type so that it can stand as one arm of a conditional whose other arm is a
// number or a string.
std::unique_ptr<TsxJSONbase> null() { return std::make_unique<TsxJSONnull>(); }

// For UTF-8 text only; the paths are UTF-16 already and go into the JSON without it.
std::unique_ptr<TsxJSONbase> text(const std::string& utf8) { return TsxJSONstring::Generate(utf8_to_utf16(utf8)); }

// The three counts of a file hang on the same optional, so they are null together or numbers
// together.
std::unique_ptr<TsxJSONbase> count_or_null(const std::optional<SessionTotals>& totals, std::int32_t SessionTotals::*count) {
    if (!totals) return null();
    return TsxJSONnumber::Generate((*totals).*count);
}

// These words are part of the JSON shape that scripts compare against, so renaming one breaks
// them. The switch has no default, which lets a compiler point out a state added later; the return
// after it covers a value outside the enumerators.
const char16_t* state_name(profile::LockState state) {
    switch (state) {
        case profile::LockState::Free: return u"free";
        case profile::LockState::Held: return u"held";
        case profile::LockState::Stale: return u"stale";
    }
    return u"free";
}

std::unique_ptr<TsxJSONobject> lock_json(const profile::ProfileLock& lock) {
    auto json = TsxJSONobject::Generate(false);
    json->Add(u"state", state_name(lock.state));
    json->Add(u"pid", lock.pid ? std::unique_ptr<TsxJSONbase>(TsxJSONnumber::Generate(*lock.pid)) : null());
    json->Add(u"description", text(lock.description));
    return json;
}

std::unique_ptr<TsxJSONobject> file_json(const profile::SessionFile& file, const SessionFileReading& reading) {
    auto json = TsxJSONobject::Generate(false);
    json->Add(u"label", text(file.label));
    json->Add(u"path", file.path);
    // A double holds whole numbers exactly up to 2^53, about 9 * 10^15, which leaves ample room
    // for sizes in bytes and times in seconds.
    json->Add(u"size", static_cast<double>(reading.size));
    json->Add(u"modified", static_cast<double>(reading.modified));
    json->Add(u"problem", reading.problem ? text(*reading.problem) : null());
    json->Add(u"windows", count_or_null(reading.totals, &SessionTotals::windows));
    json->Add(u"tabs", count_or_null(reading.totals, &SessionTotals::tabs));
    json->Add(u"pinned", count_or_null(reading.totals, &SessionTotals::pinned));
    return json;
}

// The session files the survey found into `json`, and which of them the
// next start reads.
void add_session_files(TsxJSONobject& json, const ProfileSurvey& survey) {
    auto files = TsxJSONlist::Generate();
    // at() throws std::out_of_range for a path without a reading, so the survey must have stored
    // one under the path of each file it lists.
    for (const profile::SessionFile& file : survey.files) files->Add(file_json(file, survey.readings.at(file.path)));
    json.Add(u"session_files", std::move(files));
    // Needs `next` to be set, which is why profile_json calls this only after ruling out a folder
    // problem.
    const profile::NextSession& next = *survey.next;
    auto start = TsxJSONobject::Generate(false);
    // A next session may name no file; the reason is written either way.
    start->Add(u"file", next.file ? std::unique_ptr<TsxJSONbase>(TsxJSONstring::Generate(next.file->path)) : null());
    start->Add(u"reason", text(next.reason));
    json.Add(u"next_start", std::move(start));
}

std::unique_ptr<TsxJSONobject> profile_json(const profile::Profile& profile, const ProfileSurvey& survey) {
    auto json = TsxJSONobject::Generate(false);
    json->Add(u"name", name_from_bytes(profile.name));
    json->Add(u"default", profile.is_default);
    json->Add(u"folder", profile.folder);
    // An empty root, group, browser or package means there is none, and is written as null rather
    // than "".
    json->Add(u"list", profile.root.empty() ? null() : std::unique_ptr<TsxJSONbase>(TsxJSONstring::Generate(profile.root)));
    json->Add(u"group", profile.group.empty() ? null() : text(profile.group));
    const profile::Installation& installation = profile.installation;
    json->Add(u"browser", installation.browser.empty() ? null() : text(std::string(installation.browser)));
    json->Add(u"package", installation.package.empty() ? null() : text(std::string(installation.package)));
    const bool exists = !survey.folder_problem;
    json->Add(u"exists", exists);
    // Writes the same three keys with empty values and returns early, because lock and next
    // session are read only for a folder that can be worked in and must not be dereferenced here.
    if (!exists) {
        json->Add(u"lock", null());
        json->Add(u"session_files", TsxJSONlist::Generate());
        json->Add(u"next_start", null());
        return json;
    }
    json->Add(u"lock", lock_json(*survey.lock));
    add_session_files(*json, survey);
    return json;
}

// Only the package can turn null here; the browser is written as text even when empty, unlike in
// profile_json.
std::unique_ptr<TsxJSONobject> place_json(const profile::ProfilePlace& place) {
    auto json = TsxJSONobject::Generate(false);
    json->Add(u"browser", text(std::string(place.installation.browser)));
    json->Add(u"package",
              place.installation.package.empty() ? null() : text(std::string(place.installation.package)));
    json->Add(u"folder", profile::place_path(place));
    return json;
}

}  // namespace

std::string profiles_json(const profile::Catalog& catalog, const std::vector<profile::ProfilePlace>& places,
                          const std::vector<ProfileSurvey>& surveys) {
    auto json = TsxJSONobject::Generate(false);
    auto profiles = TsxJSONlist::Generate();
    // An index instead of a range loop, since two vectors advance together.
    for (std::size_t i = 0; i < catalog.profiles.size(); ++i) profiles->Add(profile_json(catalog.profiles[i], surveys[i]));
    json->Add(u"profiles", std::move(profiles));
    auto looked_in = TsxJSONlist::Generate();
    for (const profile::ProfilePlace& place : places) looked_in->Add(place_json(place));
    json->Add(u"places", std::move(looked_in));
    auto problems = TsxJSONlist::Generate();
    for (const std::string& problem : catalog.problems) problems->Add(text(problem));
    json->Add(u"problems", std::move(problems));
    // File names can contain unpaired surrogates, which have no valid UTF-8 form, so the text is
    // asked for with those escaped.
    return generate_text(json.get(), UnpairedSurrogates::Escaped);
}

}  // namespace nettoyer::cli

/*
 * Turns backups that were already read into text for people or JSON for scripts; no file is opened
 * here. Both forms walk the vector in the order given, so the heading's "newest first" holds only
 * when the caller sorted it that way. A reading may lack its totals or carry a problem, and each
 * form shows such gaps in its own way: words or a dash in the lines, null in the JSON.
 */
#include "cli/reports/BackupsReport.h"

#include <memory>

#include "cli/reports/SessionReport.h"
#include "cli/reports/TextLayout.h"
#include "json/uSxJSON.h"
#include "platform/ShownText.h"
#include "platform/TextConversion.h"

namespace nettoyer::cli {
namespace {

std::unique_ptr<TsxJSONbase> null() { return std::make_unique<TsxJSONnull>(); }

// Null rather than 0 for a missing count lets a script tell "not known" from "none".
std::unique_ptr<TsxJSONbase> number_or_null(std::optional<std::int64_t> number) {
    if (!number) return null();
    return TsxJSONnumber::Generate(static_cast<long double>(*number));
}

// The member pointer picks the count, so windows, tabs and pinned share the one test that must
// come before the totals are dereferenced.
std::optional<std::int64_t> count_of(const SessionFileReading& reading, std::int32_t SessionTotals::*count) {
    if (!reading.totals) return std::nullopt;
    return (*reading.totals).*count;
}

std::unique_ptr<TsxJSONobject> backup_json(const ListedBackup& backup) {
    auto json = TsxJSONobject::Generate(false);
    const SessionFileReading& reading = backup.reading;
    json->Add(u"number", backup.number ? std::unique_ptr<TsxJSONbase>(
                                             TsxJSONnumber::Generate(static_cast<long double>(*backup.number)))
                                       : null());
    json->Add(u"path", backup.path);
    json->Add(u"size", static_cast<double>(reading.size));
    json->Add(u"modified", static_cast<double>(reading.modified));
    json->Add(u"problem",
              reading.problem ? std::unique_ptr<TsxJSONbase>(TsxJSONstring::Generate(utf8_to_utf16(*reading.problem)))
                              : null());
    json->Add(u"windows", number_or_null(count_of(reading, &SessionTotals::windows)));
    json->Add(u"tabs", number_or_null(count_of(reading, &SessionTotals::tabs)));
    json->Add(u"pinned", number_or_null(count_of(reading, &SessionTotals::pinned)));
    return json;
}

}  // namespace

std::string backups_lines(const std::u16string& file, const std::vector<ListedBackup>& backups) {
    const std::string name = shown_path(file);
    // Returns before the heading, which would otherwise stand over nothing; backups_json gives an
    // empty list instead.
    if (backups.empty()) return "No backups of " + name + " (an in-place clean keeps one)\n";
    std::string lines = "Backups of " + name + ", newest first (restore --from N takes the one numbered N):\n";
    for (const ListedBackup& backup : backups) {
        const SessionFileReading& reading = backup.reading;
        // The last column is chosen in order: a problem wins, then the totals, then the wording
        // for a file that read without a problem but gave no totals. A backup numbered 3 begins "
        // 3  ", one without a number "  -  ".
        lines += "  " + (backup.number ? std::to_string(*backup.number) : std::string("-")) + "  " +
                 shown_path(backup.path) + "  " + utc_time_text(reading.modified) + "  " +
                 shown_number(reading.size) + " bytes  " +
                 (reading.problem ? *reading.problem
                                  : reading.totals ? totals_line(*reading.totals) : "no \"windows\" list") +
                 "\n";
    }
    return lines;
}

std::string backups_json(const std::u16string& file, const std::vector<ListedBackup>& backups) {
    auto json = TsxJSONobject::Generate(false);
    json->Add(u"file", file);
    auto list = TsxJSONlist::Generate();
    for (const ListedBackup& backup : backups) list->Add(backup_json(backup));
    json->Add(u"backups", std::move(list));
    return generate_text(json.get(), UnpairedSurrogates::Escaped);
}

}  // namespace nettoyer::cli

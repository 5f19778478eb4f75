// What a survey of a profile's folder found (cli/sessions/ProfileSurvey.h),
// as values: what `nettoyer profiles` tells of each profile, in text or as
// JSON.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/reports/SessionReport.h"
#include "profile/ProfileLock.h"
#include "profile/SessionFiles.h"

namespace nettoyer::cli {

struct ProfileSurvey {
    // Why the folder cannot be worked in ("does not exist"); nothing when
    // it can, and only then is the rest read.
    std::optional<std::string> folder_problem;
    std::optional<profile::ProfileLock> lock;
    std::vector<profile::SessionFile> files;
    SessionFileReadings readings;  // of each of `files`, by its path
    std::optional<profile::NextSession> next;
};

}  // namespace nettoyer::cli

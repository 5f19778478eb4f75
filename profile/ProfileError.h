// A profile that cannot be found or used as asked. The message is one
// line, without the tool's name, naming the file, profile or folder.
#pragma once

#include "platform/Error.h"

namespace nettoyer::profile {

class ProfileError : public Error {
public:
    using Error::Error;
};

}  // namespace nettoyer::profile

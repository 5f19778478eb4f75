// How the tool names what is wrong with a mozLz4 file, in its own words,
// from the container's findings: one cause for a file that could not be
// unpacked, one warning line's text for an oddity that was no error.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "container/ContainerError.h"

namespace nettoyer::cli {

// The first finding of the kind `fault`, or nothing.
const ContainerIssue* find_fault(const std::vector<ContainerIssue>& issues, ContainerFault fault);

// "the most a mozLz4 file whose size field says N bytes can hold".
std::string size_bound(std::uint32_t size_field);

// "not a mozLz4 file: wrong magic", "shorter than its 12-byte header",
// "damaged LZ4 block" ("more than N bytes, " and the size bound, for a
// file longer than its size field allows), "size field says N bytes, the
// block holds M"; the finding's own message for the rest.
std::string container_cause(const ContainerIssue& issue);

// The cause of a file whose bytes could not be had, when a finding says
// one: a file shorter than the header first, then a wrong magic (such a
// file is no container at all, whatever its block did), then the fault
// that stopped the unpacking. Nothing when the findings hold only
// oddities that are no error.
std::optional<std::string> unpack_failure_cause(const std::vector<ContainerIssue>& issues);

// The findings that are no error but worth a warning: a wrong magic, a
// size field that is not the block's size.
std::vector<std::string> container_warnings(const std::vector<ContainerIssue>& issues);

}  // namespace nettoyer::cli

// One cleaning run on one session file, as the export performs it, with an
// account of how far it got. The export discards the account; the tool
// reports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "container/ContainerError.h"
#include "json/JsonParser.h"
#include "json/JsonStreamed.h"
#include "platform/FileStream.h"
#include "session/CleaningRules.h"
#include "session/RemovedTabs.h"
#include "session/RunProducts.h"
#include "session/SessionProjection.h"

namespace nettoyer {

// The siblings of a run, each the whole source path with its suffix
// appended: the unpacked text, the cleaned document, and that packed again.
inline constexpr std::u16string_view kUnpackedSuffix = u".decompress.txt";
inline constexpr std::u16string_view kCleanedSuffix = u".decompress.delete.txt";
inline constexpr std::u16string_view kPackedSuffix = u".compress.txt";

// The step at which a run ended, in the order the run takes them.
enum class RunStep {
    Running,      // the run has not ended yet: no outcome a run returns
                  // holds it
    NoSuchFile,   // the path names no existing file; nothing was touched
    ReadSource,   // the source could not be opened or read whole
    Unpack,       // the unpack stage raised (target not created or written,
                  // or its diagnostic could not be written)
    Load,         // the unpacked text could not be loaded as a JSON object
    Prune,        // the cleaning rules could not clean the document
    Save,         // the cleaned document could not be saved
    Pack,         // the pack stage raised, or its file could not be written
    PutInPlace,   // the products held until the end could not be renamed
                  // over their names
    Complete,     // every step of the run returned normally
};

// Why a run ended, as a value: what kind of error the step met, or what
// it found wanting. The message says it in words.
enum class RunCause {
    None,              // nothing ended the run early
    FileError,         // a file could not be opened, created, read or written
    NoMemory,          // memory ran out
    Container,         // the container routines raised (see container_issues)
    NoUnpackedText,    // there is no unpacked text to load
    TooLargeToLoad,    // the unpacked text is over the run's text limit
    NotJson,           // the unpacked text does not parse
    NotAnObject,       // the document is no JSON object
    NoWindows,         // the document holds no "windows" list
    PinnedNotBoolean,  // a tab's "pinned" is neither absent nor a boolean
    Encrypted,         // the source is a session the browser encrypted
    Other,             // any other error of the library
};

struct RunOutcome {
    RunStep step = RunStep::Running;
    RunCause cause = RunCause::None;
    // The message of the error that ended the run; empty when none did.
    std::string message;
    // What the container routines found in the source and said of it: the
    // cause of a diagnostic or of an empty unpacked text, and oddities that
    // were no error (a wrong magic, a size field that is not the block's).
    std::vector<ContainerIssue> container_issues;
    std::optional<std::int64_t> source_size;    // bytes read from the source
    // The bytes a read had taken when memory ran out (the cause NoMemory).
    std::optional<std::int64_t> bytes_read;
    std::optional<std::int64_t> unpacked_size;  // bytes of the unpacked text
    std::optional<std::int64_t> cleaned_size;   // bytes of the cleaned text
    std::optional<std::int64_t> packed_size;    // bytes of the packed container
    // The container the run packed, in hand, so that a caller installs it
    // without reading a file back; empty until then.
    std::string packed;
    // What the cleaning rules did, once they ran.
    PruneCounts counts;
    // The tab that ended the run with a "pinned" that is no boolean.
    std::optional<PinnedFault> pinned_fault;
    // The diagnostic lines of the stages that could not obtain their output
    // buffer, in order; each such stage left its file as it was before the
    // run.
    std::vector<std::string> diagnostics;
    // The sibling files the run put in place, in order.
    std::vector<std::u16string> files_written;
    // The tabs the cleaning rules removed, when the settings asked for
    // them and the rules ran through.
    std::vector<RemovedTab> removed_tabs;
};

// How a run turns the unpacked text into the cleaned document. Both give
// the same outcome and the same files; the full tree is kept as the
// reference the projection is tested against.
enum class CleaningPath {
    Projection,  // build in full only what the cleaning keeps (project_session)
    FullTree,    // parse the whole text, then prune_session
};

// Where a run puts a stage's diagnostic line (no line end) the moment the
// stage gives it, as the container's rules require: the export writes it
// on standard output, and an error it raises ends the run at that stage.
// The tool gives none: it words the cause itself from the outcome.
using DiagnosticSink = std::function<void(std::string_view line)>;

// The most unpacked text the library's run takes, as its loader does.
inline constexpr std::size_t kLibraryTextLimit = static_cast<std::size_t>(kMaxLoadFileSize);

// How a run goes. The defaults are the library's, which the export keeps.
struct RunSettings {
    CleaningPath cleaning = CleaningPath::Projection;
    // What the cleaning keeps: the export's rules, or the browser's where
    // the session goes back to the browser.
    const CleaningRules* rules = &kExportRules;
    // The most unpacked text the run takes; more ends it at Load.
    std::size_t text_limit = kLibraryTextLimit;
    Products products = Products::AsTheyCome;
    // Whether, when the unpack stage could only give its diagnostic, the
    // run goes on with the text an earlier run left at the unpacked
    // sibling's name (the library's rule), or ends there.
    bool load_earlier_text = true;
    // Whether a source the browser encrypted ends the run at ReadSource,
    // its magic read and no size: the tool's rule. The library's does not
    // examine the magic.
    bool refuse_encrypted = false;
    // Where the diagnostic lines go as they are given; none by default.
    DiagnosticSink diagnose;
    // With whom the source is shared while it is read: the library's run
    // shares it with no one; the tool's, guarded by its own locks, with
    // everyone, so that no reader's lock stops it.
    FileStream::Sharing source_sharing = FileStream::Sharing::None;
    // Whether the outcome tells which tabs the rules removed; the run then
    // takes the full tree, whatever `cleaning` says, since the projection
    // never builds a removed tab.
    bool tell_removed_tabs = false;
};

// The path a run with `settings` takes.
CleaningPath cleaning_path(const RunSettings& settings);

// The unpacked text as a cleaning path parses it: the projection, or the
// full tree.
struct ParsedSession {
    std::optional<SessionProjection> projection;  // CleaningPath::Projection
    ParseResult tree;                             // CleaningPath::FullTree
    // Whether the text is a JSON object, all a reader asks of a session
    // before it takes it.
    bool is_object() const;
};

// Parses `text` as a run with `settings` does: by its cleaning path, and
// for the projection by its rules. Raises nothing but std::bad_alloc.
ParsedSession parse_session(std::string_view text, const RunSettings& settings);

// A session file read, unpacked and parsed before its run, by a caller
// that had to read it to choose it (the tool picks the file the browser
// reads next by reading each candidate), so that its run reads nothing
// again.
struct SessionSource {
    std::uint32_t permissions = 0666;  // the open source's, for its products
    std::int64_t size = 0;             // bytes read
    // What unpacking found odd yet no error (a wrong magic, a size field
    // that is not the block's).
    std::vector<ContainerIssue> issues;
    std::string text;  // the unpacked text
    ParsedSession parsed;  // as parse_session with its run's settings parses it
};

// Runs the cleaning of the session file at `path`, as `settings` say.
// When the path names an existing file (links followed, directories not)
// it reads it, shared as `settings.source_sharing` says, at most what its header allows
// (moz_file_read_limit: a longer file has a damaged block), and unpacks it
// to path + ".decompress.txt"; takes that text (at most the text limit) as
// a JSON object and applies the cleaning rules, the way the cleaning path
// says; saves the result as indented JSON to path + ".decompress.delete.txt"
// and packs that same text into path + ".compress.txt". The products go
// where `settings.products` says, each through the safe replace, so that
// nothing planted at its name is opened or written through, and each opens
// no wider than the source; nothing the run wrote is read back: the bytes
// in hand go on to the next step. The source is only read.
//
// The run ends at the first step that raises or finds nothing to work on,
// and the outcome says which; nothing of a document that was not cleaned
// whole is saved. A text that does not parse ends the run at Load with the
// parser's reason and byte offset in the message. Complete means every
// step returned normally; a stage that could only give its diagnostic
// line hands it to `settings.diagnose`, leaves its file as it was
// (diagnostics), and the run goes on: after the unpack stage's, with the text an earlier run left at the
// unpacked sibling's name when `load_earlier_text` says so, opened without
// following a link and only when it is a regular file.
// The run's step recorder catches the errors of the steps
// (std::exception and its kin) into the outcome, with their cause;
// anything else, or running out of memory while recording the outcome,
// reaches the caller.
RunOutcome clean_moz_file(const std::u16string& path, const RunSettings& settings = {});

// The run of clean_moz_file on the file at `path` that `source` holds as
// it was read, from its text on: its products and outcome are those of
// clean_moz_file on the same bytes.
RunOutcome clean_session_source(const std::u16string& path, SessionSource source, const RunSettings& settings = {});

}  // namespace nettoyer

// The tool tells the real cause: each hostile input or setting below runs
// the tool through the shell, and each case fixes the exit status, the
// exact line on standard error, what is on standard output (nothing, for a
// failure) and what is on disk afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "container/MozLz4.h"
#include "tests/support/ContainerBytes.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ToolRunner.h"

namespace nettoyer {
namespace {

namespace fs = std::filesystem;
using test_support::quoted;
using test_support::read_file;
using test_support::run_tool;
using test_support::TempDir;
using test_support::ToolRun;
using test_support::with_size_field;
using test_support::write_file;

// Most failures are rows of one table, each run through the shell in a fresh folder; two further
// tests cover files and folders closed to the user. cases() builds the rows from small factories
// such as source(), on_s() and says(), which return functions of the folder, since its path is
// known only once the loop has made it. The loop calls setup, builds and runs the command, then
// calls err and check, so the later steps can count on what setup wrote.
const std::string kSession = R"({"windows":[{"tabs":[{"id":1,"pinned":true},{"id":2}]}]})";

// The session with window 2's third tab given `pinned`.
std::string session_with_pinned(const std::string& pinned) {
    // `pinned` goes in as raw JSON text, so a string must bring its own quotes: "null" gives
    // {"pinned":null}, "\"true\"" gives {"pinned":"true"}. The empty first window and the two good
    // tabs before it make the position in the message, tab 3 of window 2, differ from a
    // first-of-everything default.
    return R"({"windows":[{"tabs":[]},{"tabs":[{"pinned":true},{"pinned":false},{"pinned":)" + pinned + "}]}]}";
}

// Overwrites the first 8 bytes and leaves the size field and the block behind them as they were,
// provided `magic` is 8 bytes long too; another length would shift the rest.
std::string with_magic(std::string container, const std::string& magic) { return container.replace(0, 8, magic); }

// A container header whose size field says `text_size`, without a block.
std::string header_saying(std::uint32_t text_size) {
    // The four zero bytes hold the place of the size field: 8 bytes of magic and 4 of size make
    // the 12-byte header.
    return with_size_field(std::string(kMozLz4Magic) + std::string(4, '\0'), text_size);
}

// Looks at the name itself and follows no link, so a dangling symbolic link counts as there, while
// a plain fs::exists on the path would miss it.
bool entry_exists(const fs::path& path) { return fs::exists(fs::symlink_status(path)); }

// What standard output must hold: nothing, or a clean's summary of the
// file named first in the case.
enum class Out { Nothing, Summary };

// One row of the table, filled by position, so the order of the fields matters to every row below.
// The parts that mention a path are functions of the case's folder.
struct Case {
    const char* what;
    std::function<void(const fs::path& dir)> setup;
    std::function<std::string(const fs::path& dir)> command;  // "nettoyer" stands for the tool
    int status;
    // An empty string means that standard error must be empty, not that it goes unchecked.
    std::function<std::string(const fs::path& dir)> err;      // without the trailing line end
    Out out;
    std::function<void(const fs::path& dir)> check;           // what is on disk afterwards
};

// Serves in two places: as a setup it leaves the folder empty, as a check it asserts nothing about
// the disk.
void nothing(const fs::path&) {}

// A file `s` holding `bytes`, which the case then names.
std::function<void(const fs::path&)> source(std::string bytes) {
    // The bytes are captured by copy because the returned function is called long after this one
    // has ended; a std::string also carries the zero bytes of a container.
    return [bytes](const fs::path& d) { write_file(d / "s", bytes); };
}

// The case's file, "s", untouched and with no sibling or backup beside it.
std::function<void(const fs::path&)> untouched(std::string bytes) {
    // Compares the whole content, then looks for three names made by appending to the full file
    // name, such as "s.bak". Any kind of entry under one of them fails the case, a link included.
    return [bytes](const fs::path& d) {
        EXPECT_EQ(read_file(d / "s"), bytes);
        for (const char* suffix : {".decompress.delete.txt", ".compress.txt", ".bak"}) {
            EXPECT_FALSE(entry_exists(d / ("s" + std::string(suffix)))) << suffix;
        }
    };
}

// The file comes last, after any options: on_s("clean --in-place") gives "nettoyer clean
// --in-place" followed by the path, quoted for the shell.
std::function<std::string(const fs::path&)> on_s(const std::string& words) {
    return [words](const fs::path& d) { return "nettoyer " + words + " " + quoted(d / "s"); };
}

// The path stands here as the tool prints it, without the shell quoting that on_s adds. The loop
// appends the line end.
std::function<std::string(const fs::path&)> says(const std::string& cause) {
    return [cause](const fs::path& d) { return "nettoyer: " + (d / "s").string() + ": " + cause; };
}

// The rows that use this expect status 0 and a summary as well: a warning does not stop the clean.
std::function<std::string(const fs::path&)> warns(const std::string& cause) {
    return [cause](const fs::path& d) { return "nettoyer: warning: " + (d / "s").string() + ": " + cause; };
}

// The line of a clean that failed at `step`: a failed clean leaves
// nothing it made, so it names no file written.
std::function<std::string(const fs::path&)> fails_at(const std::string& step, const std::string& cause) {
    // For example, fails_at("unpacking", "damaged LZ4 block") expects "nettoyer: ", the path, then
    // ": unpacking failed: damaged LZ4 block".
    return says(step + " failed: " + cause);
}

// Writing to /dev/full fails with "No space left on device", so the rows that redirect there share
// this line. It names no input file, hence the unused folder.
const std::function<std::string(const fs::path&)> kFullDisk = [](const fs::path&) {
    return std::string("nettoyer: cannot write standard output: No space left on device");
};

std::vector<Case> cases() {
    const std::string packed = pack_container(kSession);
    // The usual limit for one name on Linux file systems is 255 bytes, so 300 fails at the first
    // look at the file.
    const std::string long_name(300, 'a');
    // Some expected numbers are derived. A size field of 100 allows 128 bytes: the 12-byte header
    // plus LZ4's worst case, 100 + 100/255 + 16 = 116 in whole numbers; the 10000-byte tail goes
    // far beyond that. Of the nested brackets, bytes 0 to 511 open the 512 levels allowed, so the
    // one at byte 512 is the first too deep, and as columns count from 1 it stands in column 513.
    std::vector<Case> table = {
        {"a directory", [](const fs::path& d) { fs::create_directory(d / "s"); }, on_s("clean"), 1,
         says("is a directory"), Out::Nothing, nothing},
        {"a device", nothing, [](const fs::path&) { return std::string("nettoyer clean /dev/null"); }, 1,
         [](const fs::path&) { return std::string("nettoyer: /dev/null: is not a regular file"); }, Out::Nothing,
         nothing},
        {"a name too long", nothing,
         [long_name](const fs::path& d) { return "nettoyer clean " + quoted(d / long_name); },
         1, [long_name](const fs::path& d) { return "nettoyer: " + (d / long_name).string() + ": File name too long"; },
         Out::Nothing, nothing},
        {"a backup name too long to look up",
         [](const fs::path& d) { write_file(d / std::string(252, 'b'), pack_container(kSession)); },
         [](const fs::path& d) { return "nettoyer clean --in-place " + quoted(d / std::string(252, 'b')); }, 1,
         [](const fs::path& d) {
             // The source's name of 252 bytes still fits, but with ".bak" it reaches 256, one more
             // than the usual 255. So the failure comes from looking up the backup, and the
             // message names the backup's path.
             return "nettoyer: " + (d / (std::string(252, 'b') + ".bak")).string() +
                    ": cannot examine: File name too long";
         },
         Out::Nothing,
         [](const fs::path& d) { EXPECT_EQ(read_file(d / std::string(252, 'b')), pack_container(kSession)); }},
        {"plain JSON", source(kSession), on_s("clean"), 1, fails_at("unpacking", "not a mozLz4 file: wrong magic"),
         Out::Nothing, untouched(kSession)},
        {"a damaged block", source(packed + "x"), on_s("clean"), 1, fails_at("unpacking", "damaged LZ4 block"),
         Out::Nothing, untouched(packed + "x")},
        {"a small size field before a long tail", source(header_saying(100) + std::string(10000, 'x')), on_s("unpack"), 1,
         says("more than 128 bytes, the most a mozLz4 file whose size field says 100 bytes can hold"), Out::Nothing,
         untouched(header_saying(100) + std::string(10000, 'x'))},
        {"a size field of 2^31 before endless input", nothing,
         [](const fs::path&) {
             // The shell's printf turns the octal escapes into bytes: the first \000 ends the
             // 8-byte magic, and the next four bytes, 00 00 00 80, are the size field,
             // little-endian 0x80000000 or 2147483648. As cat never ends by itself, the tool must
             // refuse on the header without waiting for the end of its input.
             return std::string("{ printf 'mozLz40\\000\\000\\000\\000\\200'; cat /dev/zero; } | nettoyer unpack -");
         },
         1,
         [](const fs::path&) {
             return std::string("nettoyer: standard input: the decompressed size of 2147483648 bytes is 2^31 or more");
         },
         Out::Nothing, nothing},
        {"a short file", source("mozLz40"), on_s("clean"), 1, fails_at("unpacking", "shorter than its 12-byte header"), Out::Nothing,
         [](const fs::path& d) { EXPECT_FALSE(entry_exists(d / "s.decompress.txt")); }},
        {"an empty file", source(""), on_s("clean"), 1, fails_at("unpacking", "shorter than its 12-byte header"), Out::Nothing,
         untouched("")},
        {"an empty file to unpack", source(""), on_s("unpack"), 1, says("shorter than its 12-byte header"),
         Out::Nothing, untouched("")},
        {"a wrong magic", source(with_magic(packed, "XXXXXXXX")), on_s("clean"), 0,
         warns("not a mozLz4 file: wrong magic"),
         Out::Summary, [](const fs::path& d) { EXPECT_TRUE(entry_exists(d / "s.compress.txt")); }},
        {"a wrong magic in place", source(with_magic(packed, "XXXXXXXX")), on_s("clean --in-place"), 1,
         says("not a mozLz4 file: wrong magic; not replaced without --force"), Out::Nothing,
         [packed](const fs::path& d) {
             // Without --force the wrong magic stops the run before any name changes, so there is
             // no backup either.
             EXPECT_EQ(read_file(d / "s"), with_magic(packed, "XXXXXXXX"));
             EXPECT_FALSE(entry_exists(d / "s.bak"));
         }},
        {"a wrong magic in place, forced", source(with_magic(packed, "XXXXXXXX")), on_s("clean --in-place --force"), 0,
         warns("not a mozLz4 file: wrong magic"),
         Out::Summary,
         [packed](const fs::path& d) {
             // The backup keeps the wrong magic byte for byte, while the new container below
             // begins with the right one: the magic is written afresh, not copied from the source.
             EXPECT_EQ(read_file(d / "s.bak"), with_magic(packed, "XXXXXXXX"));
             EXPECT_EQ(read_file(d / "s").substr(0, 8), kMozLz4Magic);
         }},
        {"deep nesting", source(pack_container(std::string(100000, '['))), on_s("clean"), 1,
         fails_at("loading the unpacked text", "the unpacked text is not JSON: nesting deeper than 512 levels at byte 512"), Out::Nothing,
         untouched(pack_container(std::string(100000, '[')))},
        {"deep nesting for json", source(std::string(100000, '[')), on_s("json"), 1,
         says("document 1 does not parse as JSON text: nesting deeper than 512 levels at line 1, column 513 "
              "(byte 512)"),
         Out::Nothing, nothing},
        {"a number out of range", source("[1e5000]"), on_s("json"), 1,
         says("document 1 does not parse as JSON text: number out of range at line 1, column 2 (byte 1)"), Out::Nothing, nothing},
        {"NaN", source("NaN"), on_s("json"), 1,
         says("document 1 does not parse as JSON text: unexpected character at line 1, column 1 (byte 0)"), Out::Nothing,
         nothing},
        {"standard input for clean", nothing, [](const fs::path&) { return std::string("nettoyer clean -"); }, 2,
         [](const fs::path&) {
             // A mistake in the command line ends with status 2, where the other failing rows have
             // 1. Its text takes two lines; the loop adds only the last line end.
             return std::string("nettoyer: clean: -: a clean writes files beside its FILE, so it takes no standard "
                                "input\nTry 'nettoyer clean --help'.");
         },
         Out::Nothing, nothing},
        {"a bad name among good ones",
         [packed](const fs::path& d) {
             // Good files stand on both sides of the bad name, so the row shows that one failure
             // does not keep the tool from the files after it.
             write_file(d / "s", packed);
             write_file(d / "t", packed);
         },
         [](const fs::path& d) {
             // printf makes the byte 0xFF when the command runs, and the double quotes keep the
             // result one argument. That byte cannot occur in UTF-8, so the message shows it as
             // \xFF. The status is 1 although the two other files are cleaned.
             return "nettoyer clean " + quoted(d / "s") + " \"$(printf 'bad\\377')\" " + quoted(d / "t");
         },
         1, [](const fs::path&) { return std::string("nettoyer: bad\\xFF: No such file or directory"); }, Out::Summary,
         [](const fs::path& d) { EXPECT_TRUE(entry_exists(d / "t.compress.txt")); }},
        {"an identical FILE.bak",
         [packed](const fs::path& d) {
             write_file(d / "s", packed);
             write_file(d / "s.bak", packed);
         },
         on_s("clean --in-place"), 0, [](const fs::path&) { return std::string(); }, Out::Summary,
         [packed](const fs::path& d) {
             // The backup still holds the original, and the source now differs from it, so the run
             // did replace the source although a backup was there already.
             EXPECT_EQ(read_file(d / "s.bak"), packed);
             EXPECT_NE(read_file(d / "s"), packed);
         }},
        {"a folder at FILE.bak",
         [packed](const fs::path& d) {
             write_file(d / "s", packed);
             fs::create_directory(d / "s.bak");
         },
         on_s("clean --in-place"), 1,
         [](const fs::path& d) {
             // The line names the source first and then the obstacle. The refusal comes before any
             // work, which the check confirms: source and folder are both as they were.
             return "nettoyer: " + (d / "s").string() + ": " + (d / "s.bak").string() +
                    " is a folder, which is never replaced; move it away and run again; nothing done";
         },
         Out::Nothing,
         [packed](const fs::path& d) {
             EXPECT_EQ(read_file(d / "s"), packed);
             EXPECT_TRUE(fs::is_directory(d / "s.bak"));
         }},
        {"stale temporaries",
         [packed](const fs::path& d) {
             write_file(d / "s", packed);
             // The number in such a name is a process id. 2147483647 is above the highest id Linux
             // gives out, so its owner counts as dead. The next file carries the id of this test,
             // which is alive while the tool runs. The third has no id to ask about. Only the
             // first may be removed.
             write_file(d / ".nettoyer-2147483647-abc123.tmp", "dead");
             write_file(d / (".nettoyer-" + std::to_string(::getpid()) + "-abc123.tmp"), "alive");
             write_file(d / ".nettoyer-abc123", "not named by its process");
         },
         on_s("clean"), 0, [](const fs::path&) { return std::string(); }, Out::Summary,
         [](const fs::path& d) {
             EXPECT_FALSE(entry_exists(d / ".nettoyer-2147483647-abc123.tmp"));
             EXPECT_TRUE(entry_exists(d / (".nettoyer-" + std::to_string(::getpid()) + "-abc123.tmp")));
             EXPECT_TRUE(entry_exists(d / ".nettoyer-abc123"));
         }},
        {"a hard-linked FILE",
         [packed](const fs::path& d) {
             write_file(d / "s", packed);
             // Gives the source a second name. The replacement puts a new file under "s", so
             // "other" goes on leading to the old one, as the check shows.
             fs::create_hard_link(d / "s", d / "other");
         },
         on_s("clean --in-place"), 0,
         [](const fs::path& d) {
             // The count covers "s" and "other" only; the backup made by the run is not in it.
             return "nettoyer: warning: " + (d / "s").string() +
                    " has 2 names (hard links): only this one gets the cleaned session, the others keep the original";
         },
         Out::Summary,
         [packed](const fs::path& d) {
             EXPECT_EQ(read_file(d / "other"), packed);
             EXPECT_NE(read_file(d / "s"), packed);
         }},
    };
    // One value of each JSON kind other than a boolean. The string "true" is among them because it
    // looks like the right value but has the wrong kind. The first character picks the words of
    // the message, and "{" is what remains for the last branch.
    for (const char* kind : {"1", "\"true\"", "null", "[true]", "{}"}) {
        table.push_back({"pinned of another kind", source(pack_container(session_with_pinned(kind))), on_s("clean"), 1,
                         fails_at("cleaning", std::string("tab 3 of window 2: \"pinned\" is ") +
                                           (kind[0] == '1'    ? "a number"
                                            : kind[0] == '"'  ? "a string"
                                            : kind[0] == 'n'  ? "null"
                                            : kind[0] == '['  ? "a list"
                                                              : "an object") +
                                           ", not true or false"),
                         Out::Nothing, untouched(pack_container(session_with_pinned(kind)))});
    }
    // /dev/zero never ends, so each command must stop at a limit of its own or refuse the device.
    // Zeros read as a size field of 0, which allows 12 bytes of header and LZ4's 16 spare bytes,
    // 28 in all. For pack the limit is LZ4's largest input, 0x7E000000 bytes. 5M means 5 * 1024 *
    // 1024 = 5242880.
    const struct {
        const char* command;
        std::string limit;
    } endless[] = {
        {"info /dev/zero", "/dev/zero: more than 28 bytes, the most a mozLz4 file whose size field says 0 bytes "
                           "can hold"},
        {"unpack - < /dev/zero", "standard input: more than 28 bytes, the most a mozLz4 file whose size field says 0 "
                                 "bytes can hold"},
        {"pack /dev/zero", "/dev/zero: more than 2113929216 bytes, the most one LZ4 block holds"},
        {"json --max-size 5M /dev/zero", "/dev/zero: more than 5242880 bytes, the --max-size given"},
        {"json --max-size 10 - < /dev/zero", "standard input: more than 10 bytes, the --max-size given"},
        {"clean /dev/zero", "/dev/zero: is not a regular file"},
    };
    for (const auto& e : endless) {
        // The captures make their own strings, since the row is used after `endless` is gone.
        table.push_back({"endless input", nothing, [command = std::string(e.command)](const fs::path&) {
                             return "nettoyer " + command;
                         },
                         1, [limit = e.limit](const fs::path&) { return "nettoyer: " + limit; }, Out::Nothing,
                         nothing});
    }
    for (const char* command : {"--help", "--version", "info", "unpack", "json", "clean"}) {
        const std::string words = command;
        // --help and --version take no file, and the leading '-' tells them apart. Their setup
        // writes "s" all the same, which does no harm.
        const bool on_file = words[0] != '-';
        // json reads plain text, so it gets the session itself; the other commands get the
        // container.
        table.push_back({"a full standard output", source(words == "json" ? kSession : packed),
                         [words, on_file](const fs::path& d) {
                             // The redirection belongs to the command, so the tool's own writes
                             // fail and nothing reaches the output that the loop compares.
                             return "nettoyer " + words + (on_file ? " " + quoted(d / "s") : "") + " > /dev/full";
                         },
                         1, kFullDisk, Out::Nothing, nothing});
    }
    table.push_back({"a full standard output", source(kSession),
                     [](const fs::path& d) { return "nettoyer pack " + quoted(d / "s") + " > /dev/full"; }, 1,
                     kFullDisk, Out::Nothing, nothing});
    return table;
}

// The assertions are EXPECTs, so a failing row does not keep the next ones from running; the two
// traces name the row and its command.
TEST(ToolCauses, EachFailureIsOneLineWithItsRealCause) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        // Kept apart from `dir`, so that nothing put here for the run can mix with the files a
        // case looks for.
        const TempDir scratch;
        c.setup(dir.path());
        const std::string command = c.command(dir.path());
        SCOPED_TRACE(command);
        const ToolRun result = run_tool(scratch.path(), command);
        EXPECT_EQ(result.status, c.status);
        const std::string err = c.err(dir.path());
        // Compares the whole of standard error, so an extra line fails the case as much as a wrong
        // one.
        EXPECT_EQ(result.err, err.empty() ? "" : err + "\n");
        if (c.out == Out::Nothing) {
            EXPECT_EQ(result.out, "");
        } else {
            // rfind with position 0 only tries the start of the text, so 0 means that the summary
            // begins with the path of "s".
            EXPECT_EQ(result.out.rfind((dir.path() / "s").string() + ": ", 0), 0u) << result.out;
        }
        c.check(dir.path());
    }
}

// A file the tool may not read names the system's reason. Root reads
// everything, so as root the tool runs as nobody, for whom the folder is
// closed too.
TEST(ToolCauses, AFileWithoutReadPermissionSaysSo) {
    const TempDir dir;
    const TempDir scratch;
    write_file(dir / "s", pack_container(kSession));
    fs::permissions(dir / "s", fs::perms::none);
    // The id 65534 is nobody's. Clearing the supplementary groups matters too, as one of root's
    // could still grant access.
    const std::string as_user = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const ToolRun result = run_tool(scratch.path(), as_user + "\"$NETTOYER_TOOL\" clean " + quoted(dir / "s"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // As nobody the tool fails when it looks the file up, because the folder is closed. The owner
    // can enter the folder and fails only on opening the file, so that line also names the step
    // and the file.
    const std::string cause = ::geteuid() == 0 ? ": Permission denied\n"
                                               : ": ended at reading the source: Cannot open file \"" +
                                                     (dir / "s").string() + "\": Permission denied\n";
    EXPECT_EQ(result.err, "nettoyer: " + (dir / "s").string() + cause);
    EXPECT_FALSE(entry_exists(dir / "s.decompress.txt"));
}

// What the user cannot reach is said with the system's reason: a listed
// folder behind a folder closed to the user cannot be entered (it may well
// exist), and a profiles.ini that is a link into one cannot be read (it is
// no missing list). Root reaches everything, so as root the tool runs as
// nobody.
TEST(ToolCauses, WhatTheUserCannotReachIsSaidWithTheReason) {
    const TempDir dir;
    const TempDir scratch;
    // To reach a path a user needs search permission on every folder above it. This one and each
    // folder down to the list are opened explicitly, whatever the umask, so that only "closed"
    // stands in nobody's way.
    fs::permissions(dir.path(), fs::perms(0755));
    const fs::path root = dir / "home" / ".mozilla" / "firefox";
    fs::create_directories(root);
    fs::create_directories(dir / "closed" / "work");
    write_file(dir / "closed" / "profiles.ini", "[Profile0]\nName=work\nIsRelative=1\nPath=work\n");
    fs::permissions(dir.path() / "home", fs::perms(0755));
    fs::permissions(dir.path() / "home" / ".mozilla", fs::perms(0755));
    fs::permissions(root, fs::perms(0755));
    const std::string as_user = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string folder = (dir / "closed" / "work").string();
    const std::string list = root.string() + ": Cannot open file \"" + (root / "profiles.ini").string() +
                             "\": Permission denied";
    const struct {
        const char* what;
        std::string profiles_ini;  // empty: a link to the closed folder's list
        const char* command;
        // `profiles` succeeds when it can read the list, even if a folder named in it cannot be
        // entered; it fails when the list itself cannot be read.
        int status;
        std::string says;  // a part of standard output and error
    } cases[] = {
        {"a listed folder behind a closed one", "[Profile0]\nName=work\nIsRelative=0\nPath=" + folder + "\n",
         "clean --profile work", 1, "nettoyer: profile 'work': its folder " + folder + ": cannot enter: Permission denied\n"},
        {"a listed folder behind a closed one, listed", "[Profile0]\nName=work\nIsRelative=0\nPath=" + folder + "\n",
         "profiles", 0, "  folder: " + folder + " (cannot enter: Permission denied)\n"},
        {"a list linked into a closed folder", "", "profiles", 1, "nettoyer: " + list + "\n"},
        {"a list linked into a closed folder, a profile named", "", "clean --profile work", 1,
         "nettoyer: no profile or folder named 'work'; the lists name none\n  " + list + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the previous case's entry, or the link itself and not its target. Without
        // this, create_symlink would fail on the existing name, and write_file could write through
        // the link into the other list.
        fs::remove(root / "profiles.ini");
        if (c.profiles_ini.empty()) fs::create_symlink(dir / "closed" / "profiles.ini", root / "profiles.ini");
        else write_file(root / "profiles.ini", c.profiles_ini);
        // Closed only for the run. It is opened again before the assertions, because without
        // permissions its owner could not list it to delete it with the rest.
        fs::permissions(dir / "closed", fs::perms::none);
        // The HOME assignment goes before setpriv, which passes its environment on to the tool.
        const ToolRun result =
            run_tool(scratch.path(), "HOME=" + quoted(dir / "home") + " " + as_user + "\"$NETTOYER_TOOL\" " + c.command);
        fs::permissions(dir / "closed", fs::perms(0755));
        EXPECT_EQ(result.status, c.status) << result.err;
        // The reason may stand in either stream: a listing tells it on standard output, a failure
        // on standard error.
        EXPECT_NE((result.out + result.err).find(c.says), std::string::npos) << result.out << result.err;
    }
}

}  // namespace
}  // namespace nettoyer

// Loads nettoyer.dll the way a host application does and checks the files
// its export leaves, against those the Linux build wrote for the same
// inputs, so that the DLL is held to byte-identical results however far
// the cleaning run goes.
//
//   host_test.exe DLL TOOL EXPECTED WORK
//
// DLL and TOOL are nettoyer.dll and nettoyer.exe. EXPECTED holds the inputs
// (*.mozlz4), beside each the sibling files that the Linux tool's clean
// wrote, and NAME.status with that clean's exit status. WORK is an empty
// folder for the runs. Prints one line per case and a summary; the exit
// status is 1 when a case failed.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <lz4.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Export = void(__stdcall*)(const void* path_bytes, std::int32_t byte_length);
// The files of a folder: name to contents.
using Files = std::map<std::wstring, std::string>;

const wchar_t* const kSuffixes[] = {L".decompress.txt", L".decompress.delete.txt", L".compress.txt"};
const std::wstring kSample = L"sample-session.mozlz4";
const std::wstring kHugeSizeField = L"size-80000000.mozlz4";
const std::string kDiagnosticPrefix = "Could not create destination memory: ";
constexpr std::size_t kHeaderSize = 12;
constexpr std::uint32_t kWordSizeMatters = 64 * 1024;

struct Host {
    Export clean;
    std::wstring tool;
    std::wstring expected;  // the inputs and the Linux build's outputs
};

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

void check(bool condition, const std::string& failure) {
    if (!condition) throw std::runtime_error(failure);
}

// The file's contents, read while sharing it with everyone; nothing when
// it cannot be opened.
std::optional<std::string> read_file(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

void write_file(const std::wstring& path, const std::string& bytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    check(file != INVALID_HANDLE_VALUE, "cannot create " + utf8(path));
    DWORD written = 0;
    const bool whole = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                       written == bytes.size();
    CloseHandle(file);
    check(whole, "cannot write " + utf8(path));
}

std::string contents(const std::wstring& path) {
    const std::optional<std::string> bytes = read_file(path);
    check(bytes.has_value(), "cannot read " + utf8(path));
    return *bytes;
}

Files list_folder(const std::wstring& folder) {
    Files files;
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    check(search != INVALID_HANDLE_VALUE, "cannot list " + utf8(folder));
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            files[entry.cFileName] = contents(folder + L"\\" + entry.cFileName);
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return files;
}

void put_files(const std::wstring& folder, const Files& files) {
    for (const auto& [name, bytes] : files) write_file(folder + L"\\" + name, bytes);
}

std::uint32_t size_field(const std::string& container) {
    std::uint32_t size = 0;
    for (int i = 11; i >= 8; --i) size = (size << 8) | static_cast<unsigned char>(container[i]);
    return size;
}

std::optional<std::string> unpacked(const std::string& container) {
    std::string text(size_field(container), '\0');
    const int got = LZ4_decompress_safe(container.data() + kHeaderSize, text.data(),
                                        static_cast<int>(container.size() - kHeaderSize), static_cast<int>(text.size()));
    if (got != static_cast<int>(text.size())) return std::nullopt;
    return text;
}

// From 64 KiB of input on, LZ4 picks its match finder by the machine's
// word size, so a 32-bit build packs such a text into another block
// than the 64-bit Linux build does, both valid. Two containers of that
// size are the same when their headers are and their blocks unpack to the
// same bytes; smaller ones must match byte for byte.
bool same_container(const std::string& actual, const std::string& expected) {
    if (actual.size() < kHeaderSize || expected.size() < kHeaderSize) return false;
    if (actual.compare(0, kHeaderSize, expected, 0, kHeaderSize) != 0 || size_field(expected) < kWordSizeMatters) {
        return false;
    }
    const std::optional<std::string> text = unpacked(actual);
    return text && text == unpacked(expected);
}

bool same_contents(const std::wstring& name, const std::string& actual, const std::string& expected) {
    return actual == expected || (name.ends_with(kSuffixes[2]) && same_container(actual, expected));
}

// The folder holds exactly `expected`, byte for byte (as same_contents).
void expect_folder(const std::wstring& folder, const Files& expected) {
    const Files actual = list_folder(folder);
    std::string differences;
    for (const auto& [name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end()) {
            differences += "; missing " + utf8(name);
        } else if (!same_contents(name, found->second, bytes)) {
            differences += "; " + utf8(name) + " differs (" + std::to_string(found->second.size()) + " bytes, " +
                           std::to_string(bytes.size()) + " expected)";
        }
    }
    for (const auto& entry : actual) {
        if (!expected.contains(entry.first)) differences += "; unexpected " + utf8(entry.first);
    }
    check(differences.empty(), differences.substr(differences.empty() ? 0 : 2));
}

// The Linux build's files for the input `input`: the input itself under
// the name `as`, and the sibling files its clean wrote, renamed to match.
Files linux_clean(const Host& host, const std::wstring& input, const std::wstring& as) {
    const std::wstring source = host.expected + L"\\" + input;
    Files files{{as, contents(source)}};
    for (const wchar_t* suffix : kSuffixes) {
        if (const std::optional<std::string> bytes = read_file(source + suffix)) files[as + suffix] = *bytes;
    }
    check(files.contains(as + kSuffixes[0]), "the Linux build wrote no .decompress.txt for " + utf8(input));
    return files;
}

// What the Linux build's clean in place made of the sample: the form the
// browser reads back, which a profile's clean writes.
std::string linux_in_place(const Host& host) { return contents(host.expected + L"\\sample-session.in-place"); }

// Only the input, as it was: the run wrote nothing.
Files untouched(const Host& host, const std::wstring& input, const std::wstring& as) {
    return {{as, contents(host.expected + L"\\" + input)}};
}

void call(const Host& host, const std::wstring& path) {
    host.clean(path.data(), static_cast<std::int32_t>(path.size() * sizeof(wchar_t)));
}

// Standard output of the process replaced by `replacement` (a file, or
// nothing at all) while the object lives.
class StdoutReplaced {
public:
    explicit StdoutReplaced(HANDLE replacement) : saved_(GetStdHandle(STD_OUTPUT_HANDLE)) {
        std::fflush(stdout);
        SetStdHandle(STD_OUTPUT_HANDLE, replacement);
    }
    ~StdoutReplaced() { SetStdHandle(STD_OUTPUT_HANDLE, saved_); }
    StdoutReplaced(const StdoutReplaced&) = delete;
    StdoutReplaced& operator=(const StdoutReplaced&) = delete;

private:
    HANDLE saved_;
};

// Calls the export on `path` with standard output going to the file
// `capture`, and returns what arrived there.
std::string call_capturing_stdout(const Host& host, const std::wstring& path, const std::wstring& capture) {
    const HANDLE file = CreateFileW(capture.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    check(file != INVALID_HANDLE_VALUE, "cannot create " + utf8(capture));
    {
        const StdoutReplaced replaced(file);
        call(host, path);
    }
    CloseHandle(file);
    return contents(capture);
}

void expect_one_diagnostic(const std::string& output) {
    const bool one_line = output.size() > kDiagnosticPrefix.size() + 2 &&
                          output.compare(0, kDiagnosticPrefix.size(), kDiagnosticPrefix) == 0 &&
                          output.find("\r\n") == output.size() - 2;
    check(one_line, "standard output held \"" + output + "\", not one diagnostic line ended by CR LF");
}

// Runs the tool with `arguments`, its output going to `log`; returns its
// exit status.
DWORD run_tool(const Host& host, const std::wstring& arguments, const std::wstring& log) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE output = CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    check(output != INVALID_HANDLE_VALUE, "cannot create " + utf8(log));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
    std::wstring command = L"\"" + host.tool + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(host.tool.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(output);
    check(started, "cannot start " + utf8(host.tool));
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

using CaseBody = std::function<void(const Host& host, const std::wstring& folder)>;

struct Case {
    std::string name;
    CaseBody run;
};

// Copies the Linux build's input `input` into the folder as `as`, cleans
// it through the export and expects the Linux build's files.
CaseBody clean_like_linux(std::wstring input, std::wstring as) {
    return [input, as](const Host& host, const std::wstring& folder) {
        const Files expected = linux_clean(host, input, as);
        put_files(folder, untouched(host, input, as));
        call(host, folder + L"\\" + as);
        expect_folder(folder, expected);
    };
}

// With the sample in the folder as "a", passes the path `units`, relative
// to the folder, with `byte_length` bytes; `cleaned` says whether the
// files of a clean of "a" are then expected, or none at all.
CaseBody clean_with_length(std::wstring units, std::int32_t byte_length, bool cleaned) {
    return [units, byte_length, cleaned](const Host& host, const std::wstring& folder) {
        const std::wstring name = L"a";
        put_files(folder, untouched(host, kSample, name));
        wchar_t previous[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, previous);
        SetCurrentDirectoryW(folder.c_str());
        host.clean(units.data(), byte_length);
        SetCurrentDirectoryW(previous);
        expect_folder(folder, cleaned ? linux_clean(host, kSample, name) : untouched(host, kSample, name));
    };
}

std::int32_t bytes_of(const std::wstring& units) { return static_cast<std::int32_t>(units.size() * sizeof(wchar_t)); }

// The sample's files with ".decompress.txt" from an earlier run already in
// place, when the unpack stage then leaves it alone: the rest of the run
// works on that earlier text, as far as the Linux build got with it.
Files after_earlier_unpack(const Host& host, const std::wstring& as, bool run_goes_on) {
    Files files = untouched(host, kHugeSizeField, as);
    const Files sample = linux_clean(host, kSample, kSample);
    for (const wchar_t* suffix : kSuffixes) {
        const auto found = sample.find(kSample + suffix);
        if (found != sample.end() && (run_goes_on || suffix == kSuffixes[0])) files[as + suffix] = found->second;
    }
    return files;
}

// A profile as the browser lays it out in `root` (made here, each folder
// of it under `base`), listed as "Café" in profiles.ini, with the sample as
// its clean-shutdown session; only the variables of `environment` then lead
// the tool to a profile. Answers the profile's folder.
std::wstring make_profile(const Host& host, const std::wstring& base, const std::wstring& under,
                          const std::map<std::wstring, std::wstring>& environment) {
    std::wstring root = base;
    check(CreateDirectoryW(root.c_str(), nullptr), "cannot create " + utf8(root));
    for (std::size_t start = 0; start < under.size();) {
        const std::size_t end = std::min(under.find(L'\\', start), under.size());
        root += L"\\" + under.substr(start, end - start);
        check(CreateDirectoryW(root.c_str(), nullptr), "cannot create " + utf8(root));
        start = end + 1;
    }
    const std::wstring profile = root + L"\\Profiles\\x.caf\u00e9";
    for (const std::wstring& made : {root + L"\\Profiles", profile}) {
        check(CreateDirectoryW(made.c_str(), nullptr), "cannot create " + utf8(made));
    }
    write_file(root + L"\\profiles.ini",
               "[Profile0]\r\nName=Caf\xC3\xA9\r\nIsRelative=1\r\nPath=Profiles/x.caf\xC3\xA9\r\nDefault=1\r\n");
    put_files(profile, untouched(host, kSample, L"sessionstore.jsonlz4"));
    for (const wchar_t* name : {L"APPDATA", L"LOCALAPPDATA", L"HOME", L"XDG_CONFIG_HOME"}) {
        const auto value = environment.find(name);
        SetEnvironmentVariableW(name, value == environment.end() ? nullptr : value->second.c_str());
    }
    return profile;
}

// Runs the tool and expects the exit status `expected` and `says` in what
// it printed.
void expect_tool(const Host& host, const std::wstring& arguments, const std::wstring& log, DWORD expected,
                 const std::string& says) {
    const DWORD status = run_tool(host, arguments, log);
    const std::string output = contents(log);
    check(status == expected && output.find(says) != std::string::npos,
          utf8(arguments) + ": exit status " + std::to_string(status) + ", output: " + output);
}

std::vector<Case> cases() {
    const std::wstring odd = L"a!";  // of the last unit only its low byte is passed
    const std::wstring nul = L"a" + std::wstring(1, L'\0') + L"x";
    return {
        {"the bundled sample: a complete clean", clean_like_linux(kSample, kSample)},
        {"a path with non-ASCII characters",
         clean_like_linux(kSample, L"s\u00e9ance-\u03a9\u03bc\u03ad\u03b3\u03b1-\u65e5\u672c.mozlz4")},
        {"a generated 4 MiB session", clean_like_linux(L"generated-4MiB.mozlz4", L"generated.mozlz4")},
        {"a session text of exactly 5,242,880 bytes", clean_like_linux(L"limit-5242880.mozlz4", L"limit.mozlz4")},
        {"a session text of 5,242,881 bytes: nothing after .decompress.txt",
         [](const Host& host, const std::wstring& folder) {
             clean_like_linux(L"limit-5242881.mozlz4", L"over.mozlz4")(host, folder);
             check(!read_file(folder + L"\\over.mozlz4" + kSuffixes[1]), "the over-long text was cleaned");
         }},
        {"earlier sibling files are replaced, not appended to",
         [](const Host& host, const std::wstring& folder) {
             const Files expected = linux_clean(host, kSample, kSample);
             Files earlier = expected;
             for (auto& [name, bytes] : earlier) {
                 if (name != kSample) bytes = std::string(bytes.size() + 4096, '#');
             }
             put_files(folder, earlier);
             call(host, folder + L"\\" + kSample);
             expect_folder(folder, expected);
         }},
        {"byte_length 0: the empty path", clean_with_length(L"a", 0, false)},
        {"byte_length 1: the empty path", clean_with_length(L"a", 1, false)},
        {"byte_length -2: the empty path", clean_with_length(L"a", -2, false)},
        {"an odd byte_length: the last byte is not used", clean_with_length(odd, bytes_of(odd) - 1, true)},
        {"a NUL in the path: cut there", clean_with_length(nul, bytes_of(nul), true)},
        {"a source held open without sharing: nothing is written",
         [](const Host& host, const std::wstring& folder) {
             put_files(folder, untouched(host, kSample, kSample));
             const std::wstring path = folder + L"\\" + kSample;
             const HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             check(held != INVALID_HANDLE_VALUE, "cannot hold the source");
             call(host, path);
             CloseHandle(held);
             expect_folder(folder, untouched(host, kSample, kSample));
         }},
        {"a .decompress.txt held open without sharing is neither replaced nor cut",
         [](const Host& host, const std::wstring& folder) {
             Files expected = untouched(host, kSample, kSample);
             expected[kSample + kSuffixes[0]] = "held";
             put_files(folder, expected);
             const std::wstring target = folder + L"\\" + kSample + kSuffixes[0];
             const HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             check(held != INVALID_HANDLE_VALUE, "cannot hold .decompress.txt");
             call(host, folder + L"\\" + kSample);
             CloseHandle(held);
             expect_folder(folder, expected);
         }},
        {"a size field of 0x80000000: the diagnostic, and no .decompress.txt",
         [](const Host& host, const std::wstring& folder) {
             put_files(folder, untouched(host, kHugeSizeField, L"huge.mozlz4"));
             const std::string output = call_capturing_stdout(host, folder + L"\\huge.mozlz4", folder + L".stdout");
             expect_one_diagnostic(output);
             expect_folder(folder, untouched(host, kHugeSizeField, L"huge.mozlz4"));
         }},
        {"a size field of 0x80000000 over an earlier .decompress.txt: the run goes on with it",
         [](const Host& host, const std::wstring& folder) {
             put_files(folder, after_earlier_unpack(host, L"huge.mozlz4", false));
             const std::string output = call_capturing_stdout(host, folder + L"\\huge.mozlz4", folder + L".stdout");
             expect_one_diagnostic(output);
             expect_folder(folder, after_earlier_unpack(host, L"huge.mozlz4", true));
         }},
        {"a size field of 0x80000000 and no standard output: the run ends there",
         [](const Host& host, const std::wstring& folder) {
             const Files earlier = after_earlier_unpack(host, L"huge.mozlz4", false);
             put_files(folder, earlier);
             {
                 const StdoutReplaced replaced(nullptr);
                 call(host, folder + L"\\huge.mozlz4");
             }
             expect_folder(folder, earlier);
         }},
        {"nettoyer.exe clean: the Linux tool's files and exit status",
         [](const Host& host, const std::wstring& folder) {
             const Files expected = linux_clean(host, kSample, kSample);
             put_files(folder, untouched(host, kSample, kSample));
             const DWORD status = run_tool(host, L"clean \"" + folder + L"\\" + kSample + L"\"", folder + L".log");
             const std::string linux_status = contents(host.expected + L"\\" + kSample + L".status");
             check(std::to_string(status) + "\n" == linux_status,
                   "exit status " + std::to_string(status) + ", the Linux tool's " + linux_status + "; output: " +
                       contents(folder + L".log"));
             expect_folder(folder, expected);
         }},
        {"nettoyer.exe clean --profile: refused while parent.lock is held without sharing, then done in place",
         [](const Host& host, const std::wstring& folder) {
             const std::wstring appdata = folder + L"\\AppData \u00e9t\u00e9";
             const std::wstring profile = make_profile(host, appdata, L"Mozilla\\Firefox", {{L"APPDATA", appdata}});
             const std::wstring clean = L"clean --profile \"Caf\u00e9\" --in-place";
             const std::wstring lock = profile + L"\\parent.lock";
             const HANDLE held = CreateFileW(lock.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
             check(held != INVALID_HANDLE_VALUE, "cannot hold parent.lock");
             expect_tool(host, clean, folder + L".log", 1, "is in use by a browser: held by a running browser");
             CloseHandle(held);
             Files files = untouched(host, kSample, L"sessionstore.jsonlz4");
             files[L"parent.lock"] = "";
             expect_folder(profile, files);

             expect_tool(host, L"profiles", folder + L".log", 0, "Profile 'Caf\xC3\xA9' (default)");
             expect_tool(host, L"profiles", folder + L".log", 0, "  lock: free");
             expect_tool(host, clean, folder + L".log", 0, "sessionstore.jsonlz4 comes first and is readable");
             files[L"sessionstore.jsonlz4.bak"] = files[L"sessionstore.jsonlz4"];
             files[L"sessionstore.jsonlz4"] = linux_in_place(host);
             expect_folder(profile, files);
         }},
        {"nettoyer.exe profiles and clean --profile: the Microsoft Store's Firefox under %LOCALAPPDATA%",
         [](const Host& host, const std::wstring& folder) {
             const std::wstring local = folder + L"\\Local \u00e9t\u00e9";
             const std::wstring root = local + L"\\Packages\\Mozilla.Firefox_n80bbvh6b1yt2\\LocalCache\\Roaming\\Mozilla\\Firefox";
             const std::wstring profile = make_profile(
                 host, local, L"Packages\\Mozilla.Firefox_n80bbvh6b1yt2\\LocalCache\\Roaming\\Mozilla\\Firefox",
                 {{L"LOCALAPPDATA", local}, {L"APPDATA", folder + L"\\no AppData"}});
             expect_tool(host, L"profiles", folder + L".log", 0,
                         "Firefox (Microsoft Store) in " + utf8(root) + ":");
             expect_tool(host, L"profiles --browser waterfox", folder + L".log", 1,
                         "no profiles.ini found; looked in:\n  " + utf8(folder) + "\\no AppData\\Waterfox (Waterfox)");
             expect_tool(host, L"clean --profile \"Caf\u00e9\" --browser Firefox --in-place", folder + L".log", 0,
                         "sessionstore.jsonlz4 comes first and is readable");
             Files files = untouched(host, kSample, L"sessionstore.jsonlz4");
             files[L"sessionstore.jsonlz4.bak"] = files[L"sessionstore.jsonlz4"];
             files[L"sessionstore.jsonlz4"] = linux_in_place(host);
             expect_folder(profile, files);
         }},
        // The system swaps no two names, so the restore goes by renames.
        {"nettoyer.exe restore: a clean in place taken back, then the restore",
         [](const Host& host, const std::wstring& folder) {
             const std::wstring appdata = folder + L"\\AppData";
             const std::wstring profile = make_profile(host, appdata, L"Mozilla\\Firefox", {{L"APPDATA", appdata}});
             const std::string original = contents(host.expected + L"\\" + kSample);
             const std::string cleaned = linux_in_place(host);
             expect_tool(host, L"clean --profile \"Caf\u00e9\" --in-place", folder + L".log", 0, "replaced it");
             expect_tool(host, L"restore --profile \"Caf\u00e9\"", folder + L".log", 0, "restored ");
             expect_folder(profile, {{L"sessionstore.jsonlz4", original}, {L"sessionstore.jsonlz4.bak", cleaned}});
             expect_tool(host, L"restore \"" + profile + L"\\sessionstore.jsonlz4\"", folder + L".log", 0, "restored ");
             expect_folder(profile, {{L"sessionstore.jsonlz4", cleaned}, {L"sessionstore.jsonlz4.bak", original}});
             expect_tool(host, L"restore --from 1 --profile \"Caf\u00e9\"", folder + L".log", 1,
                         "sessionstore.jsonlz4.bak.1, nothing to restore; nothing done");
         }},
        {"nettoyer.exe clean of a file whose name the ANSI code page lacks",
         [](const Host& host, const std::wstring& folder) {
             const std::wstring name = L"\u65e5\u672c-\u03a9.mozlz4";
             const Files expected = linux_clean(host, kSample, name);
             put_files(folder, untouched(host, kSample, name));
             const DWORD status = run_tool(host, L"clean \"" + folder + L"\\" + name + L"\"", folder + L".log");
             check(status == 0, "exit status " + std::to_string(status) + "; output: " + contents(folder + L".log"));
             expect_folder(folder, expected);
         }},
    };
}

Host load(const std::wstring& dll, const std::wstring& tool, const std::wstring& expected) {
    const HMODULE module = LoadLibraryW(dll.c_str());
    check(module != nullptr, "cannot load " + utf8(dll) + " (error " + std::to_string(GetLastError()) + ")");
    const FARPROC found = GetProcAddress(module, "nettoyer_moz_file");
    check(found != nullptr, "nettoyer.dll has no export named nettoyer_moz_file");
    return Host{reinterpret_cast<Export>(reinterpret_cast<void*>(found)), tool, expected};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: host_test DLL TOOL EXPECTED WORK\n");
        return 2;
    }
    int passed = 0;
    int failed = 0;
    try {
        const Host host = load(argv[1], argv[2], argv[3]);
        const std::vector<Case> all = cases();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const std::wstring folder = std::wstring(argv[4]) + L"\\case-" + std::to_wstring(i + 1);
            try {
                check(CreateDirectoryW(folder.c_str(), nullptr), "cannot create " + utf8(folder));
                all[i].run(host, folder);
                std::printf("PASS %s\n", all[i].name.c_str());
                ++passed;
            } catch (const std::exception& e) {
                std::printf("FAIL %s: %s\n", all[i].name.c_str(), e.what());
                ++failed;
            }
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::printf("FAIL loading the DLL: %s\n", e.what());
        ++failed;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

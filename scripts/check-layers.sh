#!/usr/bin/env bash
# Fails when code breaks the direction of the layers or calls the system
# outside platform/:
# - every quoted include is "folder/Header.h" (sub-folders allowed), its
#   folder one the including folder's include roots hold (scripts/lib/
#   layers.sh), and nothing else: no "../", no bare "Header.h", which would
#   reach past the roots;
# - outside platform/, every <header> is one of the C or C++ standard
#   library, or of the dependencies the folder is named for below, no
#   standard header or call that reaches the system is used, and no
#   platform macro is tested: platform/ is the only layer that calls the
#   system;
# - only platform/ includes platform/internal/, and only the tool's layers
#   and platform/tool/ itself (tool_folders) include platform/tool/, which
#   the libraries never link: the rest of platform/ is the library's;
# - in a folder with rooms (layer_rooms), a room includes only itself and
#   the rooms after it, so that no two rooms include each other.
# Tests, fuzz harnesses and the benchmarks' raw baselines may use the system
# directly (but not platform's internals, nor a "../" include), and the
# public C header chooses its calling convention per platform.
#   bash scripts/check-layers.sh [ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
source "$(dirname "${BASH_SOURCE[0]}")/lib/layers.sh"

# The standard headers that call nothing of the system, or nothing beyond
# the memory and the exceptions every layer has.
cxx_headers='algorithm any array atomic barrier bit bitset charconv chrono compare complex concepts
  condition_variable coroutine deque exception execution format forward_list functional
  initializer_list iomanip ios iosfwd istream iterator latch limits list locale map memory
  memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex scoped_allocator
  semaphore set shared_mutex source_location span sstream stack stdexcept stop_token streambuf string
  string_view syncstream system_error tuple type_traits typeindex typeinfo unordered_map
  unordered_set utility valarray variant vector version
  cassert cctype cerrno cfenv cfloat cinttypes climits cmath cstdarg cstddef cstdint
  cstdlib cstring cuchar cwchar cwctype
  assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h math.h stdarg.h stdbool.h
  stddef.h stdint.h stdlib.h string.h uchar.h wchar.h wctype.h'
# The standard headers that are doors to the system, refused outside
# platform/ with the reason each is platform's:
# - <fstream>, <cstdio>, <stdio.h>: files opened by name, which follow
#   a link or a FIFO planted at a name we composed and are replaced in
#   place; every file goes through the safe replace and the bounded reads.
# - <filesystem>: every question and change of a folder or a name, asked
#   once in platform/ with the answer the library's rules want.
# - <iostream>: the standard streams (std::cout, std::cerr, std::cin),
#   which the library never prints to and the tool reaches through
#   platform/tool/StandardStreams.h, so that a message is one line.
# - <thread>, <future>: threads of the process (std::async starts one),
#   which the runs, the locks and the signals are not made to share.
# - <csignal>, <signal.h>: the door to the system's processes (kill,
#   raise, handlers), platform's alone.
# - <ctime>, <time.h>: the clock and the system's time zones; the tool's
#   times are computed from numbers with <chrono>'s calendar.
# - <clocale>, <locale.h>: setlocale changes the whole process's text
#   conversions, on which the library's output would then depend.
system_headers='fstream cstdio stdio.h filesystem iostream thread future csignal signal.h ctime time.h
  clocale locale.h'
# The calls of headers otherwise allowed that reach the system, refused by
# name outside platform/: the environment (getenv, secure_getenv, setenv,
# putenv, unsetenv), which would make a run depend on where it was
# started; commands and processes (system, popen, pclose), which run
# whatever the search path holds; the process's end (exit, _Exit,
# quick_exit, abort, atexit, at_quick_exit), which would skip the undoing
# of a replace and the return of a status; and the clocks' now, the
# system's time.
system_calls='(^|[^A-Za-z0-9_.>])(std::|::)?(getenv|secure_getenv|setenv|putenv|unsetenv|system|_?popen|_?pclose|exit|_Exit|quick_exit|abort|atexit|at_quick_exit)[[:space:]]*\(|_clock::now[[:space:]]*\('
# The compiler's own, which call nothing: SSE2 intrinsics for the string
# scan, the address sanitizer's interface for the node pool's poisoning.
compiler_headers='emmintrin.h sanitizer/asan_interface.h'
# The named dependencies, each in the one folder that wraps it.
dependency_headers() {
  case "$1" in
    container) echo lz4.h ;;
    cli) echo CLI/CLI.hpp ;;
    profile) echo sqlite3.h ;;
  esac
}

# The folders that only the tool links, the ones that may use platform/tool/
# (the build's list). The library's own platform/ is not among them: a call
# from there into platform/tool/ would leave the shared library a symbol it
# cannot resolve.
tool_folders=$(layer_tool_folders)
[[ -n $tool_folders ]] || { echo "check-layers: no tool folders in cmake/Component.cmake" >&2; exit 1; }

platform_tests='#[[:space:]]*(if|ifdef|ifndef|elif).*(_WIN32|__linux__|__GLIBC__|__APPLE__|_MSC_VER|__MINGW32__)'

# "FILE:LINE:TEXT" for every source line below the folders given.
sources() {
  grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' "^[[:space:]]*$1" "${@:2}" 2>/dev/null || true
}

# "FILE:LINE:TEXT" for every call of system_calls below `folder`, outside
# comments.
system_calls_in() {
  grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' "$system_calls" "$1" 2>/dev/null |
    grep -vE '^[^:]+:[0-9]+:[[:space:]]*(//|\*)' | sed 's/$/    (reaches the system, which only platform\/ calls)/' || true
}

# The refusals among the includes of `folder` ("FILE:LINE:TEXT" on
# standard input): a quoted one must be "folder/Header.h" of a folder in
# `uses`, platform/internal/ only from platform/; outside platform/, a
# <header> must be in `headers`.
refusals() {
  awk -v folder="$1" -v uses=" $2 " -v headers=" $(echo $3) " -v refused=" $(echo $system_headers) " \
      -v tools="$tool_folders" '
    function in_tool_folder(line,    count, names, i) {
      count = split(tools, names, " ")
      for (i = 1; i <= count; i++) if (index(line, names[i] "/") == 1) return 1
      return 0
    }
    match($0, /#[[:space:]]*include[[:space:]]*"[^"]*"/) {
      header = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", header); sub(/"$/, "", header)
      split(header, parts, "/")
      if (header !~ /^[a-z]+(\/[A-Za-z0-9_]+)+\.h$/) print $0 "    (not of the form \"folder/Header.h\")"
      else if (index(uses, " " parts[1] " ") == 0) print $0 "    (" folder "/ includes only" substr(uses, 1, length(uses) - 1) ")"
      else if (folder != "platform" && header ~ /^platform\/internal\//) print $0 "    (only platform/ includes platform/internal/)"
      else if (header ~ /^platform\/tool\// && !in_tool_folder($0)) print $0 "    (only the tool'"'"'s layers and platform/tool/ include platform/tool/)"
      next
    }
    folder != "platform" && match($0, /#[[:space:]]*include[[:space:]]*<[^>]*>/) {
      header = substr($0, RSTART, RLENGTH); sub(/^[^<]*</, "", header); sub(/>$/, "", header)
      if (index(refused, " " header " ") != 0) print $0 "    (reaches the system, which only platform/ calls)"
      else if (index(headers, " " header " ") == 0) print $0 "    (neither the standard library nor a dependency of " folder "/)"
    }'
}

# The includes of each room of `folder` against the order of its rooms.
room_refusals() {
  local folder=$1 rooms later room
  rooms=$(layer_rooms "$folder")
  [[ -n $rooms ]] || return 0
  later=" $rooms "
  for room in $rooms; do
    later=${later#* "$room" }
    later=" $later"
    sources '#[[:space:]]*include' "$folder/$room" |
      awk -v folder="$folder" -v room="$room" -v rooms=" $rooms " -v later="$later" '
        match($0, /#[[:space:]]*include[[:space:]]*"[^"]*"/) {
          header = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", header); sub(/"$/, "", header)
          split(header, parts, "/")
          if (parts[1] != folder || index(rooms, " " parts[2] " ") == 0 || parts[2] == room) next
          if (index(later, " " parts[2] " ") != 0) next
          if (later == " ") print $0 "    (" folder "/" room "/ is the last room: it includes no other)"
          else print $0 "    (" folder "/" room "/ includes only the rooms after it:" substr(later, 1, length(later) - 1) ")"
        }'
  done
}

found=""
for folder in $(layer_folders); do
  found+=$(room_refusals "$folder")$'\n'

  found+=$(sources '#[[:space:]]*include' "$folder" |
             refusals "$folder" "$(layer_uses "$folder")" "$cxx_headers $compiler_headers $(dependency_headers "$folder")")$'\n'
  [[ $folder == platform ]] && continue
  found+=$(sources "$platform_tests" "$folder" | grep -v '^export/nettoyer\.h:' || true)$'\n'
  found+=$(system_calls_in "$folder")$'\n'
done
found+=$(sources '#[[:space:]]*include' tests fuzz bench | grep -E ':[[:space:]]*#[[:space:]]*include[[:space:]]*"(\.\.|platform/internal/)' || true)
found=$(grep . <<<"$found" || true)
if [[ -n $found ]]; then
  echo "check-layers: includes against the layers, or system calls outside platform/:" >&2
  echo "$found" >&2
  exit 1
fi
echo "check-layers: every include in its layer's direction, and the system called only from platform/"

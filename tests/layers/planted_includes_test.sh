#!/usr/bin/env bash
# The layer check on a copy of the tree, first as it is (it passes), then
# with one include, test or call planted at a time that breaks the layers,
# the order of cli/'s rooms, or reaches the system outside platform/: each
# must fail, naming the file it was planted in.
#   bash tests/layers/planted_includes_test.sh ROOT
set -euo pipefail
root=$1
copy=$(mktemp -d)
source "$(dirname "$0")/../support/at_exit.sh"
at_exit 'rm -rf "$copy"'
folders=$(cd "$root" && for file in */CMakeLists.txt; do dirname "$file"; done | grep -vxE 'tests|fuzz|bench|cmake')
for folder in $folders scripts cmake; do cp -r "$root/$folder" "$copy/"; done
mkdir -p "$copy/tests" "$copy/fuzz" "$copy/bench"

if ! bash "$copy/scripts/check-layers.sh" "$copy" >/dev/null; then
  echo "the unchanged tree fails the layer check" >&2
  exit 1
fi

# FOLDER|LINE: what is planted, in FOLDER/Planted.cpp.
plants=(
  'container|#include "../json/ParseFailure.h"'
  'container|#include "json/ParseFailure.h"'
  'json|#include "ParseFailure.h"'
  'session|#include "platform/../json/JsonObject.h"'
  'session|#include "platform/internal/SystemCalls.h"'
  'session|#include <dirent.h>'
  'session|#include "platform/tool/Identity.h"'
  'export|#include "platform/tool/StandardStreams.h"'
  'platform|#include "platform/tool/Environment.h"'
  'platform/internal|#include "platform/tool/Identity.h"'
  'cli|#include <signal.h>'
  'json|#include <unistd.h>'
  'profile|#include <lz4.h>'
  'export|#if defined(_WIN32)'
  'tests|#include "../json/ParseFailure.h"'
  'fuzz|#include "platform/internal/SystemCalls.h"'
  'session|#include <fstream>'
  'cli|#include <cstdio>'
  'json|#include <stdio.h>'
  'container|#include <filesystem>'
  'export|#include <iostream>'
  'profile|#include <thread>'
  'session|#include <future>'
  'json|#include <csignal>'
  'cli|#include <ctime>'
  'container|#include <time.h>'
  'profile|#include <clocale>'
  'export|#include <locale.h>'
  'session|const char* home = getenv("HOME");'
  'cli|const char* home = std::getenv("HOME");'
  'profile|int set = ::setenv("HOME", "/", 1);'
  'json|int status = std::system("true");'
  'cli|FILE* pipe = popen("true", "r");'
  'export|FILE* pipe = _popen("true", "r");'
  'container|void stop() { std::exit(1); }'
  'session|void stop() { abort(); }'
  'profile|int handler = std::atexit(tidy);'
  'json|void stop() { std::quick_exit(1); }'
  'cli|const auto now = std::chrono::system_clock::now();'
  'cli/reports|#include "cli/commandline/FileNames.h"'
  'cli/commandline|#include "cli/sessions/SessionTargets.h"'
  'cli/sessions|#include "cli/commands/Commands.h"'
)
status=0
for plant in "${plants[@]}"; do
  folder=${plant%%|*}
  line=${plant#*|}
  printf '%s\n' "$line" > "$copy/$folder/Planted.cpp"
  if output=$(bash "$copy/scripts/check-layers.sh" "$copy" 2>&1); then
    echo "passed with $folder/ holding: $line" >&2
    status=1
  elif [[ $output != *"$folder/Planted.cpp:1:"* ]]; then
    echo "failed without naming $folder/Planted.cpp for: $line" >&2
    echo "$output" >&2
    status=1
  fi
  rm "$copy/$folder/Planted.cpp"
done
exit $status

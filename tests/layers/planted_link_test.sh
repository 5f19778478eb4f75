#!/usr/bin/env bash
# The shared library's own build on a copy of the tree, first as it is (it
# links), then with what the library's platform/ may not reach of
# platform/tool/, which only the tool links, planted in
# platform/GroupedNumber.cpp one at a time: an include of a platform/tool/
# header must fail to compile (the library's include roots hold platform/
# without platform/tool/), and a call through a declaration of its own
# must fail the library's link (-Wl,--no-undefined), which would otherwise
# leave the library a symbol that only a host's link finds missing. The
# planted object is one the export pulls in (the run's messages group
# their numbers), and the call (platform/tool/Environment.h's) sits in an
# initialiser that no optimisation may drop. The copy is built unoptimised, on two jobs, with the compilers
# given.
#   bash tests/layers/planted_link_test.sh ROOT C_COMPILER CXX_COMPILER
set -euo pipefail
root=$1
copy=$(mktemp -d)
source "$(dirname "$0")/../support/at_exit.sh"
at_exit 'rm -rf "$copy"'
tar -C "$root" --exclude='./.git' --exclude='./build*' -cf - . | tar -C "$copy" -xf -
planted=$copy/platform/GroupedNumber.cpp
cp "$planted" "$copy/GroupedNumber.cpp.orig"

build() {
  cmake --build "$copy/build" --target nettoyer -j2 2>&1
}
cmake -S "$copy" -B "$copy/build" -DCMAKE_BUILD_TYPE=Debug -DNETTOYER_BUILD_TESTS=OFF \
      -DCMAKE_C_COMPILER="$2" -DCMAKE_CXX_COMPILER="$3" >/dev/null
if ! output=$(build); then
  echo "the unchanged library does not build:" >&2
  echo "$output" | tail -n 20 >&2
  exit 1
fi

# The include must fail for the roots, not for want of the header.
if [[ ! -f $copy/platform/tool/Environment.h ]]; then
  echo "platform/tool/Environment.h, which the plants reach for, is not in the tree" >&2
  exit 1
fi
# WHAT|WHAT THE FAILED BUILD SAYS|THE LINES PLANTED
plants=(
  'an include|platform/tool/Environment.h: No such file|#include "platform/tool/Environment.h"'
  'a call|undefined reference to*environment_variable|#include <optional>
#include <string>
#include <string_view>
namespace nettoyer {
std::optional<std::u16string> environment_variable(std::u16string_view name);
static const bool planted_home = environment_variable(u"HOME").has_value();
}'
)
status=0
for plant in "${plants[@]}"; do
  what=${plant%%|*}
  rest=${plant#*|}
  expected=${rest%%|*}
  lines=${rest#*|}
  { cat "$copy/GroupedNumber.cpp.orig"; printf '%s\n' "$lines"; } >"$planted"
  if output=$(build); then
    echo "the library built with $what into platform/tool/ planted in platform/GroupedNumber.cpp" >&2
    status=1
  elif [[ $output != *$expected* ]]; then
    echo "$what into platform/tool/ failed the build without saying '$expected':" >&2
    echo "$output" | tail -n 20 >&2
    status=1
  fi
done
exit $status

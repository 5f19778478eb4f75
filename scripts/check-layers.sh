#!/usr/bin/env bash
# Fails when code outside platform/ includes an operating-system header,
# tests a platform macro or includes a platform-internal header: platform/
# is the only layer that calls the system. Tests, fuzz harnesses and the
# benchmarks' raw baselines may use the system directly (but not platform's
# internals), and the public C header chooses its calling convention per
# platform.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

os_headers='#[[:space:]]*include[[:space:]]*<(unistd\.h|fcntl\.h|sys/[^>]*|windows\.h|io\.h|malloc\.h)>'
platform_tests='#[[:space:]]*(if|ifdef|ifndef|elif).*(_WIN32|__linux__|__GLIBC__|__APPLE__|_MSC_VER|__MINGW32__)'
platform_internals='#[[:space:]]*include[[:space:]]*"platform/internal/'

# Lines matching `pattern` in the sources below the given folders.
matches() {
  local pattern=$1
  shift
  grep -rnE --include='*.h' --include='*.cpp' --include='*.c' "$pattern" "$@" 2>/dev/null || true
}

found=$( (matches "$os_headers|$platform_tests|$platform_internals" cli container export json session profile |
            grep -v '^export/nettoyer\.h:' || true
          matches "$platform_internals" tests fuzz bench) )
if [[ -n $found ]]; then
  echo "check-layers: only platform/ may call the system or include platform/internal/:" >&2
  echo "$found" >&2
  exit 1
fi
echo "check-layers: no OS header, platform test or platform-internal include outside platform/"

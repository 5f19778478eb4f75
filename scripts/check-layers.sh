#!/usr/bin/env bash
# Fails when code outside platform/ includes an operating-system header or
# tests a platform macro: platform/ is the only layer that calls the system.
# Tests, fuzz harnesses and the benchmarks' raw baselines may use the
# system directly, and the public C header chooses its calling convention
# per platform.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

os_headers='#[[:space:]]*include[[:space:]]*<(unistd\.h|fcntl\.h|sys/[^>]*|windows\.h|io\.h|malloc\.h)>'
platform_tests='#[[:space:]]*(if|ifdef|ifndef|elif).*(_WIN32|__linux__|__GLIBC__|__APPLE__|_MSC_VER|__MINGW32__)'

found=$(grep -rnE --include='*.h' --include='*.cpp' --include='*.c' "$os_headers|$platform_tests" \
          cli container export json session 2>/dev/null | grep -v '^export/nettoyer\.h:' || true)
if [[ -n $found ]]; then
  echo "check-layers: only platform/ may include an OS header or test the platform:" >&2
  echo "$found" >&2
  exit 1
fi
echo "check-layers: no OS header or platform test outside platform/"

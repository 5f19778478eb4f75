#!/usr/bin/env bash
# Fails when the table of layers in HACKING.md ("## Layers and their
# direction") differs from what the include roots let each folder include
# (scripts/lib/layers.sh): a folder missing, one too many, or another list.
#   bash scripts/check-layer-table.sh [ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
source "$(dirname "${BASH_SOURCE[0]}")/lib/layers.sh"

# "FOLDER USES..." as the table says, sorted, one folder a line. The table
# is the indented block that opens the section.
table=$(sed -n '/^## Layers and their direction/,/^## /p' "$root/HACKING.md" |
          sed -nE '/^    [a-z]/{s/──►//;p}' | while read -r folder uses; do
            echo "$folder $(tr ' ' '\n' <<<"$folder $uses" | grep . | sort -u | paste -sd ' ' -)"
          done | sort)
roots=$(for folder in $(layer_folders); do echo "$folder $(layer_uses "$folder")"; done | sort)
if [[ $table != "$roots" ]]; then
  echo "check-layer-table: HACKING.md's table of layers is not what the include roots hold" >&2
  diff <(echo "$table") <(echo "$roots") | sed 's/^</  HACKING.md:/; s/^>/  the roots: /' >&2 || true
  exit 1
fi
echo "check-layer-table: HACKING.md's table of layers is the include roots'"

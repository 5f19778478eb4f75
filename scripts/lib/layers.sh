# shellcheck shell=bash
# The layers as the build declares them, for the scripts that check them
# (check-layers.sh, check-layer-table.sh). Sourced, not run, with $root the
# repository's root:
#
#   layer_folders          the folders that make components, one a line
#   layer_uses FOLDER      the folders FOLDER's code may include, itself
#                          among them, sorted, on one line
#   layer_tool_folders     the folders whose code may include platform/tool/,
#                          on one line (cmake/Component.cmake's
#                          NETTOYER_TOOL_FOLDERS)
#   layer_rooms FOLDER     the rooms of FOLDER in their order, on one line,
#                          each of which includes only itself and the rooms
#                          after it: FOLDER/CMakeLists.txt's
#                          set(FOLDER_rooms ...); nothing for a folder
#                          without rooms
#
# A folder's code may include what the include roots of its targets hold:
# the folders its FOLDER/CMakeLists.txt names in nettoyer_component(FOLDER
# USES ...) and in nettoyer_include_root(TARGET ...). The build makes the
# roots from the same calls, so what is read here is what the compiler
# sees.

layer_folders() {
  local file
  for file in "$root"/*/CMakeLists.txt; do
    grep -qE '^[[:space:]]*nettoyer_(component|include_root)\(' "$file" && basename "$(dirname "$file")"
  done
}

layer_uses() {
  sed -nE -e 's/^[[:space:]]*nettoyer_component\(([a-z]+)( USES ([a-z ]+))?.*/\1 \3/p' \
          -e 's/^[[:space:]]*nettoyer_include_root\([A-Za-z0-9_]+ ([a-z ]+)\).*/\1/p' "$root/$1/CMakeLists.txt" |
    tr ' ' '\n' | grep . | sort -u | paste -sd ' ' -
}

layer_tool_folders() {
  sed -nE 's/^set\(NETTOYER_TOOL_FOLDERS ([a-z/ ]+)\)$/\1/p' "$root/cmake/Component.cmake"
}

layer_rooms() {
  sed -nE "s/^[[:space:]]*set\($1_rooms ([a-z ]+)\).*/\1/p" "$root/$1/CMakeLists.txt"
}

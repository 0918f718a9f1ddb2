#!/usr/bin/env bash
# Every ELF binary and shared library of the build tree: each RUNPATH or
# RPATH entry must be an absolute path or start with $ORIGIN. An empty entry
# (as in "a::b" or a trailing ':') or a relative one is resolved from the
# current folder, where anyone can place a library of the same name.
#   CheckRunpath.sh BUILD_DIR [SKIP_DIR...]
set -euo pipefail
build="$1"
shift
prune=()
for skip in "$@"; do prune+=(-path "$skip" -prune -o); done
checked=0
bad=0
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  checked=$((checked + 1))
  while IFS= read -r paths; do
    IFS=':' read -r -a entries <<<"$paths"
    # A trailing ':' leaves no element for read -a: count separators too.
    if [ "${paths: -1}" = ":" ] || [ "${paths:0:1}" = ":" ] || [[ "$paths" == *"::"* ]]; then
      echo "$file: empty entry in [$paths]"
      bad=$((bad + 1))
    fi
    for entry in "${entries[@]}"; do
      case "$entry" in
        /* | '$ORIGIN' | '$ORIGIN/'*) ;;
        '') ;;
        *) echo "$file: relative entry '$entry' in [$paths]"; bad=$((bad + 1)) ;;
      esac
    done
  done < <(readelf -d "$file" 2>/dev/null | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p')
done < <(find "$build" "${prune[@]}" -type f \( -perm -u+x -o -name '*.so*' \) -print0)
echo "checked $checked ELF files"
[ "$checked" -gt 0 ] || { echo "no ELF file found under $build"; exit 1; }
[ "$bad" -eq 0 ]

#!/usr/bin/env bash
# The dynamic symbols a shared library defines must all be the marked API:
# functions, variables, vtables and type information of the namespace Vesk.
# Anything else, such as a standard-library template instantiated inside the
# library (std::_Hashtable<...>), is an internal leaking across the boundary.
#   CheckExports.sh LIBRARY...
set -euo pipefail
status=0
for library in "$@"; do
  count=0
  while IFS= read -r symbol; do
    count=$((count + 1))
    case "$symbol" in
      'Vesk::'* | 'typeinfo for Vesk::'* | 'typeinfo name for Vesk::'* | 'vtable for Vesk::'* | \
        'guard variable for Vesk::'*) ;;
      *) echo "$library: exports $symbol"; status=1 ;;
    esac
  done < <(nm -D --defined-only "$library" | awk '{ $1 = ""; $2 = ""; sub(/^  /, ""); print }' | c++filt)
  echo "$library: $count symbols"
  [ "$count" -gt 0 ] || { echo "$library: no symbol at all"; status=1; }
done
exit $status

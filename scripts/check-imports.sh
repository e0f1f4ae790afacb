#!/usr/bin/env bash
# check-imports.sh <objdump> <allowed-list> <program>...
#   Lists the DLL imports of each program (objdump -p) and fails when one is
#   not in <allowed-list>, the imports checked to exist on the oldest Windows
#   the programs claim to run on, or when a program's PE header asks for a
#   newer subsystem version than that list's "# subsystem" line allows.
# check-imports.sh --list <objdump> <program>...   prints the imports only.
set -euo pipefail
list_only=0
[ "${1:-}" = --list ] && { list_only=1; shift; }
objdump=$1; shift
if [ $list_only = 0 ]; then allowed=$1; shift; fi

# "dll!function" a line; imports by ordinal come out as "dll!#ordinal".
imports_of() {
  "$objdump" -p "$1" | awk '
    /^\tDLL Name: / { dll = tolower($3); next }
    /^\tvma: +Hint\/Ord/ { in_table = 1; next }
    in_table && NF == 0 { in_table = 0; next }
    in_table && dll != "" {
      if (NF >= 3) print dll "!" $3; else if (NF == 2) print dll "!#" $1
    }'
}

if [ $list_only = 1 ]; then
  for p in "$@"; do imports_of "$p"; done | sort -u
  exit 0
fi

max_subsystem=$(sed -n 's/^# subsystem \([0-9.]*\).*/\1/p' "$allowed")
rc=0
for p in "$@"; do
  [ -f "$p" ] || { echo "missing: $p"; rc=1; continue; }
  unknown=$(imports_of "$p" | sort -u | grep -vxF -f <(grep -v '^#' "$allowed") || true)
  if [ -n "$unknown" ]; then
    echo "$(basename "$p") imports functions not checked against $(basename "$allowed"):"
    echo "$unknown" | sed 's/^/  /'
    rc=1
  fi
  subsystem=$("$objdump" -p "$p" | awk '/^MajorSubsystemVersion/ { a = $2 } /^MinorSubsystemVersion/ { b = $2 } END { print a "." b }')
  if [ -n "$max_subsystem" ] && awk -v s="$subsystem" -v m="$max_subsystem" 'BEGIN { exit !(s + 0 > m + 0) }'; then
    echo "$(basename "$p") asks for subsystem version $subsystem, above $max_subsystem"
    rc=1
  fi
  echo "$(basename "$p"): subsystem $subsystem, $(imports_of "$p" | wc -l) imports"
done
exit $rc

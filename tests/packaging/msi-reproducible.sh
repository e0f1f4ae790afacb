#!/usr/bin/env bash
# msi-reproducible.sh <build-msi.sh options...>: builds the package twice, a
# second apart, into two folders, and fails unless both are the same bytes.
set -euo pipefail
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for n in one second/two; do
  mkdir -p "$dir/$(dirname $n)"
  sleep 1
  bash "$(dirname "$0")/../../packaging/msi/build-msi.sh" "$@" --out "$dir/$n.msi" > /dev/null
done
cmp "$dir/one.msi" "$dir/second/two.msi" || { echo "msi-reproducible.sh: the two builds differ" >&2; exit 1; }
echo "msi-reproducible.sh: two builds, the same bytes ($(sha256sum < "$dir/one.msi" | cut -c1-16)...)"

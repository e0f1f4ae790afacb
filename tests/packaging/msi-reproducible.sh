#!/usr/bin/env bash
# msi-reproducible.sh <package> <build-msi.sh options...>: builds the package
# twice more, a second apart, in another folder, and fails unless all three
# are the same bytes.
set -euo pipefail
package=$1; shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for n in one two; do
  sleep 1
  bash "$(dirname "$0")/../../packaging/msi/build-msi.sh" "$@" --out "$dir/$n.msi"
done
for n in one two; do
  cmp "$package" "$dir/$n.msi" || { echo "msi-reproducible.sh: $n.msi differs from $package" >&2; exit 1; }
done
echo "msi-reproducible.sh: three builds, the same bytes ($(sha256sum < "$package" | cut -c1-16)...)"

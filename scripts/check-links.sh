#!/usr/bin/env bash
# Checks that every relative link of the README and of docs/*.md names a file
# or folder that exists (an anchor after "#" is not checked). Exits 1 naming
# each broken link.
set -u
cd "$(dirname "$0")/.."
status=0
for page in README.md docs/*.md; do
  dir=$(dirname "$page")
  # Markdown links and images: ](target) or ](target "title").
  while IFS= read -r target; do
    case $target in
      http://*|https://*|mailto:*|\#*) continue ;;
    esac
    path=${target%%#*}
    [ -n "$path" ] || continue
    if [ ! -e "$dir/$path" ]; then
      echo "$page: broken link: $target"
      status=1
    fi
  done < <(grep -o '](\([^) ]*\)' "$page" | sed 's/^](//')
done
[ $status = 0 ] && echo "check-links.sh: every relative link of README.md and docs/ names a file that exists"
exit $status

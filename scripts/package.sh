#!/usr/bin/env bash
# Release archives of the shipped programs:
#   scripts/package.sh [--out DIR] [--build64 DIR] [--build32 DIR] [--jobs N] [--no-build]
#   scripts/package.sh --check [--jobs N] [--keep]
#   scripts/package.sh --check-tree TREE [--jobs N] [--keep]
#
# Builds the shipped targets (brellin.exe, brellinc.exe, tavrin2.en.dll,
# tavrin2.tc.dll) of the 64-bit and the 32-bit Windows build (build/windows and
# build/windows32 by default, configured when missing) and writes
#   DIR/brellin-<version>-win64.zip, DIR/brellin-<version>-win32.zip, DIR/SHA256SUMS
# (DIR: dist). The version is BRELLIN_VERSION_TEXT of res/version.h, the one
# in the programs' version resources; both are checked. The archives are the
# same bytes for the same commit: entries sorted, every date the commit's
# (or $SOURCE_DATE_EPOCH), no time stamp in the programs' PE headers, no
# build folder in their bytes.
#
# --check builds the shipped targets twice, in two fresh folders of
# different names under build/reproducible (with BRELLIN_TESTS=OFF), packages
# both and fails unless the archives and SHA256SUMS are byte for byte the
# same. --keep leaves the two trees there.
#
# --check-tree compares an existing Windows build tree (the one CI has just
# built, tests and all) with one fresh build of the same architecture's
# shipped targets in build/reproducible: the four programs and libraries and
# the architecture's archive must be the same bytes. Half the cost of
# --check per architecture, for the test run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

out=dist build64=build/windows build32=build/windows32 jobs=$(nproc) build=1 check=0 keep=0 against=
while [ $# -gt 0 ]; do
  case $1 in
    --out) out=${2:?}; shift ;;
    --build64) build64=${2:?}; shift ;;
    --build32) build32=${2:?}; shift ;;
    --jobs) jobs=${2:?}; shift ;;
    --no-build) build=0 ;;
    --check) check=1 ;;
    --check-tree) check=1 against=${2:?}; shift ;;
    --keep) keep=1 ;;
    -h|--help) sed -n '2,5p' "$0" | sed 's/^# *//'; exit 0 ;;
    *) sed -n '2,5p' "$0" | sed 's/^# *//' >&2; exit 2 ;;
  esac
  shift
done

say() { echo "package.sh: $*"; }
fail() { echo "package.sh: $*" >&2; exit 1; }

shipped=(brellin.exe brellinc.exe tavrin2.en.dll tavrin2.tc.dll brellinmsi.dll)
targets=(brellin brellinc tavrin2_en tavrin2_tc brellinmsi)
# What a distributor needs to build the MSI package of their release, in the
# archives' msi folder beside brellinmsi.dll.
msi_sources=(packaging/msi/mplayer.wxs packaging/msi/build-msi.sh)
version=$(sed -n 's/^#define BRELLIN_VERSION_TEXT "\([0-9.]*\)".*/\1/p' res/version.h)
[ -n "$version" ] || fail "no BRELLIN_VERSION_TEXT in res/version.h"

# build_tree <dir> <toolchain> [cmake options...]: the shipped targets only.
build_tree() {
  local dir=$1 toolchain=$2; shift 2
  local log=$dir.log
  mkdir -p "$(dirname "$dir")"
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE="$root/$toolchain" "$@" \
      > "$log" 2>&1 || { cat "$log"; fail "configuring $dir failed"; }
  fi
  cmake --build "$dir" -j"$jobs" --target "${targets[@]}" >> "$log" 2>&1 \
    || { tail -n 40 "$log"; fail "building $dir failed"; }
  rm -f "$log"
}

# The checks each shipped file must pass: a PE without a link time, the
# version of res/version.h in its version resource, no build folder inside.
check_file() {  # <file> <objdump> <build folder>
  local file=$1 objdump=$2 tree=$3 stamp
  stamp=$("$objdump" -p "$file" | awk -F'\t' '/^Time\/Date/ { print $NF }')
  case $stamp in
    *1970*) ;;
    *) fail "$file has a link time in its header ($stamp); link with -Wl,--no-insert-timestamp" ;;
  esac
  if grep -qaF -e "$tree" -e "$root" "$file"; then
    fail "$file holds the path of its build or source folder"
  fi
  python3 - "$file" "$version" <<'EOF' || exit 1
import struct, sys
path, version = sys.argv[1], sys.argv[2]
data = open(path, 'rb').read()
at = data.find(struct.pack('<I', 0xFEEF04BD))  # VS_FIXEDFILEINFO
if at < 0:
    sys.exit(f'package.sh: {path} has no version resource')
ms, ls = struct.unpack_from('<II', data, at + 8)
fixed = f'{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}'
text = ('FileVersion\0'.encode('utf-16-le'))
t = data.find(text)
value = None
if t >= 0:
    t += len(text)
    # The value follows after padding to a 32-bit boundary.
    rest = data[t:t + 200].decode('utf-16-le', 'replace').lstrip('\0')
    value = rest.split('\0', 1)[0]
if fixed != version or value != version:
    sys.exit(f'package.sh: {path} has version {fixed} / {value!r}, res/version.h says {version}')
EOF
}

# The date of every archive entry: the commit's, so that it says something
# and is the same in every build of it.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)}

# package_arch <tree> <win64|win32> <out dir>: the architecture's archive.
package_arch() {
  local tree=$1 arch=$2 dest=$3 objdump files f
  if [ $arch = win64 ]; then objdump=x86_64-w64-mingw32-objdump; else objdump=i686-w64-mingw32-objdump; fi
  mkdir -p "$dest"
  dest=$(realpath "$dest")
  tree=$(realpath "$tree")
  rm -f "$dest/brellin-$version-$arch.zip"
  files=()
  for f in "${shipped[@]}"; do
    [ -f "$tree/app/$f" ] || fail "$tree/app/$f is missing (was $tree built?)"
    check_file "$tree/app/$f" "$objdump" "$tree"
    files+=("$tree/app/$f")
  done
  for f in "${msi_sources[@]}"; do
    files+=("$root/$f")
  done
  python3 - "$dest/brellin-$version-$arch.zip" "brellin-$version-$arch" "$epoch" "$version" "$arch" "${files[@]}" <<'EOF'
import os, sys, time, zipfile
zip_path, folder, epoch, version, arch, *files = sys.argv[1:]
# The package's custom actions and sources go into msi/, beside each other as build-msi.sh expects them.
in_msi = ('brellinmsi.dll', 'mplayer.wxs', 'build-msi.sh')
date = time.gmtime(max(int(epoch), 315532800))[:6]
bits = '64' if arch == 'win64' else '32'
readme = f"""brellin {version} ({bits}-bit): the file-association tool of the MPlayer distribution for Windows

What is inside
  brellin.exe     the dialog: tick the formats Explorer should open with MPlayer, then Associate
  brellinc.exe    the same from the command line, for installers, uninstallers and scripts
  tavrin2.en.dll  English texts
  tavrin2.tc.dll  Traditional Chinese texts (Simplified Chinese is built in)

How to use it
  Copy the four files into the folder of mplayer.exe (or its "codecs" folder) and start brellin.exe.
  The language is the "Language" key of [Option] in pz.ini there (1 Simplified Chinese, 2 English,
  3 Traditional Chinese). Associating for all users needs an administrator; the key assos_scope=user
  in pz.ini, or brellinc --user, associates for your account only.

  brellinc associate --all --quiet       what an installer runs after copying the player
  brellinc restore --quiet               what its uninstaller runs first (needs no mplayer.exe)
  brellinc list                          every format and what opens it now
  brellinc export-defaults FILE --all    Windows' default-associations XML (Dism, Group Policy, MDM)
  brellinc --help                        every command and option
  Exit codes: 0 done, 1 a format failed, 2 a usage error.

The MSI package (Group Policy, Intune, Configuration Manager)
  msi/build-msi.sh builds one from a distribution folder of this architecture with wixl (Debian's wixl
  and msitools): msi/build-msi.sh --dist DIR --arch {'x64' if arch == 'win64' else 'x86'} --version X.Y.Z.W --out mplayer.msi
  msi/mplayer.wxs is its WiX source, msi/brellinmsi.dll its custom actions (brellinc associate / restore).

SHA256SUMS beside the archives lists their SHA-256 sums.
"""
def entry(p):
    name = os.path.basename(p)
    return (f'{folder}/msi/{name}' if name in in_msi else f'{folder}/{name}', open(p, 'rb').read())
entries = [entry(p) for p in files]
entries.append((f'{folder}/README.txt', readme.replace('\n', '\r\n').encode('utf-8')))
with zipfile.ZipFile(zip_path, 'w') as z:
    for name, data in sorted(entries):
        info = zipfile.ZipInfo(name, date_time=date)
        info.create_system = 3
        info.external_attr = (0o100755 if name.endswith('.sh') else 0o100644) << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, data, compresslevel=9)
EOF
}

# package <tree64> <tree32> <out dir>: both archives and their sums.
package() {
  local dest=$3
  mkdir -p "$dest"
  rm -f "$dest/SHA256SUMS"
  package_arch "$1" win64 "$dest"
  package_arch "$2" win32 "$dest"
  (cd "$dest" && sha256sum "brellin-$version-win32.zip" "brellin-$version-win64.zip" > SHA256SUMS)
}

if [ $check = 0 ]; then
  if [ $build = 1 ]; then
    build_tree "$build64" cmake/mingw-w64.cmake
    build_tree "$build32" cmake/mingw-w64-i686.cmake
  fi
  package "$build64" "$build32" "$out"
  say "wrote $out/brellin-$version-win64.zip, $out/brellin-$version-win32.zip and $out/SHA256SUMS"
  exit 0
fi

# --check-tree: this tree against one fresh build of its architecture.
if [ -n "$against" ]; then
  [ -f "$against/CMakeCache.txt" ] || fail "$against is no build tree"
  toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$against/CMakeCache.txt")
  case $toolchain in
    *mingw-w64-i686.cmake) arch=win32 toolchain=cmake/mingw-w64-i686.cmake ;;
    *mingw-w64.cmake) arch=win64 toolchain=cmake/mingw-w64.cmake ;;
    *) fail "$against is not a Windows build tree (toolchain: ${toolchain:-none})" ;;
  esac
  fresh=build/reproducible/$arch
  rm -rf "$fresh"
  start=$SECONDS
  build_tree "$fresh/tree" $toolchain -DBRELLIN_TESTS=OFF
  package_arch "$against" $arch "$fresh/given"
  package_arch "$fresh/tree" $arch "$fresh/fresh"
  rc=0
  for f in "${shipped[@]}"; do
    cmp -s "$against/app/$f" "$fresh/tree/app/$f" \
      || { echo "package.sh: $f differs: $(cmp "$against/app/$f" "$fresh/tree/app/$f" | head -n1)" >&2; rc=1; }
  done
  cmp -s "$fresh/given/brellin-$version-$arch.zip" "$fresh/fresh/brellin-$version-$arch.zip" \
    || { echo "package.sh: brellin-$version-$arch.zip differs between $against and a fresh build" >&2; rc=1; }
  [ $rc = 1 ] || say "reproducible: $against and a fresh build give the same brellin-$version-$arch.zip ($(sha256sum "$fresh/fresh/brellin-$version-$arch.zip" | cut -c1-16)...) in $((SECONDS - start)) s"
  [ $keep = 1 ] || rm -rf "$fresh"
  exit $rc
fi

# --check: the same commit built in two clean folders whose paths differ in
# name and depth.
base=build/reproducible
trees=("$base/one" "$base/second/tree")
rm -rf "$base"
start=$SECONDS
for t in "${trees[@]}"; do
  build_tree "$t/windows" cmake/mingw-w64.cmake -DBRELLIN_TESTS=OFF
  build_tree "$t/windows32" cmake/mingw-w64-i686.cmake -DBRELLIN_TESTS=OFF
  package "$t/windows" "$t/windows32" "$t/dist"
  say "built and packaged $t in $((SECONDS - start)) s so far"
done
rc=0
for f in "brellin-$version-win64.zip" "brellin-$version-win32.zip" SHA256SUMS; do
  if ! cmp -s "${trees[0]}/dist/$f" "${trees[1]}/dist/$f"; then
    echo "package.sh: $f differs between the two builds" >&2
    rc=1
  fi
done
if [ $rc = 1 ]; then
  for arch in windows windows32; do
    for f in "${shipped[@]}"; do
      cmp -s "${trees[0]}/$arch/app/$f" "${trees[1]}/$arch/app/$f" \
        || echo "package.sh:   $arch/app/$f differs: $(cmp "${trees[0]}/$arch/app/$f" "${trees[1]}/$arch/app/$f" | head -n1)" >&2
    done
  done
else
  say "reproducible: both builds gave the same archives ($(cut -c1-16 "${trees[0]}/dist/SHA256SUMS" | tr '\n' ' ')...) in $((SECONDS - start)) s"
fi
[ $keep = 1 ] || rm -rf "$base"
exit $rc

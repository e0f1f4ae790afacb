#!/usr/bin/env bash
# Builds the MSI package of a distribution folder with wixl (Debian's wixl):
#   build-msi.sh --dist DIR --out FILE.msi [--arch x64|x86] [--version X.Y.Z[.W]] [--actions brellinmsi.dll]
#
# DIR is the distribution of one architecture as it is to be installed into
# Program Files\MPlayer (mplayer.exe, brellin.exe, brellinc.exe, the language
# libraries, micons.dll, pz.ini, codecs\ ...: every file below it). --arch is
# x64 (the default) or x86; --actions is the custom-action library of that
# architecture (by default brellinmsi.dll beside this script, as the release
# archives carry it). The version defaults to 1.0.0.0; Windows Installer
# compares the first three fields when one package replaces another.
#
# The same folder, version and architecture give the same bytes: the product
# code and the package code are name-based GUIDs of the version, the
# architecture and the files, the component GUIDs follow the file paths, and
# every time inside is $SOURCE_DATE_EPOCH (else the last commit's, else 1980).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

dist= out= arch=x64 version=1.0.0.0 actions=$here/brellinmsi.dll
usage() { sed -n '2,3p' "$0" | sed 's/^# *//' >&2; exit 2; }
while [ $# -gt 0 ]; do
  case $1 in
    --dist) dist=${2:?}; shift ;;
    --out) out=${2:?}; shift ;;
    --arch) arch=${2:?}; shift ;;
    --version) version=${2:?}; shift ;;
    --actions) actions=${2:?}; shift ;;
    -h|--help) usage ;;
    *) usage ;;
  esac
  shift
done
[ -n "$dist" ] && [ -n "$out" ] || usage
case $arch in x64|x86) ;; *) echo "build-msi.sh: --arch is x64 or x86" >&2; exit 2 ;; esac
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+(\.[0-9]+)?$ ]] || { echo "build-msi.sh: --version is X.Y.Z or X.Y.Z.W" >&2; exit 2; }
for f in mplayer.exe brellinc.exe; do
  [ -f "$dist/$f" ] || { echo "build-msi.sh: $dist/$f is missing" >&2; exit 1; }
done
[ -f "$actions" ] || { echo "build-msi.sh: $actions is missing (--actions)" >&2; exit 1; }
command -v wixl > /dev/null || { echo "build-msi.sh: wixl is missing (Debian: apt-get install wixl)" >&2; exit 1; }

epoch=${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct 2>/dev/null || echo 315532800)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A copy of the folder with every file's time set to the epoch: the cabinet
# stores the files' times.
cp -r "$dist" "$work/files"
cp "$actions" "$work/brellinmsi.dll"
find "$work/files" "$work/brellinmsi.dll" -exec touch -h -d "@$epoch" {} +

python3 - "$work" "$arch" "$version" > "$work/defines" <<'PY'
import hashlib, os, sys, uuid
from xml.sax.saxutils import quoteattr
work, arch, version = sys.argv[1:]
root = os.path.join(work, 'files')
# Our own namespace for the name-based GUIDs of the package.
space = uuid.UUID('9d1c5d0e-3f5a-5b8e-8a61-0c7f4e2b9a33')
guid = lambda name: str(uuid.uuid5(space, name)).upper()
files = []
for top, dirs, names in os.walk(root):
    dirs.sort()
    for n in sorted(names):
        files.append(os.path.relpath(os.path.join(top, n), root).replace(os.sep, '\\'))
# Ids from the relative path; one component a file, with a GUID that follows
# the path (and the architecture), not the version. wixl takes neither
# absolute sources nor Component/@Directory: the components sit in their
# folders, the sources are relative to the work folder.
def ident(prefix, path):
    return prefix + hashlib.sha1(path.lower().encode('utf-8')).hexdigest()[:24]
win64 = 'yes' if arch == 'x64' else 'no'
lines = ['<?xml version="1.0" encoding="utf-8"?>',
         '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi"><Fragment>', '<DirectoryRef Id="INSTALLFOLDER">']
components = []
def folder(rel):
    depth = len(rel)
    inside = [f for f in files if f.split('\\')[:depth] == rel]
    for f in inside:
        parts = f.split('\\')
        if len(parts) == depth + 1:
            components.append(ident('c', f))
            lines.append(f'<Component Id="{ident("c", f)}" Guid="{guid(arch + " " + f.lower())}" Win64="{win64}">'
                         f'<File Id="{ident("f", f)}" Name={quoteattr(parts[-1])} '
                         f'Source={quoteattr("files/" + "/".join(parts))} KeyPath="yes"/></Component>')
    for c in sorted({f.split('\\')[depth] for f in inside if len(f.split('\\')) > depth + 1}):
        sub = rel + [c]
        lines.append(f'<Directory Id="{ident("d", chr(92).join(sub))}" Name={quoteattr(c)}>')
        folder(sub)
        lines.append('</Directory>')
folder([])
lines.append('</DirectoryRef><ComponentGroup Id="DistributionFiles">')
lines += [f'<ComponentRef Id="{c}"/>' for c in components]
lines.append('</ComponentGroup></Fragment></Wix>')
open(os.path.join(work, 'files.wxs'), 'w', encoding='utf-8').write('\n'.join(lines) + '\n')
# The package code names these bytes: the version, the architecture and the files.
digest = hashlib.sha256(f'{version} {arch}'.encode())
for f in files:
    digest.update(f.encode('utf-8') + b'\0' + open(os.path.join(root, *f.split('\\')), 'rb').read())
digest.update(open(os.path.join(work, 'brellinmsi.dll'), 'rb').read())
print(guid(f'product {version} {arch}'))
print(guid('package ' + digest.hexdigest()))
PY
{ read -r product; read -r package; } < "$work/defines"

defines=(-D Arch=$arch -D Version=$version -D ProductCode=$product -D PackageCode=$package
         -D CustomActions=brellinmsi.dll)
# ASSOCIATE is checked against the user formats of the distribution's pz.ini.
settings=files/pz.ini
[ -f "$work/$settings" ] || { settings=no-settings.ini; : > "$work/$settings"; }
defines+=(-D Settings="$settings")
out=$(realpath "$out")
cp "$here/mplayer.wxs" "$work/"
(cd "$work" && wixl -a $arch "${defines[@]}" -o "$out" mplayer.wxs files.wxs 2> wixl.log) \
  || { cat "$work/wixl.log" >&2; exit 1; }
# wixl knows no Execute="rollback" (it writes an immediate action): the
# rollback action's type is set here (3329: DLL, rollback, in the script,
# without impersonation).
msibuild "$out" -q "UPDATE CustomAction SET Type=3329 WHERE Action='BrellinUndoAssociate'"

# wixl writes a random revision number (the package code) and the time of the
# build into the summary information: both are set to this package's own.
revision=$(msiinfo suminfo "$out" | sed -n 's/^Revision number (UUID): //p')
python3 - "$out" "$revision" "{$package}" "$epoch" <<'PY'
import struct, sys, time
path, revision, package, epoch = sys.argv[1:]
data = bytearray(open(path, 'rb').read())
at = data.find(revision.encode('ascii'))
if len(revision) != 38 or at < 0 or data.find(revision.encode('ascii'), at + 1) >= 0:
    sys.exit(f'build-msi.sh: the revision number {revision} is not once in {path}')
data[at:at + 38] = package.encode('ascii')
# VT_FILETIME properties (type 64) that hold a time near now: created, last saved.
to_filetime = lambda t: (int(t) + 11644473600) * 10_000_000
now, day = to_filetime(time.time()), to_filetime(86400) - to_filetime(0)
found = 0
i = data.find(struct.pack('<I', 64))
while i >= 0:
    value, = struct.unpack_from('<Q', data, i + 4)
    if abs(value - now) < day:
        struct.pack_into('<Q', data, i + 4, to_filetime(epoch))
        found += 1
    i = data.find(struct.pack('<I', 64), i + 1)
if found != 2:
    sys.exit(f'build-msi.sh: {found} times of the build in {path}, not 2')
open(path, 'wb').write(data)
PY
echo "build-msi.sh: wrote $out (MPlayer $version, $arch; product code {$product}, package code {$package})"

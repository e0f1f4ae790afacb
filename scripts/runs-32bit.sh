#!/usr/bin/env bash
# Exits 0 when this machine can run 32-bit x86 programs, which Wine needs for
# 32-bit Windows programs (Debian's wine32 loader is one). Kernels started
# without IA-32 emulation refuse them, and then Wine cannot run them in any mode.
# The probe is a minimal i386 ELF program that only exits with status 0.
set -u
probe=$(mktemp)
trap 'rm -f "$probe"' EXIT
printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' > "$probe"
# header: executable, i386, entry 0x08048054, program headers at 52, one of 32 bytes
printf '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' >> "$probe"
printf '\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00' >> "$probe"
# one loadable segment: the whole file at 0x08048000, readable and executable
printf '\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00' >> "$probe"
# mov eax, 1 (exit); xor ebx, ebx; int 0x80
printf '\xb8\x01\x00\x00\x00\x31\xdb\xcd\x80' >> "$probe"
chmod +x "$probe"
"$probe" 2>/dev/null

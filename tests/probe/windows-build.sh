#!/bin/sh
# Cross-compiles dialprobe.dll for 32-bit Windows and checks what the program binds to: the three
# decorated standard-call exports and nothing else, the Remote Access Service and OLE imports,
# and the version record. The DLL cannot run here.
#   windows-build.sh SOURCE_DIR BUILD_DIR
# Exit status 77: no cross compiler.
set -eu
src=$1
out=$2
for tool in i686-w64-mingw32-gcc i686-w64-mingw32-windres i686-w64-mingw32-objdump; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is missing; install g++-mingw-w64-i686 and binutils-mingw-w64-i686"
    exit 77
  fi
done

# A build of its own: the sanitizer and compiler settings of the host build must not leak in.
env -u CFLAGS -u LDFLAGS cmake -S "$src/src/probe" -B "$out" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release >"$out.log" 2>&1 ||
  { cat "$out.log"; echo "FAIL: configuring the Windows build failed (log above)"; exit 1; }
cmake --build "$out" >>"$out.log" 2>&1 ||
  { cat "$out.log"; echo "FAIL: building dialprobe.dll failed (log above)"; exit 1; }
dll=$out/dialprobe.dll

fail() { echo "FAIL: $*"; exit 1; }
dump=$(i686-w64-mingw32-objdump -p "$dll")

exports=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort)
expected='_CloseInternetConnection@0
_GetConnectionByteCounts@8
_IsConnectedToInternet@8'
[ "$exports" = "$expected" ] ||
  fail "dialprobe.dll exports '$exports'; expected exactly $(echo $expected); see win/dialprobe.def"

for import in RasEnumConnectionsA RasGetConnectStatusA RasGetProjectionInfoA RasHangUpA \
  SysReAllocString; do
  printf '%s\n' "$dump" | grep -qw "$import" || fail "dialprobe.dll does not import $import"
done

# The version record's strings are UTF-16; the fixed part holds 3.0.0.0 as two words each.
/usr/bin/python3 - "$dll" <<'PY' || fail "the version record is not 3.0.0.0 \"Quorvel 3.00 DLL file\""
import struct, sys
data = open(sys.argv[1], "rb").read()
assert "Quorvel 3.00 DLL file".encode("utf-16-le") in data, "description"
at = data.find(struct.pack("<I", 0xFEEF04BD))  # VS_FIXEDFILEINFO signature
assert at >= 0, "no fixed version info"
ms, ls, pms, pls = struct.unpack_from("<IIII", data, at + 8)
assert (ms, ls, pms, pls) == (3 << 16, 0, 3 << 16, 0), (hex(ms), hex(ls), hex(pms), hex(pls))
PY
echo "ok: dialprobe.dll exports, imports and version record"

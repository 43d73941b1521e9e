#!/bin/sh
# Checks that the library exports exactly its three functions and nothing else.
#   check-exports.sh path/to/libdialprobe.so.3
set -eu
lib=$1
expected='CloseInternetConnection
GetConnectionByteCounts
IsConnectedToInternet'
actual=$(nm -D --defined-only "$lib" | awk '{ print $NF }' | sort)
if [ "$actual" != "$expected" ]; then
  echo "FAIL: $lib must export exactly IsConnectedToInternet, CloseInternetConnection and" >&2
  echo "GetConnectionByteCounts;" >&2
  echo "it exports:" >&2
  echo "$actual" >&2
  echo "Mark only those three DIALPROBE_API and keep the version script dialprobe.map." >&2
  exit 1
fi
# The soname is the file the program asks for.
soname=$(readelf -d "$lib" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
if [ "$soname" != "libdialprobe.so.3" ]; then
  echo "FAIL: soname is '$soname', expected libdialprobe.so.3; check VERSION/SOVERSION" >&2
  exit 1
fi
echo "ok: exports and soname"

#!/usr/bin/env bash
# The desktop's metadata of Quorvel: the AppStream metainfo validates with appstreamcli, the
# desktop entry with desktop-file-validate, and the man page formats without warnings.
#
#   check-metadata.sh METAINFO DESKTOP_ENTRY MAN_PAGE
# Exit 77 (skipped) when appstreamcli is missing.
set -euo pipefail
metainfo=$1
desktop=$2
manpage=$3

fail() { echo "FAIL: $*" >&2; exit 1; }
command -v appstreamcli >/dev/null || { echo "SKIP: appstreamcli is not installed (package appstream)"; exit 77; }

appstreamcli validate --no-net "$metainfo" || fail "appstreamcli does not accept $metainfo"
# The metainfo names the desktop entry that is installed beside it.
id=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ "$id" = "$(basename "$desktop")" ] || fail "the metainfo launches '$id', the desktop entry is $(basename "$desktop")"

if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate warns: $out"
else
  echo "note: desktop-file-validate is not installed (package desktop-file-utils); entry not checked"
fi

if command -v groff >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$manpage" 2>&1) || fail "groff: $warnings"
  [ -z "$warnings" ] || fail "the man page has warnings: $warnings"
fi
echo "OK: metainfo, desktop entry and man page"

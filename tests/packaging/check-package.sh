#!/usr/bin/env bash
# The Debian package as scripts/package builds it: its file list is exactly the expected one,
# its dependencies come from dpkg-shlibdeps, lintian finds no error (scripts/package refuses the
# package otherwise), and apt would install it on this system.
#
#   check-package.sh SOURCE_DIR BUILD_DIR
# Exit 77 (skipped) when dpkg-deb or cpack's dpkg-shlibdeps is missing.
set -euo pipefail
src=$1
dir=$2

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (package dpkg-dev)"; exit 77; }
done

log=$(mktemp)
trap 'rm -f "$log"' EXIT
QUORVEL_JOBS=${QUORVEL_JOBS:-4} "$src/scripts/package" --no-deps --build-dir "$dir" >"$log" 2>&1 \
  || fail "scripts/package failed: $(tail -n 40 "$log")"
deb=$(tail -n 1 "$log")
[ -f "$deb" ] || fail "scripts/package named no package: $(tail -n 5 "$log")"

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)
expected=$(sort <<EOF2
./usr/bin/quorvel
./usr/lib/$multiarch/quorvel/libdialprobe.so.3
./usr/lib/$multiarch/quorvel/libdialprobe.so.3.0.0
./usr/lib/$multiarch/quorvel/quorvel-print.so
./usr/share/applications/quorvel.desktop
./usr/share/doc/quorvel/changelog.gz
./usr/share/doc/quorvel/accounts.md
./usr/share/doc/quorvel/copyright
./usr/share/doc/quorvel/export.md
./usr/share/icons/hicolor/scalable/apps/quorvel.svg
./usr/share/man/man1/quorvel.1.gz
./usr/share/metainfo/org.quorvel.Quorvel.metainfo.xml
./usr/share/quorvel/help/help.css
./usr/share/quorvel/help/index.fr.html
./usr/share/quorvel/help/index.html
EOF2
)
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$actual" = "$expected" ] || fail "the package's files differ from the expected ones:
$(diff <(echo "$expected") <(echo "$actual"))"
# Nothing for every user's session: the program writes the person's own autostart entry.
dpkg-deb -c "$deb" | grep -q '/etc/' && fail "the package installs into /etc"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6core6 libsqlite3-0 libsystemd0 qt6-qpa-plugins; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
# The printing module, loaded at the first print, brings its own libraries' packages.
for lib in libqt6printsupport6 libcups2; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib (the printing module's): $depends"
done
# The program finds the module where the package puts it, and the module finds its libraries.
unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
module=$unpacked/usr/lib/$multiarch/quorvel/quorvel-print.so
ldd "$module" | grep -q 'not found' && fail "the printing module's libraries are missing: $(ldd "$module")"
nm -D --defined-only "$module" | grep -q ' quorvel_print_lines_v1$' \
  || fail "the printing module lacks its entry point"
ldd "$unpacked/usr/bin/quorvel" | grep -Eq 'libQt6PrintSupport|libcups|libQt6Network' \
  && fail "the program itself links printing or Qt Network: $(ldd "$unpacked/usr/bin/quorvel")"
rm -rf "$unpacked"
[ "$(dpkg-deb -f "$deb" Package)" = quorvel ] || fail "the package is not named quorvel"

if command -v lintian >/dev/null; then
  grep -q '^E: ' "$log" && fail "lintian errors: $(grep '^E: ' "$log")"
  # Built hardened: read-only relocations bound at start, checked C library calls.
  grep -E 'hardening-no-(relro|bindnow|fortify-functions)' "$log" \
    && fail "lintian finds the program built without hardening: $(grep hardening- "$log")"
  grep -q 'copyright-without-copyright-notice\|unknown-license' "$log" \
    && fail "lintian does not accept the copyright file: $(grep -i licen "$log")"
  echo "lintian: $(grep -c '^[WI]: ' "$log" || true) warnings or notes, no errors"
else
  echo "note: lintian is not installed; the package was not checked by it"
fi

if command -v apt-get >/dev/null; then
  out=$(apt-get install --simulate --no-install-recommends "$deb" 2>&1) \
    || fail "apt-get would not install the package: $out"
  grep -q '^Inst quorvel' <<<"$out" || fail "apt-get would not install quorvel: $out"
fi
echo "OK: $deb"

#!/usr/bin/env bash
# debian_package_test.sh NATIVE_BUILD WORK VERSION
# Makes the Debian package of twpack and the stub with CPack and looks inside.
set -euo pipefail
native=$1 work=$2 version=$3

fail() { echo "FAILED: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cpack -G DEB --config "$native/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -n 20 "$work/cpack.log")"
packages=("$work"/*.deb)
[ "${#packages[@]}" -eq 1 ] && [ -f "${packages[0]}" ] || fail "expected one package, found: ${packages[*]}"
deb=${packages[0]}

[ "$(dpkg-deb -f "$deb" Package)" = tarnwell-unpack ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no dependencies found for twpack"

contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/twpack ./usr/share/tarnwell-unpack/unpack.exe ./usr/share/man/man1/twpack.1 \
            ./usr/share/bash-completion/completions/twpack; do
  grep -q " $file\$" <<<"$contents" || fail "$file is not in the package"
done

# Unpacked where dpkg would put it, the twpack inside uses the stub inside.
dpkg-deb -x "$deb" "$work/root"
mkdir "$work/payload"
printf 'from the package\n' >"$work/payload/inst.exe"
"$work/root/usr/bin/twpack" build -o "$work/SETUP.EXE" "$work/payload" >/dev/null 2>&1 ||
  fail "the packaged twpack cannot build with the packaged stub"
"$work/root/usr/bin/twpack" test "$work/SETUP.EXE" >/dev/null || fail "the installer does not test clean"
echo "Debian package: all checks passed"

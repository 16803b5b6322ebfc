#!/usr/bin/env bash
# installed_twpack_test.sh NATIVE_BUILD WIN32_BUILD WORK VERSION
# Installs both builds into a fresh prefix and uses the installed twpack as a
# user would: without --stub, from the prefix and from a copy moved elsewhere.
set -euo pipefail
native=$1 win32=$2 work=$3 version=$4

fail() { echo "FAILED: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/payload"
prefix=$work/prefix
cmake --install "$native" --prefix "$prefix" >"$work/install.log"
cmake --install "$win32" --prefix "$prefix" --component stub >>"$work/install.log"

for file in bin/twpack share/tarnwell-unpack/unpack.exe share/man/man1/twpack.1 \
            share/bash-completion/completions/twpack; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/twpack" ] || fail "bin/twpack is not executable"
cmp -s "$prefix/share/tarnwell-unpack/unpack.exe" "$win32/unpack.exe" || fail "the installed stub differs from the built one"

first_line=$("$prefix/bin/twpack" --version | head -n 1)
[ "$first_line" = "twpack (Tarnwell Unpack) $version" ] || fail "--version says '$first_line'"
grep -q "Tarnwell Unpack $version" "$prefix/share/man/man1/twpack.1" || fail "the manual page lacks the version"
grep -q 'share/tarnwell-unpack/unpack.exe' "$prefix/share/man/man1/twpack.1" || fail "the manual page lacks the stub's place"
completion=$(bash -c "source '$prefix/share/bash-completion/completions/twpack' && complete -p twpack")
[[ "$completion" == *"-F _twpack"* ]] || fail "the completion does not register: $completion"
words=$(bash -c "source '$prefix/share/bash-completion/completions/twpack'
  COMP_WORDS=(twpack build --m); COMP_CWORD=2; _twpack; echo \${COMPREPLY[*]}")
[[ "$words" == *"--mode"* && "$words" == *"--mtime"* ]] || fail "completing 'build --m' gives '$words'"

cp "$win32/samples/inst.exe" "$work/payload/inst.exe"
printf 'installed twpack\n' >"$work/payload/README.TXT"
export SOURCE_DATE_EPOCH=1700000000

# The installed stub is found without --stub, and it is the one used.
(cd "$work" && "$prefix/bin/twpack" build --mode silent -o SETUP.EXE payload) >"$work/build.log" ||
  fail "build without --stub: $(cat "$work/build.log")"
"$prefix/bin/twpack" build --stub "$win32/unpack.exe" --mode silent -o "$work/WITHSTUB.EXE" "$work/payload" >/dev/null
cmp -s "$work/SETUP.EXE" "$work/WITHSTUB.EXE" || fail "the installer differs from one built with --stub"
"$prefix/bin/twpack" test "$work/SETUP.EXE" >/dev/null || fail "the installer does not test clean"

# The installation moved as a whole still finds its stub.
mv "$prefix" "$work/moved"
"$work/moved/bin/twpack" build --mode silent -o "$work/MOVED.EXE" "$work/payload" >/dev/null ||
  fail "build from a moved installation"
cmp -s "$work/SETUP.EXE" "$work/MOVED.EXE" || fail "the moved installation built other bytes"

# Without an installed stub, build says what is missing.
rm "$work/moved/share/tarnwell-unpack/unpack.exe"
status=0
"$work/moved/bin/twpack" build -o "$work/NONE.EXE" "$work/payload" 2>"$work/none.err" || status=$?
[ "$status" -eq 2 ] || fail "build without any stub exits with $status"
grep -q 'no stub given' "$work/none.err" || fail "build without any stub says: $(cat "$work/none.err")"
[ ! -e "$work/NONE.EXE" ] || fail "build without any stub wrote an installer"
echo "installed twpack: all checks passed"

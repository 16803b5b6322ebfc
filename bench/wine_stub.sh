#!/usr/bin/env bash
# The installer stub under Wine in silent mode, timed whole, as a user's
# unattended install runs it:
#   - installers of 500 and 10,000 small files made by `twpack build`:
#     t(10,000) / t(500), target <= 25 (linear is 20); beside them the Windows
#     twpack.exe under Wine on the same installers, testing (the engine alone,
#     no files written) and extracting (one file created per entry), which
#     tells the engine's share from that of creating files under Wine;
#   - the payload's cost: an installer of a 100 MB, 600-file payload less one
#     holding only inst.exe, against native `twpack extract` of the same
#     archive; and, to show where the time goes, the Windows twpack.exe under
#     Wine testing (unpacking and CRC only) and extracting the same installer.
# Wall-clock seconds from one run of each; the machine is shared, so compare
# ratios from one run. Lines also go to bench/out/wine-stub.txt.
#
# Environment: TW_WINE_PREFIX (default: a bench prefix in the user's cache),
# TW_BENCH_STUB (default build/win32/unpack.exe: another stub build may be
# timed against the same payloads).
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
root=$PWD

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a "$0" "$@"
fi

prefix=${TW_WINE_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tarnwell-unpack/wine-bench-prefix}
scripts/install-deps.sh --win32 >/dev/null
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j 2 >/dev/null
cmake --preset bench >/dev/null
cmake --build --preset bench -j 2 --target twpack >/dev/null
stub=${TW_BENCH_STUB:-$root/build/win32/unpack.exe}
twpack=$root/build/bench/twpack
twpack_exe=$root/build/win32/twpack.exe
samples=$root/build/win32/samples

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$(dirname "$prefix")"
(cd tests/wine && python3 -c "import sys, wine_session; wine_session.make_prefix(sys.argv[1], 900)" "$prefix")

work=$(mktemp -d "${TMPDIR:-/tmp}/tw_wine_bench.XXXXXX")
# One Wine server for all runs, so that no run pays for its start; it is ours
# alone (the prefix is this script's), and ends with the script.
wineserver -p
trap 'wineserver -k || true; rm -rf "$work"' EXIT
wine cmd /c exit >/dev/null 2>&1 || true

temp=$(ls -d "$prefix"/drive_c/users/*/Temp | grep -v /Public/ | head -1)
clear_temp() { rm -rf "$temp"/TW* "$temp"/tw*; }

# payload NAME FILES BYTES_EACH: inst.exe and FILES - 1 files of text-like data.
payload() {
  local folder=$work/$1
  mkdir -p "$folder"
  cp "$samples/inst.exe" "$folder/"
  python3 - "$folder" "$2" "$3" <<'PY'
import random, sys
folder, files, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(files)
# A pool of word-like text with some noise; each file is a slice of it, with
# a header of its own so that no two files are alike.
words = [bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9))) for _ in range(4000)]
pool = bytearray()
while len(pool) < 4 * 1024 * 1024 + size:
    pool += rng.choice(words) + (b"\r\n" if rng.random() < 0.1 else b" ")
    if rng.random() < 0.02:
        pool += rng.randbytes(rng.randint(16, 256))
for n in range(1, files):
    start = rng.randrange(len(pool) - size)
    data = (b"file %05d " % n + pool[start:start + size])[:size]
    with open(f"{folder}/F{n:05d}.DAT", "wb") as f:
        f.write(data)
PY
  "$twpack" build --stub "$stub" --mode silent -o "$work/$1.exe" "$folder" >/dev/null
}

seconds() { date +%s.%N; }
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
elapsed() { python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.2f}')" "$1" "$2"; }

# Runs the installer NAME.exe once; prints its wall-clock seconds.
run_installer() {
  clear_temp
  local start end code=0
  start=$(seconds)
  wine "$work/$1.exe" >/dev/null 2>&1 || code=$?
  end=$(seconds)
  if [ "$code" -ne 0 ]; then
    echo "wine_stub.sh: $1.exe ended with $code" >&2
    exit 1
  fi
  local staged
  staged=$(find "$temp" -mindepth 2 -maxdepth 2 -type f | wc -l)
  if [ "$staged" -lt "$2" ]; then
    echo "wine_stub.sh: $1.exe extracted $staged files of $2" >&2
    exit 1
  fi
  clear_temp
  elapsed "$start" "$end"
}

# Runs a command; prints its wall-clock seconds.
timed() {
  local start end
  start=$(seconds)
  if ! "$@" >/dev/null 2>&1; then
    echo "wine_stub.sh: failed: $*" >&2
    return 1
  fi
  end=$(seconds)
  elapsed "$start" "$end"
}

payload small 500 150
payload many 10000 150
payload big 600 174763
payload none 1 0

t_small=$(run_installer small 500)
t_many=$(run_installer many 10000)
t_none=$(run_installer none 1)
t_big=$(run_installer big 600)
t_native=$(timed "$twpack" extract -C "$work/native" "$work/big.exe")
t_wine_test=$(timed wine "$twpack_exe" test "$(windows_path "$work/big.exe")")
t_wine_extract=$(timed wine "$twpack_exe" extract -C "$(windows_path "$work/wine-extract")" "$(windows_path "$work/big.exe")")
t_wine_none=$(timed wine "$twpack_exe" test "$(windows_path "$work/none.exe")")
t_test_small=$(timed wine "$twpack_exe" test "$(windows_path "$work/small.exe")")
t_test_many=$(timed wine "$twpack_exe" test "$(windows_path "$work/many.exe")")
t_extract_small=$(timed wine "$twpack_exe" extract -C "$(windows_path "$work/x-small")" "$(windows_path "$work/small.exe")")
t_extract_many=$(timed wine "$twpack_exe" extract -C "$(windows_path "$work/x-many")" "$(windows_path "$work/many.exe")")

mkdir -p bench/out
python3 - "$t_small" "$t_many" "$t_none" "$t_big" "$t_native" "$t_wine_test" "$t_wine_extract" "$t_wine_none" \
    "$(stat -c %s "$stub")" "$(du -sb "$work/big" | cut -f1)" \
    "$t_test_small" "$t_test_many" "$t_extract_small" "$t_extract_many" <<'PY' | tee bench/out/wine-stub.txt
import sys
small, many, none, big, native, wtest, wextract, wnone = map(float, sys.argv[1:9])
stub_bytes, payload_bytes = int(sys.argv[9]), int(sys.argv[10])
test_small, test_many, extract_small, extract_many = map(float, sys.argv[11:15])
print(f"Stub under Wine, silent mode ({stub_bytes} bytes), wall-clock seconds of one run each")
print(f"  500 small files            {small:8.2f} s")
print(f"  10,000 small files         {many:8.2f} s")
ratio = many / small
print(f"  RATIO t(10000) / t(500) = {ratio:.1f}  target <= 25: {'MET' if ratio <= 25 else 'MISS'}")
print(f"    twpack.exe under Wine, test     500: {test_small:.2f} s  10,000: {test_many:.2f} s"
      f"  ratio {test_many / test_small:.1f}")
print(f"    twpack.exe under Wine, extract  500: {extract_small:.2f} s  10,000: {extract_many:.2f} s"
      f"  ratio {extract_many / extract_small:.1f}")
payload = big - none
print(f"  payload of 600 files, {payload_bytes / 1e6:.0f} MB: {big:.2f} s; inst.exe alone: {none:.2f} s;"
      f" payload cost {payload:.2f} s")
print(f"  native twpack extract of the same archive  {native:8.2f} s")
print(f"  RATIO payload cost under Wine / native extract = {payload / native:.1f}")
print(f"  where it goes: twpack.exe under Wine, test (unpack + CRC, no files) {wtest - wnone:.2f} s,"
      f" extract {wextract - wnone:.2f} s (less its start on an empty payload, {wnone:.2f} s)")
PY

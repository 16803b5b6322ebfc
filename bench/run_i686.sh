#!/usr/bin/env bash
# The engine as 32-bit x86 code, as the installer stub runs it. Measures
# unpacking in the x86-64 build (bench/run.sh --only unpack), then builds the
# benchmarks for i686 with the stub's optimisation for size (-Os) against
# Debian's i386 zlib and libdeflate and measures the same there. Prints the
# i686 report and the ratios of the i686 build to the x86-64 one; the lines go
# to bench/out/results-i686.txt. Extra arguments go to both tw_bench runs.
set -euo pipefail
cd "$(dirname "$0")/.."

bench/run.sh --only unpack "$@"

scripts/install-deps.sh --bench-i686
cmake --preset bench-i686 >/dev/null
cmake --build --preset bench-i686 -j 2 --target tw_bench

work=$(mktemp -d "${TMPDIR:-/tmp}/tw_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
out=bench/out/results-i686.txt
note="i686 build, run $(date -u '+%Y-%m-%d %H:%M UTC') on $(git describe --always --dirty 2>/dev/null || echo 'an unknown tree')"
build/bench-i686/bench/tw_bench --note "$note" --corpus bench/corpus --work "$work" --only unpack --out "$out" "$@"

# Best-round speed of one contender line, in MB/s.
speed() { grep -F "  $2 " "$1" | head -n 1 | awk '{ for (i = 1; i <= NF; ++i) if ($i == "MB/s") { print $(i - 1); exit } }'; }
{
  echo
  for what in 'ours to memory (walk_archive)' 'ours to files (arj_extract_entry)' 'libdeflate to memory'; do
    i686=$(speed "$out" "$what")
    x64=$(speed bench/out/results.txt "$what")
    awk -v w="$what" -v a="$i686" -v b="$x64" 'BEGIN { printf "RATIO i686 / x86-64, %-34s = %.3f  (%s vs %s MB/s)\n", w, a / b, a, b }'
  done
} | tee -a "$out"

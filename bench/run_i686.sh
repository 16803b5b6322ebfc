#!/usr/bin/env bash
# The engine as 32-bit x86 code, as the installer stub runs it: builds the
# benchmarks for i686 with the stub's optimisation for size (-Os) against
# Debian's i386 zlib and libdeflate, and measures unpacking there and in the
# x86-64 build one after the other. Prints both reports and the ratio of the
# i686 engine to the x86-64 one; the lines go to bench/out/results-i686.txt.
# Extra arguments go to both tw_bench runs (e.g. --rounds 9).
set -euo pipefail
cd "$(dirname "$0")/.."

corpus_archive=${TW_BENCH_CORPUS:-../shared/bench/corpus.tar.xz}
if [ ! -f "$corpus_archive" ]; then
  echo "run_i686.sh: corpus archive '$corpus_archive' not found (set TW_BENCH_CORPUS)" >&2
  exit 1
fi

scripts/install-deps.sh --bench --bench-i686
for preset in bench bench-i686; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j 2 --target tw_bench
done

if [ ! -d bench/corpus ] || [ "$corpus_archive" -nt bench/corpus ]; then
  rm -rf bench/corpus
  tar -xJf "$corpus_archive" -C bench
  touch bench/corpus
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tw_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p bench/out
out=bench/out/results-i686.txt
tree=$(git describe --always --dirty 2>/dev/null || echo 'an unknown tree')
run() {  # build folder, label
  "$1/bench/tw_bench" --note "$2 build, run $(date -u '+%Y-%m-%d %H:%M UTC') on $tree" --corpus bench/corpus \
    --work "$work" --only unpack --out "$work/$2.txt" "${@:3}"
}
run build/bench-i686 i686 "$@"
run build/bench x86-64 "$@"
cat "$work/i686.txt" "$work/x86-64.txt" >"$out"

# Best-round speed of one contender line, in MB/s.
speed() { grep -F "  $2 " "$1" | head -n 1 | awk '{ for (i = 1; i <= NF; ++i) if ($i == "MB/s") { print $(i - 1); exit } }'; }
{
  echo
  for what in 'ours to memory (walk_archive)' 'ours to files (arj_extract_entry)' 'libdeflate to memory'; do
    i686=$(speed "$work/i686.txt" "$what")
    x64=$(speed "$work/x86-64.txt" "$what")
    awk -v w="$what" -v a="$i686" -v b="$x64" 'BEGIN { printf "RATIO i686 / x86-64, %-34s = %.3f  (%s vs %s MB/s)\n", w, a / b, a, b }'
  done
} | tee -a "$out"

#!/usr/bin/env bash
# Whole-process times of the short runs: start-up and quit (kelvo --keys </dev/null: the banner,
# the input prompt meets the end of input, the final pause likewise), and a scripted run
# that opens the file picker on a folder of 2000 and of 20,000 files and quits it with Esc;
# and the same start-up and quit through ./kelvo when its build/ is up to date (the launcher's
# own look at the file times included).
# Medians of interleaved rounds, in milliseconds, with /bin/true for what any process
# costs here.
#
#   bench/startup.sh                        # build/kelvo, 21 rounds
#   KELVO=build-rel/kelvo ROUNDS=41 bench/startup.sh
set -euo pipefail

KELVO=${KELVO:-build/kelvo}
ROUNDS=${ROUNDS:-21}
WORK=${WORK:-/tmp/kstart}

[[ -x $KELVO ]] || { echo "no program at $KELVO (set KELVO)" >&2; exit 1; }
KELVO=$(cd "$(dirname "$KELVO")" && pwd)/$(basename "$KELVO")
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Folders of empty files with 8.3 names, made once.
for files in 2000 20000; do
    dir=$WORK/d$files
    if [[ ! -d $dir || $(find "$dir" -maxdepth 1 -type f | wc -l) -ne $files ]]; then
        rm -rf "$dir" && mkdir -p "$dir"
        (cd "$dir" && seq -f 'f%05g.txt' 0 $((files - 1)) | xargs touch)
    fi
done

run_case() {
    case $1 in
        true)   /bin/true </dev/null ;;
        start)  "$KELVO" --keys </dev/null >/dev/null ;;
        pick2k) (cd "$WORK/d2000" && printf '\r\033' | "$KELVO" --keys >/dev/null) ;;
        pick20k) (cd "$WORK/d20000" && printf '\r\033' | "$KELVO" --keys >/dev/null) ;;
        launch) "$ROOT/kelvo" --keys </dev/null >/dev/null ;;
    esac
}

CASES=(true start pick2k pick20k)
# The launcher case only when ./kelvo would not build first.
if [[ -x $ROOT/build/kelvo &&
      -z $(find "$ROOT/src" "$ROOT/cmake" "$ROOT/CMakeLists.txt" -newer "$ROOT/build/kelvo" -print -quit) ]]; then
    CASES+=(launch)
fi
declare -A TIMES
for c in "${CASES[@]}"; do run_case "$c"; done  # warm the caches
for ((round = 1; round <= ROUNDS; round++)); do
    for c in "${CASES[@]}"; do
        start=$(date +%s%N)
        run_case "$c"
        end=$(date +%s%N)
        TIMES[$c]+="$(( (end - start) / 1000 )) "
    done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
printf '%-8s %10s\n' case median_ms
for c in "${CASES[@]}"; do
    us=$(median <<<"${TIMES[$c]}")
    printf '%-8s %10s\n' "$c" "$(echo "scale=2; $us / 1000" | bc)"
done

#!/usr/bin/env bash
# The whole program against cat, dd and fold -s on one large CR LF text file: several
# interleaved rounds, the median wall time of each, the ratios, and the peak memory.
#
#   bench/compare.sh                       # build/kelvo, 256 MiB, 5 rounds
#   KELVO=build-rel/kelvo SIZE_MIB=64 ROUNDS=3 bench/compare.sh
#   BEFORE=/tmp/old/kelvo bench/compare.sh  # an earlier build in the same rounds, as "before"
#
# Targets: kelvo at most 1.3 x dd bs=1M (a plain copy through user space in large blocks),
# at least 8 x faster than fold -s, peak memory at most 2 MiB. The filter run through pipes
# (cat IN | kelvo -w 75 - > OUT) at least 8 x faster than the same pipeline through fold -s,
# and at most 1.3 x the file-to-file run. dd65535 copies the file in
# the blocks the program itself asks for (65535 bytes, the most a 16-bit count can say):
# what those blocks would cost if the host were asked for them one by one.
set -euo pipefail

KELVO=${KELVO:-build/kelvo}
SIZE_MIB=${SIZE_MIB:-256}
ROUNDS=${ROUNDS:-5}
# A short folder name: every path the program forms must stay within DOS's 79 characters.
WORK=${WORK:-/tmp/kbench}

[[ -x $KELVO ]] || { echo "no program at $KELVO (set KELVO)" >&2; exit 1; }
KELVO=$(cd "$(dirname "$KELVO")" && pwd)/$(basename "$KELVO")
BEFORE=${BEFORE:-}
[[ -z $BEFORE ]] || BEFORE=$(cd "$(dirname "$BEFORE")" && pwd)/$(basename "$BEFORE")
mkdir -p "$WORK"
IN=$WORK/in.txt

# Text as a word processor exports it: one paragraph per CR LF line, words of English-like
# lengths with some punctuation, paragraphs of a few to a few hundred words, blank lines
# between some of them. A 4 MiB stretch of it is generated and repeated to the size asked.
if [[ ! -f $IN || $(stat -c %s "$IN") -ne $((SIZE_MIB * 1048576)) ]]; then
    python3 - "$IN" "$SIZE_MIB" <<'PY'
import random, sys
path, size_mib = sys.argv[1], int(sys.argv[2])
rnd = random.Random(4711)
lengths = [1]*3 + [2]*17 + [3]*20 + [4]*15 + [5]*11 + [6]*9 + [7]*8 + [8]*6 + [9]*4 + [10]*3 + [11]*2 + [12]*2
letters = "etaoinshrdlcumwfgypbvkjxqz"
weights = [12,9,8,7,7,7,6,6,6,4,4,3,3,2,2,2,2,2,2,1,1,1,1,1,1,1]
vocab = ["".join(rnd.choices(letters, weights, k=rnd.choice(lengths))) for _ in range(5000)]
out, size = [], 0
while size < 4 * 1048576:
    if rnd.random() < 0.2:
        line = ""
    else:
        words = rnd.choices(vocab, k=rnd.randint(3, 250))
        line = " ".join(w + ("," if rnd.random() < 0.05 else "") for w in words) + "."
    out.append(line)
    size += len(line) + 2
chunk = ("\r\n".join(out) + "\r\n").encode("ascii")
total = size_mib * 1048576
with open(path, "wb") as f:
    written = 0
    while written < total:
        part = chunk[: total - written]
        f.write(part)
        written += len(part)
PY
fi

# Peak resident memory in KiB, with /usr/bin/time when it is there, else getrusage of the
# children through python.
peak_kib() {
    if [[ -x /usr/bin/time ]]; then
        /usr/bin/time -f '%M' -o "$WORK/mem" "$@" >/dev/null 2>&1 || true
        tail -n 1 "$WORK/mem"
    else
        python3 -c 'import resource,subprocess,sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@"
    fi
}

# One timed run of a tool; prints seconds.
run_tool() {
    local tool=$1 start end
    rm -f "$WORK/out.txt"
    start=$(date +%s%N)
    case $tool in
        kelvo) (cd "$WORK" && printf 'n\r' | "$KELVO" in.txt out.txt >/dev/null) ;;
        before) (cd "$WORK" && printf 'n\r' | "$BEFORE" in.txt out.txt >/dev/null) ;;
        kfilter) cat "$IN" | "$KELVO" -w 75 - > "$WORK/out.txt" ;;
        foldpipe) cat "$IN" | fold -s -w 75 > "$WORK/out.txt" ;;
        catpipe) cat "$IN" | cat > "$WORK/out.txt" ;;
        cat)   cat "$IN" > "$WORK/out.txt" ;;
        fold)  fold -s -w 75 "$IN" > "$WORK/out.txt" ;;
        dd)    dd if="$IN" of="$WORK/out.txt" bs=64K status=none ;;
        dd1m)  dd if="$IN" of="$WORK/out.txt" bs=1M status=none ;;
        dd65535) dd if="$IN" of="$WORK/out.txt" bs=65535 status=none ;;
    esac
    end=$(date +%s%N)
    echo "scale=4; ($end - $start) / 1000000000" | bc
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

# dd copies through user space in 64 KiB blocks, dd1m in 1 MiB ones, dd65535 in the
# program's 65535-byte ones (a write that is not a whole number of pages costs the kernel
# more: partial pages, smaller page-cache folios); cat (coreutils 9) copies inside the
# kernel with copy_file_range and never touches the bytes.
TOOLS=(kelvo kfilter catpipe cat dd dd1m dd65535 fold foldpipe)
[[ -z $BEFORE ]] || TOOLS=(kelvo before "${TOOLS[@]:1}")
declare -A TIMES
cat "$IN" > /dev/null  # into the page cache before the first round
for ((round = 1; round <= ROUNDS; round++)); do
    for tool in "${TOOLS[@]}"; do
        TIMES[$tool]+="$(run_tool "$tool") "
    done
done

# The output of the last kelvo run is checked for the line limit before anything else.
rm -f "$WORK/out.txt"
(cd "$WORK" && printf 'n\r' | "$KELVO" in.txt out.txt >/dev/null)
longest=$(tr -d '\r' < "$WORK/out.txt" | awk '{ if (length($0) > m) m = length($0) } END { print m + 0 }')

echo "input: $SIZE_MIB MiB, $ROUNDS rounds, longest kelvo line $longest (limit 75)"
printf '%-8s %10s %12s\n' tool median_s peak_KiB
declare -A MED
for tool in "${TOOLS[@]}"; do
    MED[$tool]=$(tr ' ' '\n' <<<"${TIMES[$tool]}" | grep -v '^$' | median)
    case $tool in
        kelvo) mem=$(cd "$WORK" && rm -f out.txt && peak_kib sh -c "printf 'n\r' | '$KELVO' in.txt out.txt") ;;
        before) mem=$(cd "$WORK" && rm -f out.txt && peak_kib sh -c "printf 'n\r' | '$BEFORE' in.txt out.txt") ;;
        kfilter) mem=$(peak_kib sh -c "'$KELVO' -w 75 - < '$IN' > '$WORK/out.txt'") ;;
        foldpipe) mem=$(peak_kib sh -c "fold -s -w 75 < '$IN' > '$WORK/out.txt'") ;;
        catpipe) mem=$(peak_kib sh -c "cat < '$IN' > '$WORK/out.txt'") ;;
        cat)   mem=$(peak_kib sh -c "cat '$IN' > '$WORK/out.txt'") ;;
        fold)  mem=$(peak_kib sh -c "fold -s -w 75 '$IN' > '$WORK/out.txt'") ;;
        dd)    mem=$(peak_kib dd if="$IN" of="$WORK/out.txt" bs=64K status=none) ;;
        dd1m)  mem=$(peak_kib dd if="$IN" of="$WORK/out.txt" bs=1M status=none) ;;
        dd65535) mem=$(peak_kib dd if="$IN" of="$WORK/out.txt" bs=65535 status=none) ;;
    esac
    printf '%-8s %10s %12s\n' "$tool" "${MED[$tool]}" "$mem"
done
rm -f "$WORK/out.txt"
echo "kelvo / dd1m: $(echo "scale=2; ${MED[kelvo]} / ${MED[dd1m]}" | bc)   (target <= 1.3)"
echo "kelvo / cat:  $(echo "scale=2; ${MED[kelvo]} / ${MED[cat]}" | bc)"
echo "kelvo / dd:   $(echo "scale=2; ${MED[kelvo]} / ${MED[dd]}" | bc)   (user-space copy in 64 KiB blocks)"
echo "kelvo / dd65535: $(echo "scale=2; ${MED[kelvo]} / ${MED[dd65535]}" | bc)   (the program's own block size)"
echo "dd65535 / cat: $(echo "scale=2; ${MED[dd65535]} / ${MED[cat]}" | bc)   (what the block size alone costs)"
echo "fold / kelvo: $(echo "scale=2; ${MED[fold]} / ${MED[kelvo]}" | bc)   (target >= 8)"
echo "kfilter / kelvo: $(echo "scale=2; ${MED[kfilter]} / ${MED[kelvo]}" | bc)   (the filter run through pipes; target <= 1.3)"
echo "kfilter / catpipe: $(echo "scale=2; ${MED[kfilter]} / ${MED[catpipe]}" | bc)   (against the pipe itself, cat IN | cat > OUT)"
echo "foldpipe / kfilter: $(echo "scale=2; ${MED[foldpipe]} / ${MED[kfilter]}" | bc)   (the same pipeline through fold -s; target >= 8)"
[[ -z $BEFORE ]] || echo "before / kelvo: $(echo "scale=2; ${MED[before]} / ${MED[kelvo]}" | bc)"

# Where kelvo's time goes: the processor time of all its threads, in user space and in
# the kernel (medians of a few more runs; the I/O thread's spin counts as user time).
if [[ -x /usr/bin/time ]]; then
    users=() syss=()
    for ((round = 1; round <= ROUNDS; round++)); do
        rm -f "$WORK/out.txt"
        (cd "$WORK" && printf 'n\r' | /usr/bin/time -f '%U %S' -o "$WORK/split" "$KELVO" in.txt out.txt >/dev/null)
        read -r user sys < <(tail -n 1 "$WORK/split")
        users+=("$user") syss+=("$sys")
    done
    rm -f "$WORK/out.txt"
    echo "kelvo user $(printf '%s\n' "${users[@]}" | median) s, system $(printf '%s\n' "${syss[@]}" | median) s"
fi

#!/usr/bin/env bash
# The whole program against cat, dd and fold -s on one large CR LF text file: several
# interleaved rounds, the median wall time of each, the ratios, and the peak memory. Then
# the modes side by side in both text forms: the same text in DOS form and in LF-only form,
# dd bs=1M, the default mode, --join and --utf8 (each where the program takes it), with
# wall, user and system time (all threads) and peak memory.
#
#   bench/compare.sh                       # build/kelvo, 256 MiB, 5 rounds
#   KELVO=build-rel/kelvo SIZE_MIB=64 ROUNDS=3 bench/compare.sh
#   BEFORE=/tmp/old/kelvo bench/compare.sh  # an earlier build in the same rounds, as "before",
#                                           # in both parts
#
# Targets: kelvo's processor time (user + system) at most 2.5 x that of dd bs=1M in either
# form, --join and --utf8 each within 1.5 x the default mode's time, every mode within
# 2 MiB. Earlier targets: kelvo at most 1.3 x dd bs=1M (a plain copy through user space
# in large blocks), at least 8 x faster than fold -s, peak memory at most 2 MiB. The filter run through pipes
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
LF=$WORK/lf.txt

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
# The LF-only form: the same text without its CRs, written in large pieces as the DOS form
# was (a file written a few KiB at a time sits in smaller page-cache folios, and every tool
# reads it about a third slower).
if [[ ! -f $LF || $LF -ot $IN ]]; then
    tr -d '\r' < "$IN" | dd of="$LF" bs=4M iflag=fullblock status=none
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
cat "$IN" "$LF" > /dev/null  # into the page cache before the first round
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

# The modes side by side, in both forms, interleaved: dd bs=1M on the same file, then the
# program's modes. --join and --utf8 run where the program takes them. Times come from
# wait4 (every thread's user and system time, to the microsecond); peak memory from
# /usr/bin/time, as above.
python3 - "$KELVO" "$WORK" "$ROUNDS" "$BEFORE" <<'PY'
import os, statistics, subprocess, sys, time
kelvo, work, rounds, before = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
os.chdir(work)

def accepts(option):
    with open("probe.txt", "wb") as f:
        f.write(b"a b\r\n")
    done = subprocess.run([kelvo, option, "-w", "75", "-y", "probe.txt", "probe.out"], stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for name in ("probe.txt", "probe.out"):
        if os.path.exists(name):
            os.unlink(name)
    return done.returncode == 0

dd = lambda name: ["dd", "if=" + name, "of=out.txt", "bs=1M", "status=none"]
run = lambda *options, name, program=kelvo: [program, *options, "-w", "75", "-y", name, "out.txt"]
modes = [("-j", "--join"), ("-u", "--utf8")]
cases = [("dos", "dd bs=1M", dd("in.txt")), ("dos", "default", run(name="in.txt"))]
cases += [("dos", label, run(option, name="in.txt")) for option, label in modes if accepts(option)]
cases += [("lf", "dd bs=1M", dd("lf.txt")), ("lf", "--unix", run("--unix", name="lf.txt")),
          ("lf", "found", run(name="lf.txt"))]
cases += [("lf", "--unix " + label, run("--unix", option, name="lf.txt")) for option, label in modes if accepts(option)]
if before:
    cases += [("dos", "before", run(name="in.txt", program=before)),
              ("lf", "before --unix", run("--unix", name="lf.txt", program=before))]

def timed(argv):
    if os.path.exists("out.txt"):
        os.unlink("out.txt")
    start = time.monotonic()
    child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(child.pid, 0)
    return time.monotonic() - start, usage.ru_utime, usage.ru_stime

def peak_kib(argv):
    if os.path.exists("out.txt"):
        os.unlink("out.txt")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", "mem", *argv], stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open("mem") as f:
        return int(f.read().split()[-1])

samples = {i: [] for i in range(len(cases))}
for _ in range(rounds):
    for i, (_, _, argv) in enumerate(cases):
        samples[i].append(timed(argv))

# The default mode's output in the LF-only form is that of the DOS form without its CRs.
timed(run(name="in.txt"))
with open("out.txt", "rb") as f:
    dos_out = f.read().replace(b"\r", b"")
timed(run("--unix", name="lf.txt"))
with open("out.txt", "rb") as f:
    same = f.read() == dos_out
dos_out = None
os.unlink("out.txt")

median = statistics.median
print(f"\nthe modes side by side: {rounds} rounds; LF-only output = DOS output without CRs: {'yes' if same else 'NO'}")
print(f"{'form':4} {'tool':18} {'wall_s':>7} {'user_s':>7} {'sys_s':>7} {'cpu_s':>7} {'peak_KiB':>8} "
      f"{'/default':>8} {'cpu/dd':>7}")
result = {}
for i, (form, label, argv) in enumerate(cases):
    wall = median(s[0] for s in samples[i])
    user = median(s[1] for s in samples[i])
    system = median(s[2] for s in samples[i])
    cpu = median(s[1] + s[2] for s in samples[i])
    result[form, label] = (wall, cpu)
    base = result.get((form, "default" if form == "dos" else "--unix"))
    dd_cpu = result[form, "dd bs=1M"][1]
    against = f"{wall / base[0]:8.2f}" if base and label not in ("default", "--unix") else " " * 8
    print(f"{form:4} {label:18} {wall:7.3f} {user:7.3f} {system:7.3f} {cpu:7.3f} {peak_kib(argv):8d} "
          f"{against} {cpu / dd_cpu:7.2f}")
print("cpu/dd: the tool's processor time against dd bs=1M's on the same file (target for the default "
      "mode <= 2.5); /default: wall time against the default mode in the same form (target <= 1.5)")
PY

#!/usr/bin/env bash
# Join mode's fills on real hard-wrapped text: the licence texts of the system, wrapped at
# 72 columns and repeated to one large file, in DOS form and in LF-only form. Side by side,
# in interleaved rounds: dd bs=1M (the base for processor time), the default mode, -j (the
# even fill: each paragraph's breaks chosen together for the least ragged right edge),
# -j --greedy (first fit) and -j --unwrap (a paragraph a line), each where the program
# takes it, and any other commands given in PEERS; median wall, user and system time (all
# threads, from wait4), peak memory, wall time against the default mode and processor time
# against dd's on the same file. Then how each output reads, on one pass of the text in
# LF-only form: the one-word last lines of paragraphs of more than one line, the standard
# deviation of the widths of the lines that end no paragraph (a paragraph is a run of
# non-empty lines), and the longest line. The program runs at -w 72 -i 0 throughout, so
# that no indent is counted in the widths.
#
#   bench/fill.sh                                   # build/kelvo, 256 MiB, 5 rounds
#   KELVO=build-rel/kelvo SIZE_MIB=64 ROUNDS=3 bench/fill.sh
#   PEERS='CMD1|CMD2' bench/fill.sh                 # other commands in the same rounds
#
# PEERS is a '|'-separated list of commands, each run as sh -c "CMD" < IN > OUT on both
# forms and on the sample (so a command holds no pipe of its own); each is named in the
# table by its own text. KELVO, SIZE_MIB, ROUNDS and WORK (the scratch folder, /tmp/kbench;
# keep its path short, every path the program forms stays within DOS's 79 characters) as
# in compare.sh; LICENCES is the folder the texts come from (/usr/share/common-licenses).
#
# The texts are every file in LICENCES, links followed and a text already taken (by its
# bytes) skipped, tabs expanded to 8 columns, one empty line between two files. A
# paragraph with a line over 72 columns is filled again at 72 at its first line's indent,
# its further lines at the second's, two blanks behind a sentence where the paragraph has
# them elsewhere; every other line is kept as it is. The DOS form is written first, and the
# LF-only form is the same text without its CRs (tr).
#
# Targets: --greedy within 1.5 x the default mode's wall time, the even fill within 2.5 x,
# every mode within 2 MiB of peak memory.
set -euo pipefail

KELVO=${KELVO:-build/kelvo}
SIZE_MIB=${SIZE_MIB:-256}
ROUNDS=${ROUNDS:-5}
PEERS=${PEERS:-}
LICENCES=${LICENCES:-/usr/share/common-licenses}
# A short folder name: every path the program forms must stay within DOS's 79 characters.
WORK=${WORK:-/tmp/kbench}

[[ -x $KELVO ]] || { echo "no program at $KELVO (set KELVO)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "no /usr/bin/time: it gives the peak memory (%M)" >&2; exit 1; }
KELVO=$(cd "$(dirname "$KELVO")" && pwd)/$(basename "$KELVO")
[[ -d $LICENCES ]] || {
    echo "no folder $LICENCES: its licence texts are this benchmark's hard-wrapped text" \
         "(set LICENCES to another folder of plain texts wrapped by hand)" >&2
    exit 1
}
mkdir -p "$WORK"
IN=$WORK/lic.txt      # DOS form, SIZE_MIB MiB
LF=$WORK/liclf.txt    # the same without its CRs
ONE=$WORK/licone.txt  # one pass of the text, LF-only: the sample the outputs are read on
ONED=$WORK/licdos.txt # the same pass in DOS form
NOTE=$WORK/licnote    # which texts went in

if [[ ! -f $IN || $(stat -c %s "$IN") -ne $((SIZE_MIB * 1048576)) || ! -f $ONE || ! -f $ONED
      || ! -f $NOTE || $IN -ot $0 ]]; then
    python3 - "$LICENCES" "$IN" "$ONE" "$ONED" "$SIZE_MIB" "$NOTE" <<'PY'
import hashlib, os, re, sys
folder, dos_path, one_path, oned_path, note_path = sys.argv[1:5] + [sys.argv[6]]
size_mib = int(sys.argv[5])
WIDTH = 72

def indent(line):
    return len(line) - len(line.lstrip(" "))

def refill(lines):
    """The paragraph filled first fit at WIDTH, or as it is where every line fits."""
    if all(len(line) <= WIDTH for line in lines):
        return lines, False
    first, rest = indent(lines[0]), indent(lines[min(1, len(lines) - 1)])
    two = any("  " in line.strip() for line in lines)
    words = []  # (word, the blanks behind it)
    for line in lines:
        pieces = re.findall(r"(\S+)( *)", line.strip())
        if pieces:
            word, _ = pieces[-1]
            pieces[-1] = (word, "  " if two and word[-1] in ".?!" else " ")
        words += pieces
    out, current, gap = [], " " * first, None
    for word, blanks in words:
        if gap is None:
            current += word
        elif len(current) + len(gap) + len(word) > WIDTH:
            out.append(current)
            current = " " * rest + word
        else:
            current += gap + word
        gap = blanks
    out.append(current)
    return out, True

seen, texts, names, refilled = set(), [], [], 0
for name in sorted(os.listdir(folder)):
    path = os.path.join(folder, name)
    if not os.path.isfile(path):
        continue
    with open(path, "rb") as f:
        data = f.read()
    digest = hashlib.sha256(data).digest()
    if digest in seen:
        continue
    seen.add(digest)
    names.append(os.path.basename(os.path.realpath(path)))
    lines = [line.expandtabs(8).rstrip() for line in
             data.decode("utf-8", "surrogateescape").replace("\r\n", "\n").split("\n")]
    out, paragraph = [], []
    for line in lines + [""]:
        if line:
            paragraph.append(line)
            continue
        if paragraph:
            kept, changed = refill(paragraph)
            out += kept
            refilled += changed
            paragraph = []
        out.append(line)
    while out and not out[-1]:
        out.pop()
    texts.append("\n".join(out) + "\n")
if not texts:
    sys.exit(f"no texts in {folder}")
one = "\n".join(texts).encode("utf-8", "surrogateescape")
with open(one_path, "wb") as f:
    f.write(one)
dos = one.replace(b"\n", b"\r\n")
with open(oned_path, "wb") as f:
    f.write(dos)
total = size_mib * 1048576
with open(dos_path, "wb") as f:
    written = 0
    while written < total:
        part = dos[: total - written]
        f.write(part)
        written += len(part)
with open(note_path, "w") as f:
    print(f"text: {len(names)} files ({' '.join(names)}), {len(one)} bytes a pass, "
          f"{refilled} paragraphs filled again at {WIDTH}", file=f)
PY
fi
# Written in large pieces, as compare.sh does (a file written a few KiB at a time sits in
# smaller page-cache folios, and every tool reads it about a third slower).
if [[ ! -f $LF || $LF -ot $IN ]]; then
    tr -d '\r' < "$IN" | dd of="$LF" bs=4M iflag=fullblock status=none
fi
cat "$IN" "$LF" > /dev/null  # into the page cache before the first round
cat "$NOTE"

python3 - "$KELVO" "$WORK" "$ROUNDS" "$PEERS" "$SIZE_MIB" <<'PY'
import os, statistics, subprocess, sys, time
kelvo, work, rounds, peers, size_mib = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
os.chdir(work)
peers = [text.strip() for text in peers.split("|") if text.strip()]
OUT = "fillout.txt"

def unlink(*names):
    for name in names:
        if os.path.exists(name):
            os.unlink(name)

def accepts(options):
    with open("probe.txt", "wb") as f:
        f.write(b"a b\r\nc\r\n")
    done = subprocess.run([kelvo, *options, "-w", "72", "-i", "0", "-y", "probe.txt", "probe.out"],
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    unlink("probe.txt", "probe.out")
    return done.returncode == 0

# A tool: its label and what it is (the program with its options, a peer's command, or
# dd). A case: the command line, and the files of its standard input and output (None: the
# command names its files itself, as the program does, run from WORK with short names).
def command(tool, name, out=OUT, unix=False):
    label, kind, what = tool
    if kind == "kelvo":
        return [kelvo, *(["--unix"] if unix else []), *what, "-w", "72", "-i", "0", "-y", name, out], None
    if kind == "peer":
        return ["sh", "-c", what], (name, out)
    return ["dd", "if=" + name, "of=" + out, "bs=1M", "status=none"], None

fills = [("-j",), ("-j", "--greedy"), ("-j", "--unwrap")]
modes = [("default", "kelvo", ())] + [(" ".join(o), "kelvo", o) for o in fills if accepts(o)]
refused = [" ".join(o) for o in fills if not accepts(o)]
tools = [("dd bs=1M", "dd", None)] + modes + [(peer, "peer", peer) for peer in peers]
cases = [(form, tool[0], command(tool, name, unix=form == "lf"))
         for form, name in (("dos", "lic.txt"), ("lf", "liclf.txt")) for tool in tools]

def launch(case, wrapper=(), out=OUT):
    argv, files = case
    unlink(out)
    if files:
        with open(files[0], "rb") as source, open(files[1], "wb") as sink:
            return subprocess.Popen([*wrapper, *argv], stdin=source, stdout=sink, stderr=subprocess.DEVNULL)
    return subprocess.Popen([*wrapper, *argv], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)

def timed(case):
    start = time.monotonic()
    child = launch(case)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        sys.exit(f"failed (status {status >> 8}): {' '.join(case[0])}")
    return wall, usage.ru_utime, usage.ru_stime

def peak_kib(case):
    launch(case, ["/usr/bin/time", "-f", "%M", "-o", "mem"]).wait()
    with open("mem") as f:
        return int(f.read().split()[-1])

samples = {i: [] for i in range(len(cases))}
for _ in range(rounds):
    for i, (_, _, case) in enumerate(cases):
        samples[i].append(timed(case))
peaks = [peak_kib(case) for _, _, case in cases]
unlink(OUT)

# How each output reads: on one pass of the text, LF-only; dd's row is the input itself.
def figures(path):
    with open(path, "rb") as f:
        lines = f.read().decode("utf-8", "surrogateescape").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    lines = [line.rstrip("\r") for line in lines]
    one_word, widths, paragraph = 0, [], []
    for line in lines + [""]:
        if line.strip():
            paragraph.append(line)
            continue
        if len(paragraph) > 1:
            one_word += len(paragraph[-1].split()) == 1
            widths += [len(line.rstrip()) for line in paragraph[:-1]]
        paragraph = []
    spread = statistics.pstdev(widths) if widths else float("nan")
    return one_word, spread, max((len(line) for line in lines), default=0)

quality, same = {}, {}
for tool in tools:
    label, kind, _ = tool
    if kind == "dd":
        quality[label] = figures("licone.txt")
        continue
    case = command(tool, "licone.txt", "q.txt", unix=True)
    launch(case, out="q.txt").wait()
    quality[label] = figures("q.txt")
    if kind == "kelvo":  # the program's LF-only output is its DOS output without the CRs
        with open("q.txt", "rb") as f:
            lf_out = f.read()
        launch(command(tool, "licdos.txt", "q.txt"), out="q.txt").wait()
        with open("q.txt", "rb") as f:
            same[label] = f.read().replace(b"\r", b"") == lf_out
    unlink("q.txt")

median = statistics.median
print(f"\nfills at -w 72 -i 0: {size_mib} MiB of licence text, {rounds} rounds"
      + (f"; not taken by this build: {', '.join(refused)} (-j is the fill the build has)" if refused else ""))
print("the program's LF-only output = its DOS output without CRs: "
      + ", ".join(f"{label} {'yes' if ok else 'NO'}" for label, ok in same.items()))
width = max(18, *(len(label) for _, label, _ in cases))
print(f"{'form':4} {'tool':{width}} {'wall_s':>7} {'user_s':>7} {'sys_s':>7} {'cpu_s':>7} {'peak_KiB':>8} "
      f"{'/default':>8} {'cpu/dd':>7} {'1-word':>6} {'sd':>5} {'max':>4}")
result = {}
for i, (form, label, _) in enumerate(cases):
    wall = median(s[0] for s in samples[i])
    user = median(s[1] for s in samples[i])
    system = median(s[2] for s in samples[i])
    cpu = median(s[1] + s[2] for s in samples[i])
    result[form, label] = (wall, cpu, peaks[i])
    base = result.get((form, "default"))
    dd_cpu = result[form, "dd bs=1M"][1]
    against = f"{wall / base[0]:8.2f}" if base and label != "default" else " " * 8
    reads = "" if form == "dos" else "{:6d} {:5.2f} {:4d}".format(*quality[label])
    print(f"{form:4} {label:{width}} {wall:7.3f} {user:7.3f} {system:7.3f} {cpu:7.3f} {peaks[i]:8d} "
          f"{against} {cpu / dd_cpu:7.2f} {reads}")
print("/default: wall time against the default mode's in the same form; cpu/dd: processor time against\n"
      "dd bs=1M's on the same file; 1-word, sd, max (on one pass of the text, LF-only; dd's row is the\n"
      "input): last lines of one word in paragraphs of more than one line, the standard deviation of\n"
      "the widths of the other lines, the longest line")

# Without --greedy the build's -j is the first-fit fill, held to that fill's target.
targets = [("-j --greedy", 1.5), ("-j", 2.5)] if ("dos", "-j --greedy") in result else [("-j", 1.5)]
for form in ("dos", "lf"):
    base = result[form, "default"][0]
    checks = [f"{label} {result[form, label][0] / base:.2f} x default (target <= {limit})"
              + ("" if result[form, label][0] / base <= limit else " MISSED")
              for label, limit in targets if (form, label) in result]
    most = max(result[form, label][2] for label, _, _ in modes)
    checks.append(f"peak {most} KiB (target <= 2048)" + ("" if most <= 2048 else " MISSED"))
    print(f"{form}: " + "; ".join(checks))
PY

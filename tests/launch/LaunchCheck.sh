#!/usr/bin/env bash
# ./kelvo on a tree of its own shape with a stand-in program: the first use configures and
# builds, the arguments reach the program, a later start with nothing changed builds
# nothing, a changed source is built again, and a build that fails says why and stops.
# bash LaunchCheck.sh PATH-TO-kelvo-SCRIPT
set -uo pipefail
script="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
fail() { echo "launch check: $*" >&2; exit 1; }

cp "$script" "$tree/kelvo"
mkdir -p "$tree/src" "$tree/cmake"
cat > "$tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(launch_stand_in CXX)
option(KELVO_TESTS "unused here" OFF)
add_executable(kelvo src/main.cpp)
CMAKE
program() {
  printf '#include <cstdio>\nint main(int argc, char** argv) {\n' > "$tree/src/main.cpp"
  printf '    std::printf("%s %%d %%s\\n", argc - 1, argc > 1 ? argv[argc - 1] : "-");\n' "$1" >> "$tree/src/main.cpp"
  printf '    return 0;\n}\n' >> "$tree/src/main.cpp"
}

program first
out="$("$tree/kelvo" one "two words" 2>"$tree/err")" || fail "first use failed: $(cat "$tree/err")"
[ "$out" = "first 2 two words" ] || fail "first use ran \"$out\", not the program built: $(cat "$tree/err")"

stamp="$(stat -c %Y.%y "$tree/build/kelvo")"
touch -d '1 minute ago' "$tree/src/main.cpp" "$tree/src" "$tree/cmake" "$tree/CMakeLists.txt"
rm -f "$tree/build/last-build.log"
out="$("$tree/kelvo" 2>&1)" || fail "an up-to-date start failed: $out"
[ "$out" = "first 0 -" ] || fail "an up-to-date start ran \"$out\""
[ ! -e "$tree/build/last-build.log" ] || fail "an up-to-date start asked cmake to build"
[ "$(stat -c %Y.%y "$tree/build/kelvo")" = "$stamp" ] || fail "an up-to-date start touched the program"

sleep 1  # a changed source must be newer than the program by the file system's clock
program second
out="$("$tree/kelvo" x 2>&1)" || fail "a rebuild failed: $out"
[ "$out" = "second 1 x" ] || fail "a changed source was not built again: \"$out\""

sleep 1
echo 'this is not a program' > "$tree/src/main.cpp"
if out="$("$tree/kelvo" 2>&1)"; then fail "a failing build still ran the program: $out"; fi
grep -q "main.cpp" <<<"$out" || fail "a failing build did not show its log: $out"
echo "launch check: passed"

#!/usr/bin/env bash
# Start-up of the card entry window against a bare Qt main window (a menu
# and one line edit): the time from start to a mapped window and the peak
# resident memory, both taken by bench/startup_probe.c. The two programs
# run in turn on one Xvfb without a window manager, so a busy machine slows
# both alike; the report gives the medians and Veskary's ratio to the bare
# window.
#
#   scripts/bench-startup.sh [ROUNDS]      default 30 rounds
#
# Where the start went beyond the bare window (callgrind instruction counts
# up to show(), smaps at the moment of mapping):
#   - libcrypto.so: 1.4 MiB resident and 3,800 symbol bindings at load, for
#     three small functions. It stays shared: linking OpenSSL's code into the
#     program would keep its security updates from reaching it.
#   - the window icon: every built-in size is decoded at start and sent to
#     the X server; 128 and 256 pixels were two thirds of that (13 of 92
#     million instructions before; 5 now with 16 to 64 pixels).
#   - the result box's fixed-pitch font: a fontconfig match and a font load
#     (4 million instructions, 128 KiB); now set with the first card text.
#   What is left is the form's own widgets (6 line edits, 2 lists, labels).
#   This script, on a loaded 2-core machine: time 1.13 and memory 1.15
#   before (1.22 and 1.15 when first measured); after, time 1.12 and memory
#   1.11. Taking libcrypto's few functions from its archive brought memory to
#   1.07 and time to about 1.02, at the cost above.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-30}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "bench-startup: ROUNDS must be a positive number, not '$rounds'" >&2; exit 2; }

./scripts/install-deps.sh bench
cmake --preset default > /dev/null
cmake --build --preset default --target veskary veskary_bare_window veskary_startup_probe

build=build/default
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
[[ -s $work/display ]] || { echo "bench-startup: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# The window appears without settings too; start-up must not wait for them.
export VESKARY_CONFIG=$work/no-settings.conf

probe() { (cd "$work" && "$OLDPWD/$build/bench/veskary_startup_probe" "$@"); }
# One sample line, or the script stops: a failed start is not a sample.
sample() {
  local name=$1 program=$2 measured
  measured=$(probe "$program") || { echo "bench-startup: $name did not map a window" >&2; exit 1; }
  echo "$name $measured"
}

# One warm-up each fills the page cache, then the programs take turns, each
# going first in every other round.
probe "$PWD/$build/bench/veskary_bare_window" > /dev/null
probe "$PWD/$build/gui/veskary" > /dev/null
for ((round = 0; round < rounds; round++)); do
  if ((round % 2 == 0)); then order=(bare veskary); else order=(veskary bare); fi
  for program in "${order[@]}"; do
    case $program in
      bare) sample bare "$PWD/$build/bench/veskary_bare_window" ;;
      veskary) sample veskary "$PWD/$build/gui/veskary" ;;
    esac
  done
done > "$work/samples"

python3 - "$work/samples" << 'REPORT'
import statistics, sys
samples = {"bare": ([], []), "veskary": ([], [])}
for line in open(sys.argv[1]):
    name, ms, kib = line.split()
    samples[name][0].append(float(ms))
    samples[name][1].append(int(kib))
median = {name: (statistics.median(t), statistics.median(m)) for name, (t, m) in samples.items()}
print(f"{'program':<10}{'mapped (ms)':>14}{'peak RSS (KiB)':>16}")
for name in ("bare", "veskary"):
    print(f"{name:<10}{median[name][0]:>14.1f}{median[name][1]:>16.0f}")
print(f"{'ratio':<10}{median['veskary'][0] / median['bare'][0]:>14.2f}"
      f"{median['veskary'][1] / median['bare'][1]:>16.2f}")
print(f"medians of {len(samples['bare'][0])} interleaved rounds")
REPORT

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
# What the window does at start beyond the bare one, and why (callgrind
# instruction counts up to show() and smaps at the moment of mapping show
# where it goes):
#   - it loads libcrypto.so, a large library for three small functions. It
#     stays shared: linking OpenSSL's code into the program would keep its
#     security updates from reaching it, and it is most of what is left.
#   - its icon is built in at 16 to 64 pixels only: every built-in size is
#     decoded at start and sent to the X server, and a launcher takes the
#     larger ones from the icon theme.
#   - the result box's fixed-pitch font, a fontconfig match and a font load,
#     waits for the first card text.
#   The rest is the form's own widgets (6 line edits, 2 lists, labels).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-30}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "bench-startup: ROUNDS must be a positive number, not '$rounds'" >&2; exit 2; }

./scripts/install-deps.sh bench
cmake --preset default > /dev/null
cmake --build --preset default --target veskary veskary_bare_window veskary_startup_probe

build=build/default
fail() {
  echo "bench-startup: $*" >&2
  exit 1
}
# shellcheck source=scripts/lib/work_session.sh
source scripts/lib/work_session.sh
# shellcheck source=scripts/lib/private_xvfb.sh
source scripts/lib/private_xvfb.sh
start_xvfb 1280x800
# The window appears without settings too; start-up must not wait for them.
export VESKARY_CONFIG=$work/no-settings.conf

probe() { (cd "$work" && "$OLDPWD/$build/bench/veskary_startup_probe" "$@"); }
# One sample line, or the script stops: a failed start is not a sample.
sample() {
  local name=$1 program=$2 measured
  measured=$(probe "$program") || fail "$name did not map a window"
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

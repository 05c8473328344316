#!/usr/bin/env bash
# The window watching a receiver at 10 Hz: build/bench/live_view_bench replays a GPS, GLONASS,
# Galileo and BeiDou receiver tracking three signals (39 sentences, about 2.5 KB an epoch)
# through a pseudo-terminal read as a serial port at 921600 baud, with the table, graph, path and
# satellites windows open and the recording on, on the offscreen platform.
#
#   bench/bench_live.sh [BUILD_DIR]      # BUILD_DIR defaults to build
#
# Checks, PASS or FAIL:
#   CPU         the window's process at 10 Hz for SECONDS (default 60) seconds after a warm-up:
#               at most 10 % of one core
#   latency     from each epoch's last byte to all four windows painted, after the warm-up (the
#               first epoch opens the windows): at most 100 ms for every epoch (the median and
#               the 95th percentile are printed beside it)
#   memory      36,000 epochs (an hour at 10 Hz, replayed at 100 Hz): resident memory grows by at
#               most 30 MB
# The log is written once to bench/data/ (git-ignored) by scripts/gen_nmea.py.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(realpath -m "${1:-$root/build}")
bench=$build_dir/bench/live_view_bench
seconds=${SECONDS_AT_10HZ:-60}
log=$root/bench/data/gen-gnss-3sig-36k.nmea
kCpuPercent=10
kLatencyMs=100
kMemoryMB=30

if [ ! -x "$bench" ]; then
  echo "bench: $bench is not built (cmake --build $build_dir --target live_view_bench)" >&2
  exit 1
fi
if [ ! -s "$log" ]; then
  mkdir -p "$(dirname "$log")"
  echo "bench: generating $log" >&2
  python3 "$root/scripts/gen_nmea.py" 1410000 "$log.part" --gnss --signals 3
  mv "$log.part" "$log"
fi

failed=0
check() { # NAME VALUE LIMIT TEXT
  if awk -v v="$2" -v l="$3" 'BEGIN { exit !(v <= l) }'; then
    echo "PASS  $1: $4"
  else
    echo "FAIL  $1: $4"
    failed=1
  fi
}

echo "bench: $seconds s at 10 Hz" >&2
paced=$("$bench" "$log" --rate 10 --seconds "$seconds")
echo "$paced"
cpu=$(sed -n 's/.*= \([0-9.]*\) % of one core.*/\1/p' <<<"$paced")
worst=$(sed -n 's/.*max \([0-9.]*\) ms.*/\1/p' <<<"$paced")

echo "bench: 36000 epochs at 100 Hz" >&2
hour=$("$bench" "$log" --rate 100 --epochs 36000)
echo "$hour"
grown=$(sed -n 's/.*memory grew \(-\?[0-9.]*\) MB.*/\1/p' <<<"$hour")

echo
check "CPU" "${cpu:-999}" $kCpuPercent "${cpu:-?} % of one core at 10 Hz (at most $kCpuPercent %)"
check "latency" "${worst:-999}" $kLatencyMs "at most ${worst:-?} ms from an epoch's last byte to the windows painted (limit $kLatencyMs ms)"
check "memory" "${grown:-999}" $kMemoryMB "${grown:-?} MB grown over an hour's epochs (at most $kMemoryMB MB)"
exit $failed

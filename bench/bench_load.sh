#!/usr/bin/env bash
# Load benchmark: `trackel-cli info` on generated NMEA logs of 10^5 and 10^6 sentences, with gpsbabel
# reading the same 10^6 file as the yardstick. Prints the median wall time and peak resident memory
# of each command, then three checks, each PASS or FAIL:
#   linear time   time(10^6) / time(10^5) <= 11
#   speed         time(gpsbabel, 10^6) / time(trackel-cli, 10^6) >= 10
#   memory        peak RSS(10^6) <= 1.5 x records x RECORD_SIZE + 20 MiB
#
#   bench/bench_load.sh [BUILD_DIR]      BUILD_DIR holds trackel-cli (default: build)
#
# Environment:
#   RUNS          timed runs of each command (default 5), after one untimed warm-up run
#   RECORD_SIZE   bytes of one track record (default: what `trackel-cli --record-size` prints,
#                 else 856)
#   TRACKEL_CLI   the tool to measure (default: BUILD_DIR/trackel-cli)
#
# The logs are written once to bench/data/ (git-ignored) by scripts/gen_nmea.py. GNU time and
# gpsbabel are installed with apt-get when missing. The runs of the three commands are interleaved
# so that a change in background load hits all of them alike.
# Exit status: 0 all checks pass; 1 a check fails or a command fails; 2 trackel-cli is missing
# (gpsbabel is still timed).
set -euo pipefail
export LC_ALL=C # '.' as the decimal point in EPOCHREALTIME and awk

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(realpath -m "${1:-$root/build}")
cli=${TRACKEL_CLI:-$build_dir/trackel-cli}
runs=${RUNS:-5}
kDefaultRecordSize=856 # sizeof(DataGPS) when this was written
small=$root/bench/data/gen-1e5.nmea
large=$root/bench/data/gen-1e6.nmea
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

install_package() {
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "bench: installing $1" >&2
  "${sudo[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "$1" >&2
}

ensure_gnu_time() {
  /usr/bin/time --version 2>&1 | grep -q 'GNU' && return 0
  install_package time || { echo "bench: GNU time is needed for peak memory" >&2; exit 1; }
}

has_gpsbabel() {
  command -v gpsbabel >/dev/null && return 0
  install_package gpsbabel && command -v gpsbabel >/dev/null
}

# Writes the log through a temporary name so that an interrupted run leaves no short file behind.
generate_log() {
  local count=$1 path=$2
  [ -s "$path" ] && return 0
  mkdir -p "$(dirname "$path")"
  echo "bench: generating $path ($count sentences)" >&2
  python3 "$root/scripts/gen_nmea.py" "$count" "$path.part"
  mv "$path.part" "$path"
}

# Runs a command once under GNU time; appends its wall seconds to $work/LABEL.times and its peak
# RSS in KiB to $work/LABEL.rss; keeps its output in $work/LABEL.out.
run_once() {
  local label=$1
  shift
  local start end
  start=$EPOCHREALTIME
  if ! /usr/bin/time -f %M -o "$work/$label.rss1" "$@" >"$work/$label.out" 2>&1; then
    echo "bench: failed: $*" >&2
    tail -n 20 "$work/$label.out" >&2
    return 1
  fi
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f\n", e - s }' >>"$work/$label.times"
  tail -n 1 "$work/$label.rss1" >>"$work/$label.rss"
}

median() {
  sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

largest() {
  sort -g "$1" | tail -n 1
}

# RECORD_SIZE when set, else the tool's own figure when it has --record-size, else the default.
record_size() {
  local size
  if [[ ${RECORD_SIZE:-} =~ ^[0-9]+$ ]]; then
    echo "$RECORD_SIZE RECORD_SIZE"
  elif size=$("$cli" --record-size 2>/dev/null) && [[ $size =~ ^[0-9]+$ ]]; then
    echo "$size trackel-cli --record-size"
  else
    echo "$kDefaultRecordSize default, set RECORD_SIZE"
  fi
}

# PASS when the awk condition (numbers only) holds.
verdict() {
  if awk "BEGIN { exit !($1) }"; then echo PASS; else echo FAIL; fi
}

report_command() {
  local label=$1 title=$2
  printf '  %-38s %9.3f s   peak RSS %8.1f MiB\n' "$title" "$(median "$work/$label.times")" \
    "$(awk -v k="$(median "$work/$label.rss")" 'BEGIN { print k / 1024 }')"
}

# Prints the three checks; returns 1 when one fails.
report_checks() {
  local have_babel=$1 failed=0 status
  local small_s large_s loaded records size_line size size_source peak_kib bound ratio
  small_s=$(median "$work/cli-small.times")
  large_s=$(median "$work/cli-large.times")
  loaded=$(grep -oE 'Loaded [0-9]+ items from [0-9]+ lines' "$work/cli-large.out" | tail -n 1 || true)
  echo "  trackel-cli on 10^6: ${loaded:-no \"Loaded N items\" line} (one record per 8-sentence epoch: 125000)"
  echo
  ratio=$(awk -v a="$large_s" -v b="$small_s" 'BEGIN { printf "%.2f", a / b }')
  status=$(verdict "$ratio <= 11")
  printf '  %-13s 10^6 / 10^5 = %s x (at most 11)   %s\n' "linear time" "$ratio" "$status"
  [ "$status" = PASS ] || failed=1

  if [ "$have_babel" = yes ]; then
    ratio=$(awk -v a="$(median "$work/babel-large.times")" -v b="$large_s" 'BEGIN { printf "%.1f", a / b }')
    status=$(verdict "$ratio >= 10")
    printf '  %-13s gpsbabel / trackel-cli = %s x (at least 10)   %s\n' "speed" "$ratio" "$status"
  else
    status="NOT RUN"
    printf '  %-13s gpsbabel not available   %s\n' "speed" "$status"
  fi
  [ "$status" = PASS ] || failed=1

  size_line=$(record_size)
  size=${size_line%% *}
  size_source=${size_line#* }
  records=$(echo "$loaded" | awk '{ print $2 }')
  peak_kib=$(largest "$work/cli-large.rss")
  if [ -n "$records" ]; then
    bound=$(awk -v n="$records" -v s="$size" 'BEGIN { printf "%.1f", (1.5 * n * s + 20 * 1048576) / 1048576 }')
    status=$(verdict "$peak_kib / 1024 <= $bound")
    printf '  %-13s highest peak %.1f MiB, bound 1.5 x %s records x %s B (%s) + 20 MiB = %s MiB   %s\n' "memory" \
      "$(awk -v k="$peak_kib" 'BEGIN { print k / 1024 }')" "$records" "$size" "$size_source" "$bound" "$status"
  else
    status=FAIL
    printf '  %-13s no record count in the output of trackel-cli   %s\n' "memory" "$status"
  fi
  [ "$status" = PASS ] || failed=1
  return "$failed"
}

main() {
  local have_cli=no have_babel=no i
  if [ -n "${RECORD_SIZE:-}" ] && ! [[ $RECORD_SIZE =~ ^[0-9]+$ ]]; then
    echo "bench: RECORD_SIZE must be a number of bytes" >&2
    exit 1
  fi
  if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "bench: RUNS must be a positive number" >&2
    exit 1
  fi
  ensure_gnu_time
  has_gpsbabel && have_babel=yes
  [ -x "$cli" ] && have_cli=yes
  generate_log 100000 "$small"
  generate_log 1000000 "$large"

  echo "Trackel load benchmark: median of $runs runs; $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
  if [ "$have_cli" = no ]; then
    echo "  trackel-cli not found at $cli: build it first; timing gpsbabel only"
  fi
  [ "$have_babel" = yes ] || echo "  gpsbabel could not be installed: speed check not run"

  # The first round warms the page cache and is not counted.
  for i in $(seq 0 "$runs"); do
    if [ "$have_cli" = yes ]; then
      run_once "cli-small" "$cli" info "$small"
      run_once "cli-large" "$cli" info "$large"
    fi
    if [ "$have_babel" = yes ]; then
      run_once "babel-large" gpsbabel -t -i nmea -f "$large" -o unicsv -F /dev/null
    fi
    if [ "$i" -eq 0 ]; then
      rm -f "$work"/*.times "$work"/*.rss
    fi
  done

  if [ "$have_cli" = yes ]; then
    report_command cli-small "trackel-cli info gen-1e5.nmea"
    report_command cli-large "trackel-cli info gen-1e6.nmea"
  fi
  if [ "$have_babel" = yes ]; then
    report_command babel-large "gpsbabel nmea -> unicsv gen-1e6.nmea"
  fi
  if [ "$have_cli" = no ]; then
    echo "  checks NOT RUN: trackel-cli missing"
    return 2
  fi
  report_checks "$have_babel"
}

main

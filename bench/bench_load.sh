#!/usr/bin/env bash
# Load benchmark: `trackel-cli info` on generated NMEA logs of 10^5 and 10^6 GPS-only sentences, with
# gpsbabel reading the same 10^6 file as the yardstick, and on a generated multi-constellation log of
# 720,000 sentences, with read_checksum (reading and checksumming alone) on the same file as the
# baseline. Prints the median wall time and peak resident memory of each command, then six checks,
# each PASS or FAIL (MB = 10^6 bytes):
#   linear time   time(10^6) / time(10^5) <= 11
#   speed         time(gpsbabel, 10^6) / time(trackel-cli, 10^6) >= 10
#   memory        peak RSS(10^6) <= 1.5 x records x RECORD_SIZE + 20 MiB
#   memory cap    peak RSS(10^6) <= 150 MB
#   GNSS load     time(trackel-cli, GNSS) / time(read_checksum, GNSS) <= 3, the median of the
#                 ratios of the rounds (the two commands run one after the other in each round,
#                 so a change in the machine's speed between rounds hits both alike)
#   GNSS memory   peak RSS(trackel-cli, GNSS) <= 100 MB
#
#   bench/bench_load.sh [BUILD_DIR]      BUILD_DIR holds trackel-cli and bench/read_checksum
#                                        (default: build)
#
# Environment:
#   RUNS          timed runs of each command (default 5), after one untimed warm-up run
#   RECORD_SIZE   bytes of one track record (default: what `trackel-cli --record-size` prints,
#                 else 448)
#   TRACKEL_CLI   the tool to measure (default: BUILD_DIR/trackel-cli)
#
# The logs are written once to bench/data/ (git-ignored) by scripts/gen_nmea.py. GNU time and
# gpsbabel are installed with apt-get when missing. The runs of the commands are interleaved so that
# a change in background load hits all of them alike.
# Exit status: 0 all checks pass; 1 a check fails, cannot run or a command fails; 2 trackel-cli is
# missing (gpsbabel and read_checksum are still timed).
set -euo pipefail
export LC_ALL=C # '.' as the decimal point in EPOCHREALTIME and awk

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(realpath -m "${1:-$root/build}")
cli=${TRACKEL_CLI:-$build_dir/trackel-cli}
reader=$build_dir/bench/read_checksum
runs=${RUNS:-5}
kDefaultRecordSize=448 # sizeof(DataGPS): satellites beside the records, GGA with its geoid separation
kLargePeakMB=150
kGnssPeakMB=100
kGnssLoadRatio=3
small=$root/bench/data/gen-1e5.nmea
large=$root/bench/data/gen-1e6.nmea
gnss=$root/bench/data/gen-gnss-720k.nmea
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
# Arguments after the path go to the generator.
generate_log() {
  local count=$1 path=$2
  shift 2
  [ -s "$path" ] && return 0
  mkdir -p "$(dirname "$path")"
  echo "bench: generating $path ($count sentences${1:+ $*})" >&2
  python3 "$root/scripts/gen_nmea.py" "$count" "$path.part" "$@"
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

# The tool's "Loaded N items from M lines" line of the run LABEL, empty when there is none.
loaded_line() {
  grep -oE 'Loaded [0-9]+ items from [0-9]+ lines' "$work/$1.out" | tail -n 1 || true
}

# Each check prints one line ending in PASS, FAIL or NOT RUN and returns 1 unless it passes.
print_check() {
  local name=$1 text=$2 status=$3
  printf '  %-13s %s   %s\n' "$name" "$text" "$status"
  [ "$status" = PASS ]
}

check_linear_time() {
  local ratio
  ratio=$(awk -v a="$(median "$work/cli-large.times")" -v b="$(median "$work/cli-small.times")" \
    'BEGIN { printf "%.2f", a / b }')
  print_check "linear time" "10^6 / 10^5 = $ratio x (at most 11)" "$(verdict "$ratio <= 11")"
}

check_speed() {
  local have_babel=$1 ratio
  if [ "$have_babel" = no ]; then
    print_check "speed" "gpsbabel not available" "NOT RUN"
    return
  fi
  ratio=$(awk -v a="$(median "$work/babel-large.times")" -v b="$(median "$work/cli-large.times")" \
    'BEGIN { printf "%.1f", a / b }')
  print_check "speed" "gpsbabel / trackel-cli = $ratio x (at least 10)" "$(verdict "$ratio >= 10")"
}

check_memory_per_record() {
  local size_line size size_source records peak_kib bound
  size_line=$(record_size)
  size=${size_line%% *}
  size_source=${size_line#* }
  records=$(loaded_line cli-large | awk '{ print $2 }')
  if [ -z "$records" ]; then
    print_check "memory" "no record count in the output of trackel-cli" FAIL
    return
  fi
  peak_kib=$(largest "$work/cli-large.rss")
  bound=$(awk -v n="$records" -v s="$size" 'BEGIN { printf "%.1f", (1.5 * n * s + 20 * 1048576) / 1048576 }')
  print_check "memory" "$(printf 'highest peak %.1f MiB, bound 1.5 x %s records x %s B (%s) + 20 MiB = %s MiB' \
    "$(awk -v k="$peak_kib" 'BEGIN { print k / 1024 }')" "$records" "$size" "$size_source" "$bound")" \
    "$(verdict "$peak_kib / 1024 <= $bound")"
}

# check_peak_cap NAME LABEL LIMIT_MB: the highest peak RSS of the runs LABEL against a limit in MB.
check_peak_cap() {
  local name=$1 label=$2 limit=$3 peak_mb
  peak_mb=$(awk -v k="$(largest "$work/$label.rss")" 'BEGIN { printf "%.1f", k * 1024 / 1e6 }')
  print_check "$name" "highest peak $peak_mb MB (at most $limit MB)" "$(verdict "$peak_mb <= $limit")"
}

check_gnss_load() {
  local have_reader=$1 ratio range
  if [ "$have_reader" = no ]; then
    print_check "GNSS load" "read_checksum not built" "NOT RUN"
    return
  fi
  paste "$work/cli-gnss.times" "$work/reader-gnss.times" | awk '{ print $1 / $2 }' >"$work/gnss.ratios"
  ratio=$(awk -v r="$(median "$work/gnss.ratios")" 'BEGIN { printf "%.2f", r }')
  range=$(sort -g "$work/gnss.ratios" | awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%.2f to %.2f", low, high }')
  print_check "GNSS load" "trackel-cli / read_checksum = $ratio x, median of $(wc -l <"$work/gnss.ratios") rounds, $range (at most $kGnssLoadRatio)" \
    "$(verdict "$ratio <= $kGnssLoadRatio")"
}

# Prints the record counts and the six checks; returns 1 when one does not pass.
report_checks() {
  local have_babel=$1 have_reader=$2 failed=0 loaded
  loaded=$(loaded_line cli-large)
  echo "  trackel-cli on 10^6: ${loaded:-no \"Loaded N items\" line} (one record per 8-sentence epoch: 125000)"
  loaded=$(loaded_line cli-gnss)
  echo "  trackel-cli on GNSS: ${loaded:-no \"Loaded N items\" line} (epochs, one RMC each: $(grep -c '^[$]GNRMC' "$gnss"))"
  if [ "$have_reader" = yes ]; then
    echo "  read_checksum on GNSS: $(cat "$work/reader-gnss.out")"
  fi
  echo
  check_linear_time || failed=1
  check_speed "$have_babel" || failed=1
  check_memory_per_record || failed=1
  check_peak_cap "memory cap" cli-large "$kLargePeakMB" || failed=1
  check_gnss_load "$have_reader" || failed=1
  check_peak_cap "GNSS memory" cli-gnss "$kGnssPeakMB" || failed=1
  return "$failed"
}

main() {
  local have_cli=no have_babel=no have_reader=no i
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
  [ -x "$reader" ] && have_reader=yes
  generate_log 100000 "$small"
  generate_log 1000000 "$large"
  generate_log 720000 "$gnss" --gnss

  echo "Trackel load benchmark: median of $runs runs; $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
  if [ "$have_cli" = no ]; then
    echo "  trackel-cli not found at $cli: build it first; timing gpsbabel only"
  fi
  [ "$have_babel" = yes ] || echo "  gpsbabel could not be installed: speed check not run"
  if [ "$have_reader" = no ]; then
    echo "  read_checksum not found at $reader: cmake --build $build_dir --target read_checksum"
  fi

  # The first round warms the page cache and is not counted.
  for i in $(seq 0 "$runs"); do
    if [ "$have_cli" = yes ]; then
      run_once "cli-small" "$cli" info "$small"
      run_once "cli-large" "$cli" info "$large"
      run_once "cli-gnss" "$cli" info "$gnss"
    fi
    if [ "$have_reader" = yes ]; then
      run_once "reader-gnss" "$reader" "$gnss"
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
    report_command cli-gnss "trackel-cli info gen-gnss-720k.nmea"
  fi
  if [ "$have_reader" = yes ]; then
    report_command reader-gnss "read_checksum gen-gnss-720k.nmea"
  fi
  if [ "$have_babel" = yes ]; then
    report_command babel-large "gpsbabel nmea -> unicsv gen-1e6.nmea"
  fi
  if [ "$have_cli" = no ]; then
    echo "  checks NOT RUN: trackel-cli missing"
    return 2
  fi
  report_checks "$have_babel" "$have_reader"
}

main

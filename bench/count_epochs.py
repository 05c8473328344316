#!/usr/bin/env python3
"""Counts the receiver epochs of NMEA-0183 logs on its own, without Trackel's code; with --cli, checks
trackel-cli's record count and record times against the count.

    bench/count_epochs.py [--cli PATH] LOG...

Sentences: lines that start with '$' after optional blanks (spaces, tabs), go on with two letters
(the talker, any) and, when they have a '*', end in two hexadecimal digits (either case) equal to the
XOR of the characters between '$' and '*'; lines without '*' are taken as they are. Other lines are
left out. The file may be UTF-8 with or without BOM (read byte by byte: NMEA is ASCII) or UTF-16
with BOM; lines end in CR, LF or CR LF.

Times: GGA field 1, RMC field 1, GLL field 5 and ZDA field 1 give a sentence's time when the field
reads hhmmss or hhmmss.f... (hh < 24, mm < 60, ss < 60); any other sentence, or an empty or
unreadable field, has none. Two times are equal when hhmmss agree and their fractions, as
milliseconds, agree or one of them has none.

Epochs, sentence by sentence: an epoch is a run of sentences with equal times, and a sentence
without a time joins the current epoch, except that where times are missing a repeated GGA or RMC
header marks the next cycle. So:
  - a sentence with a time starts a new epoch when the current epoch has another time;
  - when the sentence or the current epoch has no time, a GGA or RMC whose header (talker and type)
    is already in the current epoch starts a new epoch;
  - otherwise the sentence joins the current epoch, and its time becomes the epoch's when the epoch
    has none (or has one without fraction).
The sentences before the first time belong to the first epoch unless a GGA or RMC header repeats
among them; a log, or a stretch of it, without times counts one epoch per cycle of GGA or RMC.

Prints per log "LOG: N epochs (K without a time)". With --cli PATH it also runs, under TZ=UTC with
settings and program log in a temporary folder, `PATH info LOG` and `PATH table --fields=0 LOG`,
and wants: the N of "Loaded N items from M lines" and the table's row count equal to the epochs, and
every non-empty time of the table ("%d-%m-%Y %H:%M:%S", optionally followed by ".f...") with an
hh:mm:ss that a sentence of the log has. Exit status: 0 when all agree, 1 on a mismatch (listed) or
a failed command or read, 2 when PATH is not a program.
"""

import argparse
import codecs
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

TIME_FIELDS = {"GGA": 1, "RMC": 1, "GLL": 5, "ZDA": 1}
CYCLE_TYPES = ("GGA", "RMC")  # their repeats mark a cycle where there is no time
TIME_TEXT = re.compile(r"(\d\d)(\d\d)(\d\d)(?:\.(\d*))?", re.ASCII)
TABLE_TIME = re.compile(r"\d\d-\d\d-\d{4} (\d\d):(\d\d):(\d\d)(?:\.\d+)?", re.ASCII)
LOADED = re.compile(r"Loaded (\d+) items from \d+ lines")
NO_RECORDS = "No NMEA sentences in "  # trackel-cli fails with this reason on a log of no record
MISMATCHES_SHOWN = 10


def read_lines(path):
    data = path.read_bytes()
    if data.startswith((codecs.BOM_UTF16_LE, codecs.BOM_UTF16_BE)):
        text = data.decode("utf-16", errors="replace")
    else:
        text = data.removeprefix(codecs.BOM_UTF8).decode("latin-1")
    return re.split(r"\r\n|\r|\n", text)


def sentence_fields(line):
    """The fields of a sentence (the first is its header), or None when the line is not one."""
    text = line.lstrip(" \t")
    if not re.match(r"\$[A-Za-z]{2}", text):
        return None
    body, star, checksum = text[1:].partition("*")
    if star:
        checksum = checksum.rstrip(" \t")
        if not re.fullmatch(r"[0-9A-Fa-f]{2}", checksum) or int(checksum, 16) != xor(body):
            return None
    return body.split(",")


def xor(text):
    value = 0
    for c in text:
        value ^= ord(c)
    return value


def sentence_time(fields):
    """(hhmmss, milliseconds or None) of a time-bearing sentence, or None."""
    number = TIME_FIELDS.get(fields[0][2:])
    if number is None or number >= len(fields):
        return None
    match = TIME_TEXT.fullmatch(fields[number])
    if not match or int(match[1]) > 23 or int(match[2]) > 59 or int(match[3]) > 59:
        return None
    fraction = match[4]
    return match[1] + match[2] + match[3], int((fraction + "00")[:3]) if fraction else None


def same_time(a, b):
    return a[0] == b[0] and (a[1] is None or b[1] is None or a[1] == b[1])


class Epochs:
    """The epochs of one log, fed sentence by sentence."""

    def __init__(self):
        self.times = []  # of each epoch: its time, None while it has none
        self.headers = set()  # of the current epoch
        self.log_times = set()  # hhmmss of every sentence time

    def add(self, fields):
        header, time = self.header(fields), sentence_time(fields)
        if not self.times or self.starts_epoch(fields, header, time):
            self.times.append(None)
            self.headers = set()
        self.headers.add(header)
        if time is not None:
            self.log_times.add(time[0])
            current = self.times[-1]
            if current is None or current[1] is None:
                self.times[-1] = time  # a fraction refines a time without one

    def header(self, fields):
        """What a repeat in the current epoch is looked for by: talker and type."""
        return fields[0]

    def marks_cycle(self, fields):
        """Where times are missing, a repeat of this sentence's header starts the next epoch."""
        return fields[0][2:] in CYCLE_TYPES

    def starts_epoch(self, fields, header, time):
        current = self.times[-1]
        if time is not None and current is not None:
            return not same_time(current, time)
        return self.marks_cycle(fields) and header in self.headers


def count_epochs(path):
    epochs = Epochs()
    for line in read_lines(path):
        fields = sentence_fields(line)
        if fields is not None:
            epochs.add(fields)
    return epochs


def run_cli(cli, arguments, work):
    """The output of trackel-cli, with default settings and its program log in the folder work."""
    command = [str(cli.resolve()), "-CFG=%s" % (work / "none.hcfg"), "-LOG=%s" % (work / "trackel.log"),
               *arguments]
    result = subprocess.run(command, capture_output=True, text=True, errors="replace",
                            env=dict(os.environ, TZ="UTC"))
    no_records = result.returncode == 1 and result.stderr.startswith(NO_RECORDS)
    if result.returncode != 0 and not no_records:
        raise RuntimeError("trackel-cli %s exited with %d: %s" % (arguments[0], result.returncode,
                                                                  result.stderr.strip()[-300:]))
    return result


def cli_mismatches(cli, log, epochs, work):
    """What trackel-cli shows against the counted epochs, one text per disagreement."""
    mismatches = []
    info = run_cli(cli, ["info", str(log)], work)
    loaded = LOADED.findall(info.stdout + info.stderr) or (["0"] if info.stderr.startswith(NO_RECORDS) else [])
    if not loaded or int(loaded[-1]) != len(epochs.times):
        mismatches.append("info: %s items loaded, %d epochs" % (loaded[-1] if loaded else "no count of",
                                                                 len(epochs.times)))
    rows = run_cli(cli, ["table", "--fields=0", str(log)], work).stdout.splitlines()[1:]
    if len(rows) != len(epochs.times):
        mismatches.append("table: %d rows, %d epochs" % (len(rows), len(epochs.times)))
    for row in rows:
        number, _, text = row.partition("\t")
        match = TABLE_TIME.fullmatch(text)
        if text and (not match or "".join(match.groups()) not in epochs.log_times):
            mismatches.append("table: record %s has time %r, %s" % (
                number, text, "not in the log" if match else "not in the format %d-%m-%Y %H:%M:%S[.f]"))
    return mismatches


def check_log(log, cli, work):
    """Prints the epochs of one log and, with cli, the mismatches; True when it agrees."""
    try:
        epochs = count_epochs(log)
    except OSError as error:
        print("%s: cannot read: %s" % (log, error.strerror))
        return False
    print("%s: %d epochs (%d without a time)" % (log, len(epochs.times), epochs.times.count(None)))
    try:
        mismatches = cli_mismatches(cli, log, epochs, work) if cli else []
    except (OSError, RuntimeError) as error:
        mismatches = [str(error)]
    for text in mismatches[:MISMATCHES_SHOWN]:
        print("  MISMATCH %s" % text)
    if len(mismatches) > MISMATCHES_SHOWN:
        print("  ... %d more" % (len(mismatches) - MISMATCHES_SHOWN))
    return not mismatches


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cli", type=Path, help="trackel-cli to check against the counts")
    parser.add_argument("logs", nargs="+", type=Path)
    args = parser.parse_args()
    if args.cli and not (args.cli.is_file() and os.access(args.cli, os.X_OK)):
        print("count_epochs: %s is not a program" % args.cli, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as work:
        results = [check_log(log, args.cli, Path(work)) for log in args.logs]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())

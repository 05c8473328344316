#!/usr/bin/env python3
"""Writes a synthetic NMEA-0183 log of a receiver moving along a smooth path, for load benchmarks.

By default a GPS-only receiver (GP talker): each 1 Hz epoch has 8 sentences, in this order: GGA, GSA,
GSV 1/3, GSV 2/3, GSV 3/3, RMC, VTG, ZDA.

With --gnss a multi-constellation receiver of NMEA 4.10 (GN talker for the fix): each 1 Hz epoch
has, in this order, RMC (with the navigational status field), VTG, GGA, one GSA per constellation
with its system id as last field (1 GPS, 2 GLONASS, 3 Galileo, 4 BeiDou), the GSV messages of the
GP, GL, GA and GB talkers (GLONASS satellites numbered 65-96, the others by their own numbers; each
GSV ends in its signal id), then GLL. The number of GSV messages follows the satellites in view:
usually 3 + 3 + 2 + 2, so about 18 sentences an epoch (720,000 sentences are about 40,000 epochs).
With --signals 3 each constellation's GSV messages come once per signal (its own signal ids), as
from a receiver tracking three frequencies: about 39 sentences, 3 KB, an epoch.

In both, checksums are correct, lines end in CR LF, time and date increase (across midnight and
month ends), times have the fraction ".00" and the fix quality is 1. The output depends only on the
arguments, so a given --seed always gives the same file. When the sentence count does not end on an
epoch, the last epoch is cut short.

    scripts/gen_nmea.py 1000000 bench/data/gen-1e6.nmea
    scripts/gen_nmea.py 16 - --seed 7 --lat -33.8688 --lon 151.2093
    scripts/gen_nmea.py 720000 bench/data/gen-gnss-720k.nmea --gnss
"""

import argparse
import datetime
import functools
import math
import random
import sys
from dataclasses import dataclass

EARTH_RADIUS_M = 6371000.0
KNOTS_PER_MPS = 3600.0 / 1852.0
KMH_PER_MPS = 3.6
MAGNETIC_VARIATION_DEG = 2.4  # east
GEOID_SEPARATION_M = 47.3

# The sky: 24 satellites whose phases are spread evenly around one orbit and which culminate at
# 35 degrees or more, so that 10 to 12 of them are always above 5 degrees and every epoch needs
# exactly three GSV messages of four satellites.
SKY_SATELLITES = 24
SKY_PERIOD_S = 43082.0  # half a sidereal day, as GPS orbits
MIN_ELEVATION_DEG = 5
MIN_USED_ELEVATION_DEG = 10
MAX_IN_VIEW = 12
GSV_MESSAGES = 3
SATS_PER_GSV = 4
GSA_SLOTS = 12
GPS_PRNS = range(1, 33)


@dataclass(frozen=True)
class Constellation:
    """One satellite system of the --gnss receiver and the sky it sees."""

    talker: str
    system_id: int  # last field of its GSA
    signal_ids: tuple  # last field of its GSV, one set of GSV messages per signal tracked
    prns: range  # the satellite numbers it may use
    satellites: int
    max_in_view: int


# 24 satellites and at most 12 in view give 3 GSV messages, 16 and 8 give 2 (see Sky).
# Signals: GPS L1 C/A, L5-Q, L2C-L; GLONASS G1 C/A, G2 C/A, G1 P; Galileo E1, E5a, E5b; BeiDou B1I, B2a, B3I.
CONSTELLATIONS = (
    Constellation("GP", 1, (1, 8, 6), GPS_PRNS, 24, 12),
    Constellation("GL", 2, (1, 3, 2), range(65, 97), 24, 12),
    Constellation("GA", 3, (7, 1, 2), range(1, 37), 16, 8),
    Constellation("GB", 4, (1, 5, 7), range(1, 38), 16, 8),
)


def nmea_checksum(body):
    """XOR of the sentence characters between '$' and '*'."""
    value = 0
    for byte in body.encode("ascii"):
        value ^= byte
    return value


def sentence(body):
    return "$%s*%02X\r\n" % (body, nmea_checksum(body))


def format_angle(value, degree_digits):
    """ddmm.mmmmm (or dddmm.mmmmm) of |value|, rounded once so that 59.999995' carries into the degree."""
    units = round(abs(value) * 60 * 100000)  # 1e-5 minutes
    degrees, rest = divmod(units, 60 * 100000)
    minutes, fraction = divmod(rest, 100000)
    return "%0*d%02d.%05d" % (degree_digits, degrees, minutes, fraction)


def format_course(value):
    text = "%06.2f" % (value % 360.0)
    return "000.00" if text == "360.00" else text


class Vehicle:
    """A smooth path: slowly wandering course, speed around 4 m/s, gently changing altitude."""

    def __init__(self, rng, lat, lon):
        self.rng = rng
        self.lat = lat
        self.lon = lon
        self.course = rng.uniform(0.0, 360.0)
        self.turn_rate = 0.0
        self.speed_noise = 0.0
        self.speed = 4.0
        self.altitude = 420.0

    def step(self, t):
        """Moves one second at the reported speed and course, then sets those of second t + 1."""
        heading = math.radians(self.course)
        north = self.speed * math.cos(heading)
        east = self.speed * math.sin(heading)
        self.lat += math.degrees(north / EARTH_RADIUS_M)
        self.lon += math.degrees(east / (EARTH_RADIUS_M * math.cos(math.radians(self.lat))))
        self.lon = (self.lon + 180.0) % 360.0 - 180.0
        t += 1
        self.turn_rate = 0.95 * self.turn_rate + self.rng.uniform(-0.5, 0.5)
        self.course = (self.course + self.turn_rate) % 360.0
        self.speed_noise = 0.9 * self.speed_noise + self.rng.uniform(-0.1, 0.1)
        self.speed = max(0.5, 4.0 + 1.5 * math.sin(2 * math.pi * t / 900.0) + self.speed_noise)
        self.altitude = 420.0 + 30.0 * math.sin(2 * math.pi * t / 3600.0) + self.rng.uniform(-0.3, 0.3)

    def position_fields(self):
        return "%s,%s,%s,%s" % (
            format_angle(self.lat, 2), "N" if self.lat >= 0 else "S",
            format_angle(self.lon, 3), "E" if self.lon >= 0 else "W")


class Sky:
    """Satellites in view with elevation, azimuth and SNR, and the ones used in the fix."""

    def __init__(self, rng, prns=GPS_PRNS, satellites=SKY_SATELLITES, max_in_view=MAX_IN_VIEW):
        self.rng = rng
        self.max_in_view = max_in_view
        self.prns = sorted(rng.sample(prns, satellites))
        spacing = 2 * math.pi / satellites
        self.phases = [i * spacing + rng.uniform(-0.2, 0.2) * spacing for i in range(satellites)]
        rng.shuffle(self.phases)
        self.culminations = [rng.uniform(35.0, 88.0) for _ in range(satellites)]
        self.azimuth_offsets = [rng.uniform(0.0, 360.0) for _ in range(satellites)]
        self.azimuth_turns = [rng.choice((-1.0, 1.0)) * rng.uniform(0.5, 1.5) for _ in range(satellites)]

    def in_view(self, t):
        """(prn, elevation, azimuth, snr or None) of the highest satellites above the mask, by PRN."""
        angle = 2 * math.pi * t / SKY_PERIOD_S
        visible = []
        for i, prn in enumerate(self.prns):
            elevation = round(self.culminations[i] * math.sin(self.phases[i] + angle))
            if elevation < MIN_ELEVATION_DEG:
                continue
            azimuth = round(self.azimuth_offsets[i] + self.azimuth_turns[i] * math.degrees(angle)) % 360
            visible.append((prn, elevation, azimuth, self.snr(elevation)))
        visible.sort(key=lambda sat: -sat[1])
        return sorted(visible[:self.max_in_view])

    def snr(self, elevation):
        if elevation < MIN_USED_ELEVATION_DEG and self.rng.random() < 0.3:
            return None  # low satellites are sometimes not tracked
        return min(50, round(20 + 0.35 * elevation + self.rng.uniform(-3.0, 3.0)))


def used_prns(sats):
    return [prn for prn, elevation, _, snr in sats if snr is not None and elevation >= MIN_USED_ELEVATION_DEG]


def gsv_bodies(sats, talker="GP", messages=GSV_MESSAGES, tail=()):
    """The GSV messages of one talker; tail holds fields after the satellites (the signal id)."""
    bodies = []
    for message in range(messages):
        fields = [talker + "GSV", str(messages), str(message + 1), "%02d" % len(sats)]
        for prn, elevation, azimuth, snr in sats[message * SATS_PER_GSV:(message + 1) * SATS_PER_GSV]:
            fields += ["%02d" % prn, "%02d" % elevation, "%03d" % azimuth, "" if snr is None else "%02d" % snr]
        bodies.append(",".join([*fields, *tail]))
    return bodies


def gsv_message_count(sats):
    return max(1, -(-len(sats) // SATS_PER_GSV))


def dilutions(used_count, rng):
    """(pdop, hdop, vdop), smaller with more satellites used."""
    hdop = 0.5 + 4.0 / max(used_count, 1) + rng.uniform(-0.05, 0.05)
    vdop = 1.6 * hdop
    return math.hypot(hdop, vdop), hdop, vdop


class FixText:
    """The texts of one epoch's time, position and motion, shared by its sentences."""

    def __init__(self, when, vehicle):
        self.when = when
        self.clock = when.strftime("%H%M%S") + ".00"
        self.position = vehicle.position_fields()
        self.altitude = vehicle.altitude
        self.knots = vehicle.speed * KNOTS_PER_MPS
        self.kmh = vehicle.speed * KMH_PER_MPS
        self.course = format_course(vehicle.course)
        self.magnetic = format_course(vehicle.course - MAGNETIC_VARIATION_DEG)

    def gga(self, talker, used_count, hdop):
        return "%sGGA,%s,%s,1,%02d,%.2f,%.1f,M,%.1f,M,," % (talker, self.clock, self.position, used_count, hdop,
                                                           self.altitude, GEOID_SEPARATION_M)

    def rmc(self, talker, tail=""):
        return "%sRMC,%s,A,%s,%.3f,%s,%s,%.1f,E,A%s" % (talker, self.clock, self.position, self.knots, self.course,
                                                        self.when.strftime("%d%m%y"), MAGNETIC_VARIATION_DEG, tail)

    def vtg(self, talker):
        return "%sVTG,%s,T,%s,M,%.3f,N,%.3f,K,A" % (talker, self.course, self.magnetic, self.knots, self.kmh)


def gsa_body(talker, used, dops, tail=()):
    slots = ["%02d" % prn for prn in used] + [""] * (GSA_SLOTS - len(used))
    return ",".join([talker + "GSA", "A", "3", *slots, *("%.2f" % dop for dop in dops), *tail])


def gps_epoch_bodies(when, vehicle, sky, t, rng):
    """The 8 sentence bodies (without '$', checksum and line end) of one epoch of the GPS receiver."""
    sats = sky.in_view(t)
    used = used_prns(sats)
    dops = dilutions(len(used), rng)
    fix = FixText(when, vehicle)
    return [
        fix.gga("GP", len(used), dops[1]),
        gsa_body("GP", used, dops),
        *gsv_bodies(sats),
        fix.rmc("GP"),
        fix.vtg("GP"),
        "GPZDA,%s,%s,00,00" % (fix.clock, when.strftime("%d,%m,%Y")),
    ]


def gnss_epoch_bodies(when, vehicle, skies, t, rng, signals=1):
    """The sentence bodies of one epoch of the multi-constellation receiver."""
    in_view = [sky.in_view(t) for sky in skies]
    used = [used_prns(sats)[:GSA_SLOTS] for sats in in_view]
    used_count = sum(map(len, used))
    dops = dilutions(used_count, rng)
    fix = FixText(when, vehicle)
    gsa = [gsa_body("GN", prns, dops, [str(c.system_id)]) for c, prns in zip(CONSTELLATIONS, used)]
    gsv = [body for c, sats in zip(CONSTELLATIONS, in_view) for signal in c.signal_ids[:signals]
           for body in gsv_bodies(sats, c.talker, gsv_message_count(sats), [str(signal)])]
    return [
        fix.rmc("GN", ",V"),  # NMEA 4.10 navigational status: V, no integrity monitoring
        fix.vtg("GN"),
        fix.gga("GN", used_count, dops[1]),
        *gsa,
        *gsv,
        "GNGLL,%s,%s,A,A" % (fix.position, fix.clock),
    ]


def gnss_skies(rng):
    return [Sky(rng, c.prns, c.satellites, c.max_in_view) for c in CONSTELLATIONS]


def write_log(out, count, seed, start, lat, lon, gnss=False, signals=1):
    rng = random.Random(seed)
    vehicle = Vehicle(rng, lat, lon)
    sky = gnss_skies(rng) if gnss else Sky(rng)
    epoch_bodies = functools.partial(gnss_epoch_bodies, signals=signals) if gnss else gps_epoch_bodies
    written = 0
    t = 0
    chunk = []
    while written < count:
        when = start + datetime.timedelta(seconds=t)
        bodies = epoch_bodies(when, vehicle, sky, t, rng)[:count - written]
        chunk.extend(sentence(body) for body in bodies)
        written += len(bodies)
        vehicle.step(t)
        t += 1
        if len(chunk) >= 8192:
            out.write("".join(chunk).encode("ascii"))
            chunk.clear()
    out.write("".join(chunk).encode("ascii"))


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("count", type=int, help="number of sentences to write")
    parser.add_argument("output", help="output file, or - for standard output")
    parser.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    parser.add_argument("--start", default="2024-02-28T22:00:00",
                        help="UTC date and time of the first epoch (default 2024-02-28T22:00:00)")
    parser.add_argument("--lat", type=float, default=47.3769, help="start latitude, degrees (default 47.3769)")
    parser.add_argument("--lon", type=float, default=8.5417, help="start longitude, degrees (default 8.5417)")
    parser.add_argument("--gnss", action="store_true",
                        help="a GPS, GLONASS, Galileo and BeiDou receiver (GN talker, NMEA 4.10) instead of GPS only")
    parser.add_argument("--signals", type=int, choices=(1, 2, 3), default=1,
                        help="with --gnss, the signals tracked per satellite: one set of GSV messages each (default 1)")
    args = parser.parse_args(argv)
    if args.count < 0:
        parser.error("count must not be negative")
    if not (-80.0 <= args.lat <= 80.0 and args.lat != 0.0) or not (-180.0 < args.lon < 180.0 and args.lon != 0.0):
        parser.error("start position must be off the equator and the prime meridian, within 80 degrees of latitude")
    return args


def main(argv):
    args = parse_args(argv)
    start = datetime.datetime.fromisoformat(args.start)
    if args.output == "-":
        write_log(sys.stdout.buffer, args.count, args.seed, start, args.lat, args.lon, args.gnss, args.signals)
    else:
        with open(args.output, "wb") as out:
            write_log(out, args.count, args.seed, start, args.lat, args.lon, args.gnss, args.signals)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

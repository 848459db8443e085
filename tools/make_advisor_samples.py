#!/usr/bin/env python3
"""Writes the first-steps assistant's sample files into samples/:

  Hac4.tur              a made-up bike tour as a HACtronic tour file (head
                        lines, 20-byte records, laps), for the import lesson
  Frankenstein.gpx      a made-up walk around a castle hill as a GPX 1.1
                        track with elevations and times, for the GPS lesson
  SnapShot_Example.hcp  a compiled playlist "mit eingebunden Snapshots" for
                        the presentation lesson (zip: Manifest.txt, the same
                        two tours as profile files whose points carry
                        snapshot pictures, and those pictures); profiles load
                        without the questions an import asks

All data is computed here (terrain and effort functions, a seeded random
generator); the output is the same on every run.

    python3 tools/make_advisor_samples.py [OUTPUT_FOLDER]
"""

import datetime
import io
import math
import os
import random
import struct
import sys
import zipfile
import zlib

# The playlist header's text scrambling: every cp1252 byte XOR this key.
SCRAMBLE_KEY = 0x17


def scramble(text):
    return bytes(b ^ SCRAMBLE_KEY for b in text.encode("cp1252"))


# ---- Hac4.tur -------------------------------------------------------------------

TUR_INTERVAL = 20          # seconds
TUR_DURATION = 100 * 60    # seconds
TUR_START = (9, 35)        # hh, mm


def tur_altitude(km):
    return 180.0 + 150.0 * math.exp(-((km - 11.0) / 3.5) ** 2) + 8.0 * math.sin(km / 1.3)


def tur_samples():
    """The made-up bike tour, one dict a record."""
    rng = random.Random(4711)
    samples = []
    km = 0.0
    heart_rate = 92.0
    for i in range(TUR_DURATION // TUR_INTERVAL + 1):
        t = i * TUR_INTERVAL
        slope = (tur_altitude(km + 0.05) - tur_altitude(km)) / 50.0
        speed = 0.0 if i == 0 else max(8.0, min(52.0, 24.0 - 260.0 * slope + rng.uniform(-1.0, 1.0)))
        effort = 115.0 + 1000.0 * max(slope, -0.02) + (speed - 24.0) * 0.5
        heart_rate += (effort - heart_rate) * 0.15 + rng.uniform(-1.0, 1.0)
        heart_rate = max(85.0, min(heart_rate, 178.0))
        cadence = 0 if speed == 0.0 else max(50, min(105, int(round(86.0 - 280.0 * max(slope, 0.0)))))
        temperature = int(round(17.0 + 4.0 * t / TUR_DURATION))
        samples.append({"t": t, "km": int(round(km * 100.0)) / 100.0, "alt": int(round(tur_altitude(km))),
                        "hr": int(round(heart_rate)), "cad": cadence, "temp": temperature, "speed": speed})
        km += speed * TUR_INTERVAL / 3600.0
    return samples


def make_tur(samples):
    records = []
    for sample in samples:
        record = bytearray(20)
        record[0:3] = sample["t"].to_bytes(3, "little")
        record[4:7] = int(round(sample["km"] * 100.0)).to_bytes(3, "little")  # 10 m units
        record[8:10] = sample["alt"].to_bytes(2, "little")
        record[10] = sample["hr"]
        record[11] = sample["cad"]
        record[12] = sample["temp"] & 0xFF
        records.append(bytes(record))

    head = [
        "HACtronic - Tour",
        "3",                       # 20-byte records
        "1",
        "1",
        "Beispieltour Bergstrasse",
        "",
        "",
        "14.06.2025",
        "%02d:%02d" % TUR_START,
        "1",
        "Eine Beispieltour fuer den Erste Schritte Assistenten",
    ]
    head += ["0"] * 43
    head.append(str(len(records)))
    out = io.BytesIO()
    out.write(("\n".join(head) + "\n").encode("cp1252"))
    out.write(b"\x00\x00\x00\x00")
    for k, record in enumerate(records):
        out.write(record if k < len(records) - 1 else record[:17])
    laps = [(0, "Start"), (1800, "Anstieg"), (3600, "Abfahrt")]
    lap_lines = [str(len(laps))]
    for second, name in laps:
        lap_lines += [str(second), name]
    out.write(("\n".join(lap_lines) + "\n").encode("cp1252"))
    return out.getvalue()


# ---- Frankenstein.gpx -------------------------------------------------------------

CENTRE = (49.7930, 8.6680)   # the castle hill the walk goes round
GPX_POINTS = 240
GPX_STEP = 15                # seconds between points


GPX_START = datetime.datetime(2025, 5, 3, 9, 0, 0, tzinfo=datetime.timezone.utc)


def gpx_points():
    """The made-up walk: (lat, lon, ele, seconds) a point."""
    rng = random.Random(1818)
    points = []
    for i in range(GPX_POINTS):
        angle = 2.0 * math.pi * i / (GPX_POINTS - 1)
        radius = 0.012 + 0.002 * math.sin(3.0 * angle)
        lat = CENTRE[0] + radius * math.sin(angle) + rng.uniform(-0.00003, 0.00003)
        lon = CENTRE[1] + 1.5 * radius * (1.0 - math.cos(angle)) + rng.uniform(-0.00003, 0.00003)
        ele = 190.0 + 180.0 * math.sin(angle / 2.0) ** 2 + 6.0 * math.sin(7.0 * angle)
        points.append((lat, lon, ele, i * GPX_STEP))
    return points


def make_gpx(points):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<gpx version="1.1" creator="Trailvex sample generator" '
        'xmlns="http://www.topografix.com/GPX/1/1">',
        "  <metadata><name>Frankenstein</name></metadata>",
        "  <trk>",
        "    <name>Frankenstein</name>",
        "    <trkseg>",
    ]
    for lat, lon, ele, seconds in points:
        when = GPX_START + datetime.timedelta(seconds=seconds)
        lines.append('      <trkpt lat="%.7f" lon="%.7f"><ele>%.1f</ele><time>%s</time></trkpt>'
                     % (lat, lon, ele, when.strftime("%Y-%m-%dT%H:%M:%SZ")))
    lines += ["    </trkseg>", "  </trk>", "</gpx>", ""]
    return "\r\n".join(lines).encode("utf-8")


# ---- Snapshot pictures --------------------------------------------------------

PICTURE_SIZE = (320, 240)


def png(width, height, pixel):
    """A 24-bit PNG of pixel(x, y) -> (r, g, b)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def landscape(ridge, sky, ground, sun):
    """A landscape: sky with a sun above a ridge line ridge(x) (0..1 of the height)."""
    width, height = PICTURE_SIZE

    def pixel(x, y):
        top = height * ridge(x / width)
        if (x - sun[0]) ** 2 + (y - sun[1]) ** 2 < 18 ** 2:
            return (255, 214, 64)
        if y < top:
            shade = y / top
            return tuple(int(c * (1.0 - 0.35 * shade) + 255 * 0.35 * shade) for c in sky)
        depth = (y - top) / max(1.0, height - top)
        return tuple(int(c * (1.0 - 0.45 * depth)) for c in ground)

    return png(width, height, pixel)


def snapshot_pictures():
    return {
        "Burgblick.png": landscape(lambda u: 0.55 - 0.25 * math.exp(-((u - 0.6) / 0.08) ** 2)
                                   - 0.05 * math.sin(9 * u), (80, 140, 220), (70, 120, 50), (60, 50)),
        "Rundweg.png": landscape(lambda u: 0.62 + 0.06 * math.sin(5 * u), (120, 170, 230), (90, 140, 60),
                                 (250, 40)),
        "Gipfel.png": landscape(lambda u: 0.3 + 0.5 * abs(u - 0.5), (70, 120, 210), (110, 100, 90), (270, 45)),
        "Abfahrt.png": landscape(lambda u: 0.35 + 0.4 * u, (100, 150, 225), (80, 130, 55), (50, 45)),
    }


# ---- Profile files (.kvq) ------------------------------------------------------
# The program's own recording file, version 105: TAB-separated lines with the
# decimal comma, Windows-1252, CR LF, deflated as one zlib stream. Profiles
# load without the questions an import asks (track choice, smoothing).

def number(value, decimals):
    return ("%.*f" % (decimals, value)).replace(".", ",")


def clock(seconds):
    seconds = int(seconds)
    return "%02d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


def great_circle_km(a, b):
    lat1, lon1, lat2, lon2 = map(math.radians, (a[0], a[1], b[0], b[1]))
    h = math.sin((lat2 - lat1) / 2) ** 2 + math.cos(lat1) * math.cos(lat2) * math.sin((lon2 - lon1) / 2) ** 2
    return 2 * 6371.0 * math.asin(math.sqrt(h))


def distance_axis_step(km):
    """The km step of the distance axis the program works out for a tour of
    km full distance after an import (TFormTrailvex::AfterProfileLoaded in
    mainwindow/view/after_load.cpp: SetDistanceAxisStep of the distance
    rounded to whole km, half to even as Round does; the table is
    SetDistanceAxisStep's in model/number_utils.cpp), and stores in the
    header when it saves the profile. A profile loads with the step it was
    stored with: a longer step than the tour would leave its km axis without
    numbers."""
    whole = round(km)
    for longest, step in ((20, 1), (30, 2), (60, 5), (150, 10), (250, 20), (500, 25), (1000, 50), (2000, 100)):
        if 0 < whole <= longest:
            return step
    return 250


def make_profile(samples, start, date, name, interval, snapshots):
    """samples: dicts with t, km, alt, hr, speed, cad, temp (-40 none) and
    optionally lat, lon; snapshots: {sample index: picture name}."""
    alts = [s["alt"] for s in samples]
    ascent = sum(max(0, b - a) for a, b in zip(alts, alts[1:]))
    descent = sum(max(0, a - b) for a, b in zip(alts, alts[1:]))
    rates = [s["hr"] for s in samples if s["hr"] > 0]
    temps = [s["temp"] for s in samples if s["temp"] > -40]
    duration = samples[-1]["t"]
    distance = samples[-1]["km"]
    average = distance / (duration / 3600.0) if duration else 0.0
    max_rate = 190
    stored_distance = int(round(distance * 100)) / 100.0  # as the samples store it, in 10 m
    lines = ["TrailvexDatas",
             "\t".join(map(str, [105, max(alts), min(alts), 550, 800, distance_axis_step(stored_distance), 200,
                                 10]))]
    for index, s in enumerate(samples):
        lines.append("\t".join([
            str(s["hr"]), str(int(round(s["speed"] * 100))), str(int(round(s["km"] * 100))), str(s["alt"]),
            "0", "0", number(s["temp"], 1), clock(start + s["t"]), "", snapshots.get(index, ""),
            str(s["cad"]), "0,0",
            ("%.6f" % s["lat"]).replace(".", ",") if "lat" in s else "0",
            ("%.6f" % s["lon"]).replace(".", ",") if "lon" in s else "0"]))
    lines.append("***")
    avg_rate = int(round(sum(rates) / len(rates))) if rates else 0
    peak_rate = max(rates) if rates else 0
    lines.append("\t".join([
        str(int(round(distance * 100))), str(ascent), str(descent),
        str(int(round(max(s["speed"] for s in samples) * 100))), str(int(round(average * 100))),
        str(avg_rate), str(peak_rate), str(len(samples) - 1),
        str(peak_rate * 100 // max_rate), str(avg_rate * 100 // max_rate), str(max_rate),
        number(min(temps), 1) if temps else "-40,0", number(max(temps), 1) if temps else "-40,0",
        "0", clock(duration), number(average, 2),
        number(sum(temps) / len(temps), 2) if temps else "-40,00"]))
    lines.append("\t".join([date, clock(start), clock(duration), "1", "0", name]))
    lines.append("\t".join(["0"] * 5))
    lines.append("0\t")
    lines.append("\t".join([str(interval), "0", ""]))
    lines.append("Ein Beispiel mit eingebundenen Snapshots")
    lines.append("")
    lines.append("***")
    lines.append("***")
    text = "".join(line + "\r\n" for line in lines)
    return zlib.compress(text.encode("cp1252"), 9)


def walk_profile(points):
    samples = []
    km = 0.0
    for i, (lat, lon, ele, seconds) in enumerate(points):
        if i > 0:
            step = great_circle_km(points[i - 1], (lat, lon))
            km += step
            speed = step / (GPX_STEP / 3600.0)
        else:
            speed = 0.0
        samples.append({"t": seconds, "km": km, "alt": int(round(ele)), "hr": 0, "speed": speed, "cad": 0,
                        "temp": -40, "lat": lat, "lon": lon})
    return make_profile(samples, 9 * 3600, "03.05.2025", "Frankenstein", GPX_STEP,
                        {60: "Burgblick.png", 170: "Rundweg.png"})


def ride_profile(samples):
    top = max(range(len(samples)), key=lambda i: samples[i]["alt"])
    return make_profile(samples, TUR_START[0] * 3600 + TUR_START[1] * 60, "14.06.2025",
                        "Beispieltour Bergstrasse", TUR_INTERVAL,
                        {top: "Gipfel.png", min(len(samples) - 20, top + 60): "Abfahrt.png"})


# ---- SnapShot_Example.hcp -----------------------------------------------------------

def make_playlist(tours, pictures):
    manifest = b"HWP$100\r\n"
    manifest += b"$Title: " + scramble("Beispiel TV-Bericht") + b"\r\n"
    manifest += b"$Author: " + scramble("Trailvex") + b"\r\n"
    for name, _ in tours:
        manifest += name.encode("cp1252") + b"\r\n"
    out = io.BytesIO()
    stamp = (2025, 6, 14, 12, 0, 0)
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in [("Manifest.txt", manifest)] + tours + pictures:
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            archive.writestr(info, data)
    return out.getvalue()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "samples")
    os.makedirs(folder, exist_ok=True)
    ride = tur_samples()
    walk = gpx_points()
    tours = [("Frankenstein.kvq", walk_profile(walk)), ("Hac4.kvq", ride_profile(ride))]
    files = {
        "Hac4.tur": make_tur(ride),
        "Frankenstein.gpx": make_gpx(walk),
        "SnapShot_Example.hcp": make_playlist(tours, sorted(snapshot_pictures().items())),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

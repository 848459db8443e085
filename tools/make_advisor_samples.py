#!/usr/bin/env python3
"""Writes the first-steps assistant's sample files into samples/:

  Hac4.tur              a made-up bike tour as a HACtronic tour file (head
                        lines, 20-byte records, laps), for the import lesson
  Frankenstein.gpx      a made-up walk around a castle hill as a GPX 1.1
                        track with elevations and times, for the GPS lesson
  SnapShot_Example.hcp  a compiled playlist (zip: Manifest.txt and the two
                        tours), for the presentation lesson

All data is computed here (terrain and effort functions, a seeded random
generator); the output is the same on every run.

    python3 tools/make_advisor_samples.py [OUTPUT_FOLDER]
"""

import datetime
import io
import math
import os
import random
import sys
import zipfile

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


def make_tur():
    rng = random.Random(4711)
    records = []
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
        altitude = int(round(tur_altitude(km)))
        distance = int(round(km * 100.0))  # 10 m units
        record = bytearray(20)
        record[0:3] = t.to_bytes(3, "little")
        record[4:7] = distance.to_bytes(3, "little")
        record[8:10] = altitude.to_bytes(2, "little")
        record[10] = int(round(heart_rate))
        record[11] = cadence
        record[12] = temperature & 0xFF
        records.append(bytes(record))
        km += speed * TUR_INTERVAL / 3600.0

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


def make_gpx():
    rng = random.Random(1818)
    start = datetime.datetime(2025, 5, 3, 9, 0, 0, tzinfo=datetime.timezone.utc)
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<gpx version="1.1" creator="Trailvex sample generator" '
        'xmlns="http://www.topografix.com/GPX/1/1">',
        "  <metadata><name>Frankenstein</name></metadata>",
        "  <trk>",
        "    <name>Frankenstein</name>",
        "    <trkseg>",
    ]
    for i in range(GPX_POINTS):
        angle = 2.0 * math.pi * i / (GPX_POINTS - 1)
        radius = 0.012 + 0.002 * math.sin(3.0 * angle)
        lat = CENTRE[0] + radius * math.sin(angle) + rng.uniform(-0.00003, 0.00003)
        lon = CENTRE[1] + 1.5 * radius * (1.0 - math.cos(angle)) + rng.uniform(-0.00003, 0.00003)
        ele = 190.0 + 180.0 * math.sin(angle / 2.0) ** 2 + 6.0 * math.sin(7.0 * angle)
        when = start + datetime.timedelta(seconds=i * GPX_STEP)
        lines.append('      <trkpt lat="%.7f" lon="%.7f"><ele>%.1f</ele><time>%s</time></trkpt>'
                     % (lat, lon, ele, when.strftime("%Y-%m-%dT%H:%M:%SZ")))
    lines += ["    </trkseg>", "  </trk>", "</gpx>", ""]
    return "\r\n".join(lines).encode("utf-8")


# ---- SnapShot_Example.hcp -----------------------------------------------------------

def make_playlist(tours):
    manifest = b"HWP$100\r\n"
    manifest += b"$Title: " + scramble("Beispiel TV-Bericht") + b"\r\n"
    manifest += b"$Author: " + scramble("Trailvex") + b"\r\n"
    for name, _ in tours:
        manifest += name.encode("cp1252") + b"\r\n"
    out = io.BytesIO()
    stamp = (2025, 6, 14, 12, 0, 0)
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in [("Manifest.txt", manifest)] + tours:
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            archive.writestr(info, data)
    return out.getvalue()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "samples")
    os.makedirs(folder, exist_ok=True)
    tur = make_tur()
    gpx = make_gpx()
    files = {
        "Hac4.tur": tur,
        "Frankenstein.gpx": gpx,
        "SnapShot_Example.hcp": make_playlist([("Frankenstein.gpx", gpx), ("Hac4.tur", tur)]),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

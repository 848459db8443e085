#!/usr/bin/env python3
"""Writes samples/tour-sample.hrm: a made-up ride of two hours as a Polar HRM
file (version 106; heart rate, speed, cadence and altitude every 5 seconds).

The ride climbs over two hills with a flat stretch between them; heart rate
follows the effort, cadence drops on the climbs and stops on a short break.
Deterministic: the same output on every run.

    python3 tools/make_sample_tour.py [OUTPUT]
"""

import math
import os
import random
import sys

INTERVAL = 5            # seconds
DURATION = 2 * 3600     # seconds
START_ALTITUDE = 240.0  # m


def terrain(km):
    """Altitude in metres at km along the route."""
    hill1 = 180.0 * math.exp(-((km - 14.0) / 4.5) ** 2)
    hill2 = 260.0 * math.exp(-((km - 38.0) / 6.0) ** 2)
    rolling = 12.0 * math.sin(km / 1.7) + 6.0 * math.sin(km / 0.6)
    return START_ALTITUDE + hill1 + hill2 + rolling


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "samples", "tour-sample.hrm")
    rng = random.Random(20240507)

    rows = []
    km = 0.0
    heart_rate = 95.0
    for i in range(DURATION // INTERVAL + 1):
        t = i * INTERVAL
        resting = 3600 <= t < 3600 + 240  # a four-minute break at the hour
        slope = (terrain(km + 0.05) - terrain(km)) / 50.0  # rise per metre
        if resting or i == 0:
            speed = 0.0
        else:
            speed = 27.0 - 220.0 * slope + rng.uniform(-1.2, 1.2)
            speed = max(7.0, min(speed, 58.0))
        effort = 118.0 + 900.0 * max(slope, -0.02) + (speed - 25.0) * 0.6
        if resting:
            effort = 92.0
        heart_rate += (effort - heart_rate) * 0.08 + rng.uniform(-1.5, 1.5)
        heart_rate = max(80.0, min(heart_rate, 182.0))
        if speed == 0.0 or slope < -0.045:
            cadence = 0
        else:
            cadence = int(round(88.0 - 300.0 * max(slope, 0.0) + rng.uniform(-3, 3)))
            cadence = max(55, min(cadence, 105))
        altitude = int(round(terrain(km)))
        rows.append("%d\t%d\t%d\t%d" % (round(heart_rate), round(speed * 10), cadence, altitude))
        km += speed * INTERVAL / 3600.0

    hours, rest = divmod(DURATION, 3600)
    lines = [
        "[Params]",
        "Version=106",
        "Monitor=22",
        "SMode=111000100",
        "Date=20240507",
        "StartTime=09:30:00.0",
        "Length=%02d:%02d:%02d.0" % (hours, rest // 60, rest % 60),
        "Interval=%d" % INTERVAL,
        "Upper1=0",
        "Lower1=0",
        "Upper2=0",
        "Lower2=0",
        "Upper3=0",
        "Lower3=0",
        "ActiveLimit=0",
        "MaxHR=190",
        "RestHR=55",
        "StartDelay=0",
        "VO2max=52",
        "Weight=75",
        "",
        "[Note]",
        "Beispieltour: zwei Anstiege",
        "",
        "[HRData]",
    ] + rows
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))
    print("%s: %d samples, %.1f km" % (out, len(rows), km))


if __name__ == "__main__":
    main()

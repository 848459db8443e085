#!/usr/bin/env python3
"""Generates the program's short feedback sounds (WAVE_<n>.wav).

Each sound is a few plain sine tones with a soft attack and release, written as
8-bit mono PCM at 11025 Hz so that every file stays small. Run it from anywhere;
the files go to model/resources/sounds/ beside this tools folder.
"""

import math
import os
import struct
import wave

RATE = 11025
VOLUME = 0.6  # of full scale, leaves headroom for the envelope

# number -> list of (frequency in Hz, seconds); frequency 0 is a pause.
SOUNDS = {
    1: [(880, 0.06)],                                       # calculator result
    2: [(523, 0.10), (659, 0.10), (784, 0.18)],             # about box
    3: [(392, 0.12), (523, 0.12), (659, 0.12), (784, 0.25)],  # start sound 1
    5: [(440, 0.15), (554, 0.15), (659, 0.30)],             # start sound 2
    6: [(698, 0.08), (0, 0.04), (698, 0.08)],               # update window
    7: [(1175, 0.04)],                                      # planner mouse feedback
    8: [(659, 0.08), (988, 0.16)],                          # export or save finished
    9: [(784, 0.07)],                                       # command carried out
    10: [(220, 0.15), (0, 0.05), (175, 0.25)],              # error
    11: [(1319, 0.03)],                                     # search step
    12: [(587, 0.08), (440, 0.08), (294, 0.14)],            # something deleted
    13: [(523, 0.05), (0, 0.03), (523, 0.05), (0, 0.03), (523, 0.05)],  # read-out
    14: [(622, 0.10)],                                      # comparison view
    15: [(831, 0.06), (1109, 0.08)],                        # browser commands
    16: [(1568, 0.02)],                                     # wheel and slider
    17: [(988, 0.05), (1319, 0.05)],                        # copy, insert, confirm
    18: [(740, 0.05)],                                      # view changes
    19: [(349, 0.10), (440, 0.10)],                         # animation start
    20: [(440, 0.10), (349, 0.10)],                         # animation end
    21: [(330, 0.12), (415, 0.12), (494, 0.12), (659, 0.25)],  # start sound 3
    30: [(2093, 0.02)],                                     # button click
    31: [(1760, 0.015)],                                    # mouse over button
}


def samples(segments):
    out = bytearray()
    for frequency, seconds in segments:
        count = int(RATE * seconds)
        ramp = max(1, min(count // 4, int(RATE * 0.008)))
        for i in range(count):
            if frequency == 0:
                value = 0.0
            else:
                envelope = min(1.0, i / ramp, (count - 1 - i) / ramp)
                value = VOLUME * envelope * math.sin(2 * math.pi * frequency * i / RATE)
            out.append(max(0, min(255, int(round(128 + 127 * value)))))
    return bytes(out)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                          "model", "resources", "sounds")
    folder = os.path.normpath(folder)
    os.makedirs(folder, exist_ok=True)
    for number, segments in sorted(SOUNDS.items()):
        path = os.path.join(folder, "WAVE_%d.wav" % number)
        with wave.open(path, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(1)
            out.setframerate(RATE)
            out.writeframes(samples(segments))
        print("%s: %d bytes" % (path, os.path.getsize(path)))


if __name__ == "__main__":
    main()

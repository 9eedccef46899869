#!/usr/bin/env python3
"""Writes the expected CSV of a receiver log, computed independently of the C++
code: its own line splitting, normalisation and calibration, Python's shortest
round-trip float text. Used to produce the fixtures the batch decoder's output
is compared with byte for byte:  make_expected_csv.py LOG > EXPECTED.csv"""
import re
import sys


def lines(data):
    text_lines = re.split(rb"\r\n|\r|\n", data)
    if text_lines and text_lines[-1] == b"":
        text_lines.pop()
    for raw in text_lines:
        try:
            yield raw.decode("utf-8")
        except UnicodeDecodeError:
            yield raw.decode("cp1252")


def hexval(t):
    digits = re.match(r"[0-9A-Fa-f]*", t.replace(" ", "")).group(0)
    if not digits:
        return 0
    v = int(digits, 16)
    return v - 0x10000 if v >= 0x8000 else v


def num(x):
    s = repr(float(x))
    return s[:-2] if s.endswith(".0") else s


def row(n, f):
    h = lambda a, b: float(hexval(f[a - 1:b]))
    vals = [
        (3.24 * h(5, 6)) / 255,
        (6.48 * h(7, 8)) / 255,
        (0.3451 - ((0.2251 * 3.24) * h(9, 10)) / 255) * 1000,
        (6.48 * h(11, 12)) / 255,
        (6.48 * h(13, 14)) / 255,
    ]
    cells = [str(n)] + [num(v) for v in vals] + [f[14:18], f[18:22]]
    cells += [num(h(23, 24)), num(h(25, 26)), num(((-0.4559) * h(27, 28)) + 84.132),
              num(((-0.475) * h(29, 30)) + 86.607)]
    cuts = [(0, 4), (4, 6), (6, 8), (8, 10), (10, 12), (12, 14), (14, 18), (18, 22), (22, 24),
            (24, 26), (26, 28), (28, 30)]
    cells.append(" ".join(f[a:b] for a, b in cuts))
    return ",".join(cells) + "\n"


data = open(sys.argv[1], "rb").read()
if data.startswith(b"\xef\xbb\xbf"):
    data = data[3:]
out = ["frame,s_meter_v,battery_v,battery_ma,bus33_v,solar_v,uplink_command,status_word,"
       "sun_threshold,sun_status,temp_eps_c,temp_comm_c,frame_text\n"]
n = 0
for line in lines(data):
    norm = line.upper().replace(" ", "").replace("\u00d8", "0")
    if len(norm) == 30 and norm.startswith("ZORV"):
        n += 1
        out.append(row(n, norm))
sys.stdout.write("".join(out))

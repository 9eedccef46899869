#!/usr/bin/env python3
"""Writes the expected CSV of a receiver log, computed independently of the C++
code: its own line splitting, normalisation and calibration, Python's shortest
round-trip float text. Used to produce the fixtures the batch decoder's output
is compared with byte for byte:  make_expected_csv.py LOG > EXPECTED.csv
(real-logs/make_real_logs.py imports its row writer.)"""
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


STATUS = [  # mask, {masked value: text}
    (0x0001, {0x0001: "ON", 0: "OFF"}),
    (0x0002, {0x0002: "SRLL", 0: "AX.25"}),
    (0x0004, {0x0004: "NO MONITOR", 0: "TNC MONITOR"}),
    (0x0018, {0x0010: "READ", 0x0008: "WRITE", 0: "NO ACCESS"}),
    (0x00E0, {0x00: "2 sec", 0x20: "3 sec", 0x40: "5 sec", 0x60: "10 sec", 0x80: "15 sec",
              0xA0: "20 sec", 0xC0: "25 sec", 0xE0: "30 sec"}),
    (0x0100, {0x0100: "COMPLETE", 0: "ACQUIRING"}),
    (0x0200, {0x0200: "COMPLETE", 0: "NOT EXPANDED"}),
    (0x0400, {0x0400: "COMPLETE", 0: "NOT YET"}),
    (0x0800, {0x0800: "ON", 0: "OFF"}),
    (0x1000, {0x1000: "AUTO", 0: "MANUAL"}),
    (0x2000, {0x2000: "1", 0: "0"}),
]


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
    word = hexval(f[18:22])
    cells += [texts.get(word & mask, "???") for mask, texts in STATUS]
    cuts = [(0, 4), (4, 6), (6, 8), (8, 10), (10, 12), (12, 14), (14, 18), (18, 22), (22, 24),
            (24, 26), (26, 28), (28, 30)]
    cells.append(" ".join(f[a:b] for a, b in cuts))
    return ",".join(cells) + "\n"


HEADER = ("frame,s_meter_v,battery_v,battery_ma,bus33_v,solar_v,uplink_command,status_word,"
          "sun_threshold,sun_status,temp_eps_c,temp_comm_c,fm_transmitter_power,protocol,"
          "operation_mode,memory_status,packet_interval,sensor_flag,antenna_flag,paddle_flag,"
          "sun_sensor_power,sun_sensor_mode,sun_sensor_threshold,frame_text\n")


def main():
    data = open(sys.argv[1], "rb").read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    out = [HEADER]
    n = 0
    for line in lines(data):
        norm = line.upper().replace(" ", "").replace("\u00d8", "0")
        if len(norm) == 30 and norm.startswith("ZORV"):
            n += 1
            out.append(row(n, norm))
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the receiver logs of the find-anywhere tests (zorv1-decode --anywhere)
together with what must come out of them, from what this script puts in: each
log is built piece by piece, and as a frame, a copy error or a time stamp goes
in, the script notes the frame, its line and time, or the near miss it must
give. Nothing is read back from the logs. The CSV rows come from the
independent decoder make_expected_csv.py.

    tests/data/real-logs/make_real_logs.py     # rewrites every NAME.txt,
                                               # NAME.csv and NAME.stderr here

NAME.csv is the --anywhere CSV (time_utc and line first), NAME.stderr the near
misses, one "zorv1-decode: line L: ..." line each."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from make_expected_csv import HEADER, row  # noqa: E402

WIDTHS = [2, 2, 2, 2, 2, 4, 4, 2, 2, 2, 2]

# The frames of one pass: 26 hexadecimal characters after the marker each.
PASS = [
    "9CC450A3B200001A2C80005E60", "30C450A3B21E051A2C80005E60", "39C461A3AF00001A2C80175F60",
    "42C472A3AC00001A6C802E6061", "4BC383A3A900000B2D80456161", "54C358A3A61E051A2C805C6262",
    "5DC369A3A300001A2C80736362", "66C27AA3A000001A6C808A6463", "6FC28BA39D00000B2D80A16563",
    "78C26FA39A1E051A2C80B86664", "81C171A39700001A2C80CF6764", "8AC182A39400001A6C80E66865",
    "93C157A39100000B2D80FD6965", "9CC0A8A38E1E051A2C80156966", "A5C079A38B00001A2C802C6A66",
    "AEC0CAA38800001A6C80436B67", "B7BF9BA3851E050B2D805A6C67", "C0BF6CA38200001A2C80716D68",
    "C9BFBDA37F00001A2C80886E68", "D2BE8EA37C00001A6C809F6F69",
]


def fields(data):
    out, at = [], 0
    for width in WIDTHS:
        out.append(data[at:at + width])
        at += width
    return out


def spaced(data):
    """The frame as the beacon sends it: "ZORV 9C C4 ... 60"."""
    return "ZORV " + " ".join(fields(data))


def compact(data):
    return "ZORV" + data


def squeeze(text):
    """Characters a text adds to a frame: blanks out, letters in capitals."""
    return text.replace(" ", "").upper()


class Log:
    def __init__(self, name, newline="\n"):
        self.name = name
        self.newline = newline
        self.lines = []      # (text, encoding)
        self.frames = []     # (time, line, 30 characters)
        self.misses = []     # messages
        self.last_end = True  # the last line has an end mark

    def add(self, text, encoding="utf-8"):
        """Appends a line and returns its 1-based number."""
        self.lines.append((text, encoding))
        return len(self.lines)

    def frame(self, line, time, data):
        self.frames.append((time, line, "ZORV" + data))

    def short(self, line, count):
        self.misses.append("line %d: %d character%s after ZORV" % (line, count, "" if count == 1 else "s"))

    def field(self, line, number, count):
        self.misses.append("line %d: field %d has %d digit%s" % (line, number, count, "" if count == 1 else "s"))

    def write(self):
        parts = []
        for i, (text, encoding) in enumerate(self.lines):
            parts.append(text.encode(encoding))
            if i + 1 < len(self.lines) or self.last_end:
                parts.append(self.newline.encode())
        with open(os.path.join(HERE, self.name + ".txt"), "wb") as f:
            f.write(b"".join(parts))
        csv = ["time_utc,line," + HEADER]
        for n, (time, line, frame) in enumerate(self.frames, 1):
            csv.append("%s,%d,%s" % (time, line, row(n, frame)))
        with open(os.path.join(HERE, self.name + ".csv"), "w", newline="\n") as f:
            f.write("".join(csv))
        with open(os.path.join(HERE, self.name + ".stderr"), "w", newline="\n") as f:
            f.write("".join("zorv1-decode: %s\n" % m for m in self.misses))
        print("%-14s %3d lines %3d frames %2d near misses" %
              (self.name, len(self.lines), len(self.frames), len(self.misses)))


def fldigi():
    """fldigi's receive log (log.cxx): each line it starts gets
    "RX <Hz> : <mode> (YYYY-MM-DD HH:MMZ): " (fldigi before 3.21: "RX (...): "),
    a switch to transmitting starts a "TX" line."""
    log = Log("fldigi")
    stamp = lambda minute: "RX 145830000 : CW (2026-12-12 22:%02dZ): " % minute
    log.add("")
    log.add("--- Logging started at Sat Dec 12 22:38:51 2026 UTC ---")
    log.add(stamp(39) + "vvv vvv de dl1abc")
    # A frame in the middle of the line.
    line = log.add(stamp(39) + "e e e " + spaced(PASS[0]) + " t t")
    log.frame(line, "2026-12-12T22:39:00Z", PASS[0])
    line = log.add(stamp(40) + spaced(PASS[1]))
    log.frame(line, "2026-12-12T22:40:00Z", PASS[1])
    log.add("TX 145830000 : CW (2026-12-12 22:40Z): tu 73 de dl1abc k")
    # The older stamp; the frame goes on in the next stamped line, inside field 9.
    text = spaced(PASS[2])
    cut = text.index(" 80 ") + 2
    line = log.add("RX (2026-12-12 22:41Z): " + text[:cut])
    log.add("RX (2026-12-12 22:42Z): " + text[cut:] + " qsb")
    log.frame(line, "2026-12-12T22:41:00Z", PASS[2])
    # Lower case, slashed zeros in UTF-8.
    text = spaced(PASS[3]).lower().replace("0000", "\u00f8\u00f8\u00f8\u00f8")
    line = log.add(stamp(43) + "ee " + text + " ee")
    log.frame(line, "2026-12-12T22:43:00Z", PASS[3])
    # Cut off by a switch to transmitting: the frame takes the TX line's text
    # and then meets the next marker.
    text = spaced(PASS[4])[:len("ZORV 4B C3 83 A3 A9 00")]
    cut_line = log.add(stamp(44) + text)
    log.add("TX 145830000 : CW (2026-12-12 22:44Z): qrz?")
    line = log.add(stamp(45) + spaced(PASS[5]))
    log.short(cut_line, len(squeeze(text[4:])) + len(squeeze("qrz?")))
    log.frame(line, "2026-12-12T22:45:00Z", PASS[5])
    # Two frames run together: a marker ends the frame before it.
    line = log.add(stamp(46) + spaced(PASS[6]) + spaced(PASS[7]))
    log.frame(line, "2026-12-12T22:46:00Z", PASS[6])
    log.frame(line, "2026-12-12T22:46:00Z", PASS[7])
    log.add(stamp(47))
    log.add("")
    log.add("--- Logging stopped at Sat Dec 12 22:47:30 2026 UTC ---")
    return log


NOISE = "e e t t qsb 5nn tu 73 vvv de dl1abc k "


def noise(length):
    """`length` characters of noise starting and ending with a blank."""
    if length < 2:
        raise ValueError("noise too short")
    body = (NOISE * (length // len(NOISE) + 2))[:length - 2]
    return " " + body + " "


def wrapped(name, width, columns, frame_text, newline, encodings=("utf-8",), tail=None):
    """A decoder that writes one run of text and breaks it every `width`
    characters, wherever that falls. Frame k's marker starts at column
    columns[k] (0-based) of its line; `tail` cuts a last frame short at the end
    of the log."""
    log = Log(name, newline)
    stream = "vvv vvv de dl1abc"
    starts = []
    for k, column in enumerate(columns):
        gap = (column - len(stream)) % width
        while gap < 6:
            gap += width
        stream += noise(gap)
        starts.append((len(stream), PASS[k]))
        stream += frame_text(PASS[k])
    stream += noise(20)
    if tail is not None:
        starts.append((len(stream), None))
        stream += tail
    lines = [stream[i:i + width] for i in range(0, len(stream), width)]
    for i, text in enumerate(lines):
        log.add(text, encodings[i % len(encodings)])
    for start, data in starts:
        if data is None:
            log.short(start // width + 1, len(squeeze(tail[4:])))
        else:
            assert stream[start:start + 4].upper() == "ZORV"
            log.frame(start // width + 1, "", data)
    log.last_end = tail is None
    return log


def wrapped40():
    # Breaks inside the marker (after "ZO", after "Z"), inside fields and
    # between them.
    return wrapped("wrapped-40", 40, [3, 38, 12, 39, 0, 25, 36, 17], spaced, "\n")


def wrapped64():
    # Frames without blanks, in capitals and small letters, slashed zeros in
    # Windows-1252 and UTF-8 lines by turns, CR LF; the log ends inside a frame.
    def text(data):
        t = compact(data)
        if data[0] in "4567":
            t = t.lower()
        return t.replace("0000", "\u00d8\u00d8\u00d8\u00d8")
    return wrapped("wrapped-64", 64, [10, 62, 40, 5, 55, 30], text, "\r\n",
                   encodings=("cp1252", "utf-8"), tail="ZORV9CC450A3")


def copy_errors():
    """Copied by ear, each line stamped in ISO 8601."""
    log = Log("copy-errors")
    t = lambda s: "2026-12-12T23:%s " % s
    iso = lambda s: "2026-12-12T23:%sZ" % s
    log.add("# pass of 2026-12-12, copied by ear")
    line = log.add(t("01:05Z") + spaced(PASS[8]))
    log.frame(line, iso("01:05"), PASS[8])
    # A character dropped in field 6; the frame takes its last character from
    # the next line, and field 6 shows it.
    f = fields(PASS[9])
    f[5] = f[5][:3]
    line = log.add(t("01:40Z") + "ZORV " + " ".join(f))
    log.add(t("01:41Z") + "qsb")
    log.field(line, 6, 3)
    # A character added in field 3.
    f = fields(PASS[10])
    f[2] = f[2] + "1"
    line = log.add(t("02:15Z") + "ZORV " + " ".join(f))
    log.field(line, 3, 3)
    # A marker lost: nothing is found there.
    log.add(t("02:50Z") + "ZRV " + " ".join(fields(PASS[11])))
    # Cut short, and the next frame follows.
    text = spaced(PASS[12])[:len("ZORV 93 C1 57 A3 91 0000")]
    cut_line = log.add(t("03:25Z") + text)
    line = log.add(t("03:26Z") + spaced(PASS[13]))
    log.short(cut_line, len(squeeze(text[4:])))
    log.frame(line, iso("03:26"), PASS[13])
    # A character added at the very end.
    line = log.add(t("04:00Z") + spaced(PASS[14]) + PASS[14][-1])
    log.field(line, 11, 3)
    # A character dropped in a copy without blanks: only the next marker shows it.
    line = log.add(t("04:35Z") + compact(PASS[15])[:-1])
    log.short(line, 25)
    line = log.add(t("05:10Z") + spaced(PASS[16]))
    log.frame(line, iso("05:10"), PASS[16])
    # A frame over two stamped lines.
    text = spaced(PASS[17])
    cut = text.index(" 80 ")
    line = log.add(t("05:45Z") + text[:cut])
    log.add(t("05:46Z") + text[cut:] + " qsb")
    log.frame(line, iso("05:45"), PASS[17])
    # Windows-1252, small letters and slashed zeros.
    line = log.add(t("06:20Z") + spaced(PASS[18]).lower().replace("0", "\u00f8"), "cp1252")
    log.frame(line, iso("06:20"), PASS[18])
    # The log ends inside a frame, without an end mark.
    text = spaced(PASS[19])[:len("ZORV D2 BE 8E A3 7C 0000 1A2C 80 9F 6F")]
    line = log.add(t("06:55Z") + text)
    log.short(line, len(squeeze(text[4:])))
    log.last_end = False
    return log


def mixed_times():
    log = Log("mixed-times")

    def put(stamp, data, time):
        line = log.add(stamp + spaced(data))
        log.frame(line, time, data)

    put("21:59:59 ", PASS[0], "")  # no date yet: the time is unknown
    log.add("2026-12-12 22:40:00 UTC session start, rx 145.830 MHz")
    put("22:41:07 ", PASS[1], "2026-12-12T22:41:07Z")
    put("224210Z ", PASS[2], "2026-12-12T22:42:10Z")
    put("   22:43:30UTC: ", PASS[3], "2026-12-12T22:43:30Z")
    put("2026-12-13T00:01:02.5Z ", PASS[4], "2026-12-13T00:01:02.500Z")
    put("RX (2026-12-13 00:05Z): ", PASS[5], "2026-12-13T00:05:00Z")
    put("000730 UTC ", PASS[6], "2026-12-13T00:07:30Z")
    put("25:00:00 ", PASS[7], "")  # no such hour: no stamp
    put("2026-13-01T00:00:00Z ", PASS[8], "")  # no such month
    put("2026-12-13T00:10:00,125 ", PASS[9], "2026-12-13T00:10:00.125Z")
    # The next night's pass: the date comes from the nearest dated line.
    log.add("TX 145830000 : CW (2026-12-14 00:11Z): de dl1abc")
    put("00:12:00 ", PASS[10], "2026-12-14T00:12:00Z")
    log.add("00:13:00")  # a stamp alone at the very end
    log.last_end = False
    return log


if __name__ == "__main__":
    for make in (fldigi, wrapped40, wrapped64, copy_errors, mixed_times):
        make().write()

#!/usr/bin/env python3
"""Shows the generated pictures as the editor puts them together, for looking at the artwork.

    preview.py <generated folder> <font file> <window width> <output png> [x,y,w,h]

Needs ImageMagick's convert. The window is laid out as the editor does it: the background
stretched over the window, the 24-pixel preset bar, the panel picture fitted below the bar, and
every knob, switch, LED, arrow, meter and value label painted at its place in
ui/LutoraPanelLayout.h, with a plausible setting. Pictures are shrunk by bilinear sampling of the
nearest 2 x 2 pixels, as JUCE's software renderer does, so the preview shows what thin lines and
small letters really look like at the smaller window sizes. The optional crop picks a part of
the window to inspect closely.
"""
import os
import re
import subprocess
import sys

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "ui", "LutoraPanelLayout.h")

# Knob position (0..1) and label text per parameter.
SETTING = {
    "Comp": (0.30, "30 %"), "Grit": (0.10, "10 %"), "Blend": (1.0, "100 %"), "DILow": (0.59, "1.8 dB"),
    "DIMid": (0.5, "0.0 dB"), "DITreble": (0.5, "0.0 dB"), "DIPresence": (0.5, "0.0 dB"),
    "DINotch": (0.365, "-2.7 dB"), "MicPos": (0.085, "N83 H17"), "MicDist": (0.19, "5.5 Inch"),
    "Wide": (0.82, "82 %"), "pan": (0.58, "16 R"), "DIMidFreq": (0.96, "1550 Hz"), "DILowCut": (0.2, "55.0 Hz"),
    "DIHighCut": (0.75, "9600.0 Hz"), "DINotchQ": (1.0, "Notch"), "DINotchFreq": (0.3, "156 Hz"),
    "InLevel": (0.5, "0.0 dB"), "ModRate": (0.5, "5.1 Hz"), "ModDepth": (0.2, "2.0"),
    "DelayTime": (0.4, "400 mS"), "DelayFeedback": (0.12, "12 %"), "DelayFilter": (0.34, "34 %"),
    "DelayMix": (0.15, "15 %"), "ReverbDecay": (0.72, "72 %"), "ReverbLowCut": (0.45, "237.0 Hz"),
    "ReverbHighCut": (0.8, "11600.0 Hz"), "ReverbMix": (0.17, "17 %"), "OutLevel": (0.5, "0.0 dB"),
    "GtType": (0, "MART 0028"), "MicType": (0, "DYN 201"),
}
HIDDEN = {"ModRateNote", "DelayNote"}   # sync off: the free-running knobs show
RECT = r'\{\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\s*\}'


def parse_table():
    text = open(TABLE).read()
    named = lambda name: tuple(map(int, re.search(name + r'\s*' + RECT, text).groups()))
    return {
        "knobs": [(m[0], int(m[1]), int(m[2]), int(m[3])) for m in re.findall(
            r'\{\s*"(\w+)",\s*(\d+),\s*(\d+),\s*(\d+),\s*\w+,\s*[-\d.f]+,\s*\w+,\s*(?:"[^"]*"|nullptr)\s*\}', text)],
        "labels": [(m[0], int(m[1]), int(m[2]), int(m[3])) for m in re.findall(
            r'\{\s*"(\w+)",\s*(\d+),\s*(\d+),\s*(\d+),\s*(?:true|false)\s*\}', text)],
        "switches": [tuple(map(int, m)) for m in re.findall(r'\{\s*' + RECT + r',\s*' + RECT + r',\s*"\w+"\s*\}', text)],
        "arrows": [(tuple(map(int, m[:4])), m[4]) for m in re.findall(r'\{\s*' + RECT + r',\s*"(Arrow\w+)_png"\s*\}', text)],
        "powers": [tuple(map(int, m)) for m in re.findall(r'\{\s*"\w+Power",\s*' + RECT, text)],
        "meters": [named("inputMeter"), named("outputMeter")],
        "compLed": named("compLed"), "guitarView": named("guitarView"), "micView": named("micView"),
    }


def bilinear(source_size, target_size):
    # ImageMagick widens its filter when it shrinks; this blur undoes that, leaving a 2 x 2 tent.
    return ["-filter", "Triangle", "-define", f"filter:blur={min(1.0, target_size / source_size):.4f}"]


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)

    gen, font, width, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    height = round(width * 1085 / 2539)
    table = parse_table()
    bar = 24
    s = min(width / 634.75, (height - bar) / 256.25)
    ox, oy = (width - 634.75 * s) / 2, bar + ((height - bar) - 256.25 * s) / 2
    X = lambda u: ox + u * s
    Y = lambda u: oy + u * s

    cmd = ["convert", f"{gen}/Background.png", "-resize", f"{width}x{height}!",
           "-fill", "black", "-draw", f"rectangle 0,0 {width - 1},{bar - 1}",
           "(", f"{gen}/Layout.png"] + bilinear(1025, 256.25 * s) + [
           "-resize", f"{round(634.75 * s)}x{round(256.25 * s)}!", ")",
           "-geometry", f"+{round(ox)}+{round(oy)}", "-composite"]

    def paste(picture, frame, frame_width, frame_height, x, y, w, h):
        cmd.extend(["(", f"{gen}/{picture}", "-crop", f"{frame_width}x{frame_height}+0+{frame * frame_height}", "+repage"]
                   + bilinear(frame_height, h * s) + ["-resize", f"{max(1, round(w * s))}x{max(1, round(h * s))}!", ")",
                   "-geometry", f"+{round(X(x))}+{round(Y(y))}", "-composite"])

    def fitted(picture, pw, ph, view):   # scaled to fit, centred, standing on the bottom edge
        vx, vy, vw, vh = view
        k = min(vw / pw, vh / ph)
        w, h = pw * k, ph * k
        cmd.extend(["(", f"{gen}/{picture}"] + bilinear(ph, h * s) + ["-resize", f"{round(w * s)}x{round(h * s)}!", ")",
                    "-geometry", f"+{round(X(vx + (vw - w) / 2))}+{round(Y(vy + vh - h))}", "-composite"])

    # Meters: black faces (margin 2, corner 3) with two green bars each.
    for i, (mx, my, mw, mh) in enumerate(table["meters"]):
        cmd += ["-fill", "black", "-draw", f"roundrectangle {X(mx):.1f},{Y(my):.1f} {X(mx + mw):.1f},{Y(my + mh):.1f} {3 * s:.1f},{3 * s:.1f}"]
        for c, level in enumerate((0.62, 0.58) if i == 0 else (0.70, 0.66)):
            cmd += ["-fill", "#1d9a1d", "-draw", f"roundrectangle {X(mx + 2 + 8 * c):.1f},{Y(my + 2 + (mh - 4) * (1 - level)):.1f} "
                                                 f"{X(mx + 9 + 8 * c):.1f},{Y(my + mh - 2):.1f} {1.5 * s:.1f},{1.5 * s:.1f}"]

    for kid, x, y, size in table["knobs"]:
        if kid not in HIDDEN:
            paste("Knob.png", int(64 * SETTING.get(kid, (0.5, ""))[0] + 0.5), 160, 160, x - 1, y - 1, size, size)

    for i, (bx, by, bw, bh, lx, ly, lw, lh) in enumerate(table["switches"]):
        paste("Button.png", 1 if i == 1 else 0, 196, 196, bx, by, bw, bh)        # Piezo held down
        paste("Led.png", 1 if i in (1, 3) else 0, 120, 120, lx, ly, lw, lh)      # Piezo and Chorus on

    for i, ((ax, ay, aw, ah), key) in enumerate(table["arrows"]):
        paste(f"{key}.png", 1 if i == 2 else 0, 258, 359, ax, ay, aw, ah)

    for i, (px, py, pw, ph) in enumerate(table["powers"]):
        paste("Led.png", 1 if i == 2 else 0, 120, 120, px, py, pw, ph)          # reverb on

    paste("LedAnimated.png", 20, 120, 120, *table["compLed"])
    fitted("MARTIN_0028EC.png", 250, 400, table["guitarView"])
    fitted("M201.png", 297, 83, table["micView"])

    # Value labels: white text, font height 0.8 of the 9-unit label (Tahoma's line is 1.207 em).
    points = 7.2 * s / 1.207
    for lid, x, y, w in table["labels"]:
        if lid not in HIDDEN:
            cmd += ["(", "-size", f"{round(w * s)}x{round(9 * s)}", "-background", "none", "-fill", "white",
                    "-font", font, "-pointsize", f"{points:.2f}", "-gravity", "center", f"label:{SETTING.get(lid, (0, '?'))[1]}", ")",
                    "-gravity", "NorthWest", "-geometry", f"+{round(X(x))}+{round(Y(y))}", "-composite"]

    if len(sys.argv) > 5:
        x, y, w, h = sys.argv[5].split(",")
        cmd += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]

    subprocess.run(cmd + [out], check=True)


if __name__ == "__main__":
    main()

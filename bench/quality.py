#!/usr/bin/env python3
"""Quality per byte and bit-rate accuracy of framvex-convert's AVIs over a folder of GIFs.

For every GIF that converts:
  reference  the GIF's composed frames from ffmpeg's own GIF decoder, at 25 fps, stretched
             (bilinear) to our output size, as many frames as our AVI has
  ours       framvex-convert --encoder mpeg4 [--bitrate B]; PSNR of its decoded frames against
             the reference, and its video bytes against the asked rate
  peers      fed the reference frames, each one's -b:v searched until its video bytes equal
             ours; its PSNR at our bytes is interpolated (in log bytes) between the two nearest
             tries on either side. Where a peer cannot make a file as small as ours, ours is
             searched (--bitrate) to the bytes of the peer's smallest and compared there.
             PEERS below: ffmpeg's mpeg4 at its defaults (-b:v only), the same with its
             strongest options, and Xvid (libxvid) at its defaults
  floor      (mode "options") the same encoder fed the reference frames with one set of
             options, at our asked rate: what each encoder option alone buys

PSNR is over RGB (ffmpeg's psnr filter, whole clip), frame by frame in decoding order: AVI
keeps no presentation times, so with B-frames the decoder's guessed ones would pair frames
wrongly. A GIF is left out of the means when even a near-lossless conversion of ours stays
below CEILING_DB against the reference: then the two GIF decoders disagree (transparency,
timing) and the figure would not be about the encoder.
"""
import argparse
import math
import os
import re
import subprocess
import sys
import time

CEILING_DB = 30.0
FPS = 25
SWS = "bilinear+accurate_rnd+full_chroma_int"


def run(cmd, check=True):
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if check and p.returncode != 0:
        raise RuntimeError(f"{cmd[0]} failed ({p.returncode}): {p.stderr.strip()[-600:]}")
    return p


def probe(path):
    out = run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
               "-of", "csv=p=0", path]).stdout.strip().split(",")
    sizes = run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=size,flags",
                 "-of", "csv=p=0", path]).stdout.split()
    total, frames, keys = 0, 0, []
    for n, row in enumerate(sizes):
        size, flags = row.split(",")[:2]
        total += int(size)
        frames += 1
        if "K" in flags:
            keys.append(n)
    return int(out[0]), int(out[1]), frames, total, keys


def psnr(avi, ref, w, h):
    p = run(["ffmpeg", "-nostdin", "-hide_banner", "-sws_flags", SWS, "-i", avi, "-f", "rawvideo",
             "-pix_fmt", "rgb24", "-s", f"{w}x{h}", "-r", str(FPS), "-i", ref, "-lavfi",
             "[0:v]format=rgb24,setpts=N[a];[1:v]setpts=N[b];[a][b]psnr", "-f", "null", "-"])
    m = re.findall(r"average:(inf|[0-9.]+)", p.stderr)
    if not m:
        raise RuntimeError("no PSNR from ffmpeg: " + p.stderr[-400:])
    return 99.0 if m[-1] == "inf" else float(m[-1])


def gif_screen(gif):
    """Screen size and background colour (the global palette's entry, else black) of a GIF."""
    with open(gif, "rb") as f:
        head = f.read(13 + 3 * 256)
    w, h = head[6] | head[7] << 8, head[8] | head[9] << 8
    flags, index = head[10], head[11]
    colour = "000000"
    if flags & 0x80 and index < 2 << (flags & 7):
        colour = head[13 + 3 * index:16 + 3 * index].hex()
    return w, h, colour


def gif_frames(gif):
    """(delay in hundredths, shown) of each image of a GIF, by walking its blocks."""
    data = open(gif, "rb").read()
    pos = 13
    if data[10] & 0x80:
        pos += 3 * (2 << (data[10] & 7))
    frames, delay = [], 0

    def skip_blocks(at):
        while at < len(data) and data[at]:
            at += data[at] + 1
        return at + 1

    while pos < len(data):
        kind = data[pos]
        if kind == 0x21:
            if data[pos + 1] == 0xF9 and pos + 7 < len(data):
                delay = data[pos + 4] | data[pos + 5] << 8
            pos = skip_blocks(pos + 2)
        elif kind == 0x2C:
            w, h = data[pos + 5] | data[pos + 6] << 8, data[pos + 7] | data[pos + 8] << 8
            flags = data[pos + 9]
            pos += 10
            if flags & 0x80:
                pos += 3 * (2 << (flags & 7))
            pos = skip_blocks(pos + 1)
            frames.append((delay, w > 0 and h > 0))
            delay = 0
        else:
            break
    return frames


def repeats(frames):
    """Output frames of each GIF image at FPS: running end times rounded half to even."""
    out, total, previous = [], 0, 0
    for delay, shown in frames:
        if not shown:
            out.append(0)
            continue
        total += min(max(10 if delay <= 1 else delay, 2), 65535)
        end = round(total * FPS / 100)  # Python rounds halves to even
        out.append(max(0, end - previous))
        previous = max(previous, end)
    if previous == 0 and out:
        out[0] = 1
    return out


def make_reference(gif, ref, w, h, frames):
    # ffmpeg composes each GIF image over the background colour (as our AVIs show transparent
    # pixels); each then lasts the output frames the GIF's delays give at FPS.
    _, _, colour = gif_screen(gif)
    # The background is drawn on a copy of each image, so both inputs of overlay keep step.
    graph = (f"[0:v]format=rgba,split[fg][m];[m]drawbox=c=0x{colour}@1:t=fill,format=rgb24[bg];"
             f"[bg][fg]overlay=format=rgb,scale={w}:{h}:flags=bilinear[out]")
    raw = run_bytes(["ffmpeg", "-nostdin", "-v", "error", "-i", gif, "-filter_complex", graph, "-map", "[out]",
                     "-fps_mode", "passthrough", "-pix_fmt", "rgb24", "-f", "rawvideo", "-"])
    size = w * h * 3
    images = [raw[i:i + size] for i in range(0, len(raw) - size + 1, size)]
    counts = repeats(gif_frames(gif))
    if len(images) != len(counts):
        raise RuntimeError(f"ffmpeg gave {len(images)} images, the GIF has {len(counts)}")
    written = 0
    with open(ref, "wb") as f:
        while written < frames:
            for image, count in zip(images, counts):
                for _ in range(count):
                    if written < frames:
                        f.write(image)
                        written += 1


def run_bytes(cmd):
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if p.returncode != 0:
        raise RuntimeError(f"{cmd[0]} failed: {p.stderr.decode(errors='replace')[-600:]}")
    return p.stdout


PEERS = [
    ("ffmpeg", "mpeg4", []),
    ("strongest", "mpeg4", ["-bf", "2", "-mbd", "rd", "-trellis", "1", "-cmp", "2", "-subcmp", "2", "-g", "250",
                            "-flags", "+mv4+aic"]),
    ("xvid", "libxvid", []),
]


def encode_floor(ref, w, h, out, bitrate, options, codec="mpeg4"):
    """The reference frames through ffmpeg's Codec with Options; CPU seconds of the run."""
    cmd = ["ffmpeg", "-nostdin", "-v", "error", "-y", "-sws_flags", SWS, "-f", "rawvideo", "-pix_fmt", "rgb24",
           "-s", f"{w}x{h}", "-r", str(FPS), "-i", ref, "-pix_fmt", "yuv420p", "-c:v", codec,
           "-b:v", str(int(bitrate))] + options + [out]
    before = os.times()
    run(cmd)
    after = os.times()
    return (after.children_user - before.children_user) + (after.children_system - before.children_system)


def interpolate(points, target):
    """PSNR at Target bytes from (bytes, psnr) tries; (psnr, note)."""
    below = [p for p in points if p[0] <= target]
    above = [p for p in points if p[0] >= target]
    if below and above:
        a = max(below)
        b = min(above)
        if a[0] == b[0]:
            return a[1], ""
        t = (math.log(target) - math.log(a[0])) / (math.log(b[0]) - math.log(a[0]))
        return a[1] + t * (b[1] - a[1]), ""
    if above:  # ffmpeg cannot go as low as ours: its smallest file, which has more bytes
        return min(above)[1], "ffmpeg-min-above"
    return max(below)[1], "ffmpeg-max-below"


def search_rate(make, ref, w, h, target_bytes, duration, lo, hi, tries, tolerance, bracket=False):
    """(bytes, psnr) of files Make(rate) writes (it answers the file, or None when it fails),
    the rate bisected in log steps between Lo and Hi towards Target bytes. Bracket: a try within
    the tolerance ends the search only once the target lies between two tries."""
    points = []
    guess = max(lo, target_bytes * 8 / duration)
    ceiling = hi
    for _ in range(tries):
        out = make(guess)
        if out is None:
            break
        got = probe(out)[3]
        points.append((got, psnr(out, ref, w, h)))
        between = any(p[0] <= target_bytes for p in points) and any(p[0] >= target_bytes for p in points)
        if abs(got - target_bytes) <= tolerance * target_bytes and (between or not bracket):
            break
        if got > target_bytes:
            hi = guess
        else:
            lo = guess
        if hi / lo < 1 + tolerance:
            break
        guess = math.sqrt(lo * hi) if hi < ceiling else guess * 2
    return points


def search_ffmpeg(ref, w, h, out, target_bytes, duration, codec="mpeg4", options=()):
    def make(rate):
        encode_floor(ref, w, h, out, rate, list(options), codec)
        return out
    return search_rate(make, ref, w, h, target_bytes, duration, 2000.0, 200e6, 12, 0.01)


def search_ours(prog, gif, out, ref, w, h, target_bytes, duration):
    """(bytes, psnr) of ours at --bitrate tries around Target bytes."""
    def make(rate):
        ok, _ = convert(prog, gif, out, int(rate))
        return out if ok else None
    # Our bytes move in the steps of one quantiser on small clips.
    return search_rate(make, ref, w, h, target_bytes, duration, 1000.0, 1e9, 8, 0.02, bracket=True)


def asked_rate(w, h, bitrate):
    if bitrate:
        return bitrate
    return max(64000, round(w * h * FPS * 0.26 / 1000) * 1000)


def convert(prog, gif, out, bitrate):
    cmd = [prog, "--overwrite", "-q", "--encoder", "mpeg4"]
    if bitrate:
        cmd += ["--bitrate", str(bitrate)]
    t0 = os.times()
    p = run(cmd + [gif, out], check=False)
    t1 = os.times()
    cpu = (t1.children_user - t0.children_user) + (t1.children_system - t0.children_system)
    return p.returncode == 0 and os.path.getsize(out) > 0 if os.path.exists(out) else False, cpu


OPTION_SETS = [
    ("ffmpeg defaults (GOP 12)", []),
    ("GOP 250", ["-g", "250"]),
    ("mbd rd", ["-mbd", "rd"]),
    ("mbd bits", ["-mbd", "bits"]),
    ("trellis", ["-trellis", "1"]),
    ("four motion vectors (mv4)", ["-flags", "+mv4"]),
    ("AC prediction (aic)", ["-flags", "+aic"]),
    ("rate tolerance 5 frames", ["-bt", "FRAME"]),
    ("GOP 250 + mbd rd + trellis + mv4 + aic", ["-g", "250", "-mbd", "rd", "-trellis", "1", "-flags", "+mv4+aic"]),
    ("all + rate tolerance 5 frames", ["-g", "250", "-mbd", "rd", "-trellis", "1", "-flags", "+mv4+aic", "-bt", "FRAME"]),
    ("ours: GOP 250 + mbd bits + mv4 + aic + rate tolerance 5 frames", ["-g", "250", "-mbd", "bits", "-flags", "+mv4+aic",
                                                                       "-bt", "FRAME"]),
    ("all + rate tolerance 5 frames + cmp rd", ["-g", "250", "-mbd", "rd", "-trellis", "1", "-flags", "+mv4+aic",
                                          "-bt", "FRAME", "-cmp", "rd", "-subcmp", "rd"]),
    ("all + rate tolerance 5 frames + last_pred 2 + dia 2", ["-g", "250", "-mbd", "rd", "-trellis", "1", "-flags", "+mv4+aic",
                                                        "-bt", "FRAME", "-last_pred", "2", "-dia_size", "2"]),
]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--convert", required=True)
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--bitrate", type=int, default=0, help="0: our default rate for the size")
    ap.add_argument("--mode", choices=["compare", "options"], default="compare")
    ap.add_argument("--only", default="", help="comma-separated GIF names (without .gif)")
    a = ap.parse_args()

    gifs = sorted(f for f in os.listdir(a.corpus) if f.endswith(".gif"))
    if a.only:
        keep = set(a.only.split(","))
        gifs = [g for g in gifs if g[:-4] in keep]
    rows = []
    for name in gifs:
        gif = os.path.join(a.corpus, name)
        base = os.path.join(a.work, name[:-4])
        ours = base + "-ours.avi"
        ok, cpu = convert(a.convert, gif, ours, a.bitrate)
        if not ok:
            print(f"{name}: does not convert, left out", file=sys.stderr)
            continue
        try:
            rows.append(measure(a, name, gif, base, ours, cpu))
        except RuntimeError as error:
            print(f"{name}: left out: {error}", file=sys.stderr)
    report(a, rows)


def measure(a, name, gif, base, ours, cpu):
    w, h, frames, nbytes, keys = probe(ours)
    duration = frames / FPS
    ref = base + ".rgb"
    make_reference(gif, ref, w, h, frames)
    ceiling_avi = base + "-ceiling.avi"
    convert(a.convert, gif, ceiling_avi, 200000000)
    ceiling = psnr(ceiling_avi, ref, w, h)
    asked = asked_rate(w, h, a.bitrate)
    spent = nbytes * 8 / duration
    gap = max(b - a_ for a_, b in zip(keys, keys[1:] + [frames])) / FPS
    row = dict(name=name[:-4], w=w, h=h, frames=frames, bytes=nbytes, asked=asked, spent=spent,
               ceiling=ceiling, keygap=gap, cpu=cpu, agreed=ceiling >= CEILING_DB)
    if a.mode == "compare":
        row["ours"] = psnr(ours, ref, w, h)
        notes = []
        for peer, codec, options in PEERS:
            points = search_ffmpeg(ref, w, h, base + f"-{peer}.avi", nbytes, duration, codec, options)
            row[peer], note = interpolate(points, nbytes)
            row[peer + "-gap"] = row["ours"] - row[peer]
            if note == "ffmpeg-min-above":
                # The peer cannot make a file as small as ours: ours is made as large as the
                # peer's smallest instead, and compared there.
                peer_bytes, peer_psnr = min(points)
                mine = search_ours(a.convert, gif, base + "-ours-at-peer.avi", ref, w, h, peer_bytes, duration)
                ours_there, my_note = interpolate(mine, peer_bytes)
                if not my_note:
                    row[peer + "-gap"] = ours_there - peer_psnr
                    note = f"at the peer's smallest, {peer_bytes} bytes"
            if note:
                notes.append(f"{peer}:{note}")
        row["note"] = " ".join(notes)
        print(f"{row['name']:48s} {w}x{h} {frames:4d}f bytes {nbytes:8d} asked {asked/1000:7.0f}k "
              f"spent {spent/1000:7.0f}k ({100*(spent/asked-1):+6.1f}%) key gap {gap:5.2f}s "
              f"ours {row['ours']:6.2f} " + " ".join(f"{p} {row[p]:6.2f} ({row[p + '-gap']:+.2f})" for p, _, _ in PEERS) +
              f" ceiling {ceiling:6.2f} {row['note']}", flush=True)
    else:
        row["sets"] = []
        for label, opts in OPTION_SETS:
            opts = [str(max(1, 5 * asked // FPS)) if o == "FRAME" else o for o in opts]
            out = base + "-floor.avi"
            t = encode_floor(ref, w, h, out, asked, opts)
            _, _, _, got, _ = probe(out)
            row["sets"].append((label, got, psnr(out, ref, w, h), t))
        print(f"{row['name']:48s} " + " | ".join(f"{s[1]} {s[2]:.2f}" for s in row["sets"]), flush=True)
    os.remove(ref)
    return row


def report(a, rows):
    used = [r for r in rows if r["agreed"]]
    print()
    print(f"GIFs converted: {len(rows)}; in the means (reference agrees, ceiling >= {CEILING_DB} dB): {len(used)}")
    left = [r["name"] for r in rows if not r["agreed"]]
    if left:
        print("left out of the means: " + ", ".join(left))
    if not used:
        return
    if a.mode == "compare":
        mean = lambda k, rs=used: sum(r[k] for r in rs) / len(rs)
        short = [r for r in used if r["frames"] < 2 * FPS]
        for peer, _, _ in PEERS:
            gap = peer + "-gap"
            worst = min(used, key=lambda r: r[gap])
            line = (f"{peer:9s} at equal bytes: mean difference {mean(gap):+.2f} dB (ours {mean('ours'):.2f}, "
                    f"{peer} {mean(peer):.2f} at our bytes or its smallest); lowest {worst[gap]:+.2f} dB "
                    f"({worst['name']})")
            if short:
                line += f"; clips under 2 s ({len(short)}): {mean(gap, short):+.2f} dB"
            print(line)
        within = [r for r in rows if abs(r["spent"] / r["asked"] - 1) <= 0.10]
        over = [r for r in rows if r["spent"] > 1.10 * r["asked"]]
        tot_b = sum(r["bytes"] for r in rows)
        tot_asked = sum(r["asked"] * r["frames"] / FPS / 8 for r in rows)
        print(f"bit rate: {len(within)} of {len(rows)} within 10% of the asked, {len(over)} over by more; "
              f"all bytes {tot_b} against {tot_asked:.0f} asked ({100*(tot_b/tot_asked-1):+.1f}%)")
        long_ones = [r for r in rows if r["frames"] >= 50]
        if long_ones:
            worst = max(long_ones, key=lambda r: r["spent"] / r["asked"])
            print(f"clips of 2 s or more: {len(long_ones)}, largest overshoot {worst['name']} "
                  f"{100*(worst['spent']/worst['asked']-1):+.1f}%")
        print(f"longest keyframe gap {max(r['keygap'] for r in rows):.2f} s; our CPU time {sum(r['cpu'] for r in rows):.2f} s")
        print(f"peers not at equal bytes: {', '.join(r['name'] + ' (' + r['note'] + ')' for r in used if r['note']) or 'none'}")
    else:
        print("| options (ffmpeg's mpeg4 fed the reference frames at our asked rate) | bytes | vs defaults | mean PSNR | vs defaults | CPU s |")
        print("|---|---|---|---|---|---|")
        base_b = sum(r["sets"][0][1] for r in used)
        base_p = sum(r["sets"][0][2] for r in used) / len(used)
        for i, (label, _) in enumerate(OPTION_SETS):
            b = sum(r["sets"][i][1] for r in used)
            p = sum(r["sets"][i][2] for r in used) / len(used)
            t = sum(r["sets"][i][3] for r in used)
            print(f"| {label} | {b} | {100*(b/base_b-1):+.1f}% | {p:.2f} dB | {p-base_p:+.2f} dB | {t:.2f} |")


if __name__ == "__main__":
    main()

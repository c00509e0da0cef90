#!/usr/bin/awk -f
# Draws docs/frame-cost.svg for scripts/bench.sh from the lines of bench/FramePairs at many mesh
# resolutions ("NAME<tab>VALUE": Frame/Resolution-N/RenderFrame and its floor in ns,
# FramePrimitives/Resolution-N/RenderFrame): the frame time and the clear-only frame's against
# the primitives drawn, one point per resolution, some of them labelled, and the lines fitted
# to the frame times. With -v text=1 it writes, instead, the page's sentences about the fit.
#
# The fit: one straight line through every resolution (least squares), and two lines that
# meet the data better, cut at the resolution that leaves the smallest sum of squared
# residuals (each line over at least minPiece resolutions). The two lines are kept only when
# their residuals are a good deal smaller than the one line's (their RMS at most half of it);
# every line is stated with the RMS of its residuals and its R^2, so that a reader sees how
# well it holds, and a line's value at no primitives is called a frame's fixed part only when
# it lies between 0 and the smallest frame measured.
#
#   plot-frame-cost.awk -v commit=C -v load=L SWEEP.tsv > frame-cost.svg
#   plot-frame-cost.awk -v text=1 SWEEP.tsv
BEGIN { FS = "\t"; minPiece = 5 }
{
    split($1, part, "/")
    n = substr(part[2], 12) + 0
    if (part[1] == "Frame" && part[3] == "RenderFrame") { t[n] = $2 / 1e6; seen[n] = 1 }
    if (part[1] == "Frame" && part[3] == "floor:clear only") c[n] = $2 / 1e6
    if (part[1] == "FramePrimitives") p[n] = $2
}
function X(v) { return left + v / xmax * width }
function Y(v) { return top + height - v / ymax * height }
# fit(FROM, TO): least squares over the sorted points FROM..TO; sets fa (ms at no primitives),
# fb (ms per primitive), fsse, frms (ms) and fr2.
function fit(from, to,    i, k, sx, sy, sxx, sxy, mean, sst, r) {
    k = to - from + 1; sx = sy = sxx = sxy = 0
    for (i = from; i <= to; ++i) { sx += xs[i]; sy += ys[i]; sxx += xs[i] * xs[i]; sxy += xs[i] * ys[i] }
    fb = (k * sxx - sx * sx) > 0 ? (k * sxy - sx * sy) / (k * sxx - sx * sx) : 0
    fa = (sy - fb * sx) / k
    mean = sy / k; fsse = sst = 0
    for (i = from; i <= to; ++i) { r = ys[i] - fa - fb * xs[i]; fsse += r * r; sst += (ys[i] - mean) ^ 2 }
    frms = sqrt(fsse / k); fr2 = sst > 0 ? 1 - fsse / sst : 1
}
# The points sorted by primitives, and the fits: one line (a1, b1, rms1, r2_1) and, when they
# hold better, two lines cut after point `cut` (la, lb, lrms, lr2 and ua, ub, urms, ur2).
function fitAll(    n, i, j, tmp, best, s, sse) {
    k = 0
    for (n in seen) { ++k; xs[k] = p[n]; ys[k] = t[n]; rs[k] = n + 0 }
    for (i = 2; i <= k; ++i)
        for (j = i; j > 1 && xs[j - 1] > xs[j]; --j) {
            tmp = xs[j]; xs[j] = xs[j - 1]; xs[j - 1] = tmp
            tmp = ys[j]; ys[j] = ys[j - 1]; ys[j - 1] = tmp
            tmp = rs[j]; rs[j] = rs[j - 1]; rs[j - 1] = tmp
        }
    fit(1, k); a1 = fa; b1 = fb; rms1 = frms; r2_1 = fr2
    tmin = ys[1]; for (i = 2; i <= k; ++i) if (ys[i] < tmin) tmin = ys[i]
    cut = 0; best = -1
    for (s = minPiece; s <= k - minPiece; ++s) {
        fit(1, s); sse = fsse; fit(s + 1, k); sse += fsse
        if (best < 0 || sse < best) { best = sse; cut = s }
    }
    if (cut > 0 && sqrt(best / k) <= rms1 / 2) {
        fit(1, cut); la = fa; lb = fb; lrms = frms; lr2 = fr2
        fit(cut + 1, k); ua = fa; ub = fb; urms = frms; ur2 = fr2
    } else cut = 0
}
function per1000(b) { return sprintf("%.3f ms", b * 1000) }
# fixedPart(A): the sentence's end about a line's value at no primitives.
function fixedPart(a) {
    if (a >= 0 && a <= tmin)
        return sprintf("%.2f ms is a frame's fixed part, whatever its mesh (the smallest frame measured: %.2f ms)", a, tmin)
    return sprintf("its %.2f ms at no primitives is no frame's fixed part: %s", a,
                   a < 0 ? "it is below zero" : sprintf("it is more than the smallest frame measured, %.2f ms", tmin))
}
function writeText() {
    printf "A straight line through all %d resolutions (least squares) puts %s on every 1,000 primitives\n", k, per1000(b1)
    printf "and leaves residuals of %.2f ms RMS (R^2 %.3f); %s.\n", rms1, r2_1, fixedPart(a1)
    if (cut == 0) {
        printf "No two lines cut at one resolution fit much better (their residuals' RMS is more than half the one line's).\n"
        return
    }
    printf "Two lines fit the frames better, cut between resolution %d (%d primitives) and %d (%d):\n", rs[cut], xs[cut], rs[cut + 1], xs[cut + 1]
    printf "up to the cut, %s on every 1,000 primitives, residuals %.2f ms RMS (R^2 %.3f), and %s;\n", per1000(lb), lrms, lr2, fixedPart(la)
    printf "beyond it, %s on every 1,000 primitives, residuals %.2f ms RMS (R^2 %.3f).\n", per1000(ub), urms, ur2
}
function line(a, b, x0, x1, colour) {
    printf "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" stroke-dasharray=\"4 3\"/>\n", X(x0), Y(a + b * x0), X(x1), Y(a + b * x1), colour
}
END {
    fitAll()
    if (text) { writeText(); exit }
    left = 70; top = 40; width = 560; height = 320
    xmax = 0; ymax = 0
    for (n in seen) {
        if (p[n] > xmax) xmax = p[n]
        if (t[n] > ymax) ymax = t[n]
    }
    xstep = 10000; while (xmax / xstep > 8) xstep *= 2
    ystep = 1; while (ymax / ystep > 8) ystep *= 2
    xmax = (int(xmax / xstep) + 1) * xstep
    ymax = (int(ymax / ystep) + 1) * ystep
    printf "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" font-family=\"sans-serif\" font-size=\"12\">\n", left + width + 30, top + height + 70
    printf "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n"
    printf "<text x=\"%d\" y=\"22\" font-size=\"14\">RenderFrame against the primitives drawn, mesh resolutions 3 to 80</text>\n", left
    for (v = 0; v <= xmax; v += xstep) {
        printf "<line x1=\"%.1f\" y1=\"%d\" x2=\"%.1f\" y2=\"%d\" stroke=\"#ddd\"/>\n", X(v), top, X(v), top + height
        printf "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%d</text>\n", X(v), top + height + 16, v
    }
    for (v = 0; v <= ymax; v += ystep) {
        printf "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#ddd\"/>\n", left, Y(v), left + width, Y(v)
        printf "<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\">%g</text>\n", left - 6, Y(v) + 4, v
    }
    printf "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"none\" stroke=\"black\"/>\n", left, top, width, height
    printf "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">primitives (triangles) a frame draws</text>\n", left + width / 2, top + height + 34
    printf "<text transform=\"translate(18 %d) rotate(-90)\" text-anchor=\"middle\">median frame time, ms</text>\n", top + height / 2
    for (n in seen) {
        printf "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3\" fill=\"#1f5fbf\"/>\n", X(p[n]), Y(t[n])
        if (n in c) printf "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"2\" fill=\"#999\"/>\n", X(p[n]), Y(c[n])
        if (n == 3 || n == 10 || n == 20 || n == 40 || n == 60 || n == 80)
            printf "<text x=\"%.1f\" y=\"%.1f\" fill=\"#1f5fbf\">%d</text>\n", X(p[n]) + 5, Y(t[n]) - 6, n
    }
    if (cut == 0) line(a1, b1, xs[1], xs[k], "#bf5f1f")
    else { line(la, lb, xs[1], xs[cut], "#bf5f1f"); line(ua, ub, xs[cut + 1], xs[k], "#bf5f1f") }
    printf "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#bf5f1f\" stroke-dasharray=\"4 3\"/><text x=\"%d\" y=\"%d\">%s</text>\n", left + 6, top + 50, left + 18, top + 50, left + 20, top + 54, cut ? "the two lines fitted (least squares)" : "the line fitted (least squares)"
    printf "<circle cx=\"%d\" cy=\"%d\" r=\"3\" fill=\"#1f5fbf\"/><text x=\"%d\" y=\"%d\">RenderFrame (labels: mesh resolution)</text>\n", left + 12, top + 14, left + 20, top + 18
    printf "<circle cx=\"%d\" cy=\"%d\" r=\"2\" fill=\"#999\"/><text x=\"%d\" y=\"%d\">a frame that only clears</text>\n", left + 12, top + 32, left + 20, top + 36
    printf "<text x=\"%d\" y=\"%d\" font-size=\"10\" fill=\"#555\">scripts/bench.sh at %s, load %s at the start</text>\n", left, top + height + 56, commit, load
    print "</svg>"
}

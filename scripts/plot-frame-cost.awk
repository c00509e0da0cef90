#!/usr/bin/awk -f
# Draws docs/frame-cost.svg for scripts/bench.sh from the lines of bench/FramePairs at many mesh
# resolutions ("NAME<tab>VALUE": Frame/Resolution-N/RenderFrame and its floor in ns,
# FramePrimitives/Resolution-N/RenderFrame): the frame time and the clear-only frame's against
# the primitives drawn, one point per resolution, some of them labelled.
#
#   plot-frame-cost.awk -v commit=C -v load=L SWEEP.tsv > frame-cost.svg
BEGIN { FS = "\t" }
{
    split($1, part, "/")
    n = substr(part[2], 12) + 0
    if (part[1] == "Frame" && part[3] == "RenderFrame") { t[n] = $2 / 1e6; seen[n] = 1 }
    if (part[1] == "Frame" && part[3] == "floor:clear only") c[n] = $2 / 1e6
    if (part[1] == "FramePrimitives") p[n] = $2
}
function X(v) { return left + v / xmax * width }
function Y(v) { return top + height - v / ymax * height }
END {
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
    printf "<circle cx=\"%d\" cy=\"%d\" r=\"3\" fill=\"#1f5fbf\"/><text x=\"%d\" y=\"%d\">RenderFrame (labels: mesh resolution)</text>\n", left + 12, top + 14, left + 20, top + 18
    printf "<circle cx=\"%d\" cy=\"%d\" r=\"2\" fill=\"#999\"/><text x=\"%d\" y=\"%d\">a frame that only clears</text>\n", left + 12, top + 32, left + 20, top + 36
    printf "<text x=\"%d\" y=\"%d\" font-size=\"10\" fill=\"#555\">scripts/bench.sh at %s, load %s at the start</text>\n", left, top + height + 56, commit, load
    print "</svg>"
}

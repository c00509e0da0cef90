// The probe's figure for the page (app/probe/ProbeFigure.h), as JSON text, so that the page
// draws the numbers the desktop's window draws; the page's figure is web/page-probe-figure.js.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "app/probe/ProbeFigure.h"
#include "app/scene/DemoGlobals.h"
#include "app/scene/SceneRecords.h"

namespace {

std::string answer;  // the last text handed to the page, alive until the next call

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string Point(const FigurePoint& p) {
    return "[" + Number(p.x) + "," + Number(p.y) + "]";
}

std::string Arc(const FigureArc& arc) {
    return "{\"from\":" + Number(arc.from) + ",\"to\":" + Number(arc.to) +
           ",\"value\":" + Number(arc.value) + "}";
}

// [[angle, factor], ...]
std::string Curve(const std::vector<FigureSample>& curve) {
    std::string json = "[";
    for (const FigureSample& s : curve) {
        json += (json.size() > 1 ? ",[" : "[") + Number(s.angle) + "," + Number(s.factor) + "]";
    }
    return json + "]";
}

std::string Figure(const ProbeFigure& f) {
    if (!f.drawn) {
        return "{\"drawn\":false}";
    }
    return "{\"drawn\":true,\"light\":" + std::to_string(f.light) +
           ",\"halfway\":" + (f.halfway ? "true" : "false") +
           ",\"lit\":" + (f.lit ? "true" : "false") + ",\"n\":" + Point(f.n) +
           ",\"l\":" + Point(f.l) + ",\"reflection\":" + Point(f.reflection) +
           ",\"v\":" + Point(f.v) + ",\"vOutOfPlane\":" + Number(f.vOutOfPlane) +
           ",\"reflectionOutOfPlane\":" + Number(f.reflectionOutOfPlane) +
           ",\"theta\":" + Arc(f.theta) + ",\"alpha\":" + Arc(f.alpha) +
           ",\"shininess\":" + Number(f.shininess) + ",\"highlight\":" + Number(f.highlight) +
           ",\"diffuse\":" + Number(f.diffuse) + ",\"highlightCurve\":" + Curve(f.highlightCurve) +
           ",\"diffuseCurve\":" + Curve(f.diffuseCurve) + "}";
}

}  // namespace

extern "C" {

// The figure of the probe's last reading: {drawn, and when drawn: light (from 0), halfway,
// lit, n, l, reflection, v ([x, y] in the plane of N and L), vOutOfPlane,
// reflectionOutOfPlane, theta and alpha ({from, to, value}, radians), shininess, highlight,
// diffuse, highlightCurve and diffuseCurve ([[angle, factor], ...])}.
EMSCRIPTEN_KEEPALIVE const char* PhongWebProbeFigure() {
    answer = Figure(CurrentProbeFigure());
    return answer.c_str();
}

// The light whose figure is drawn, from 0; kept while it adds something at the point.
EMSCRIPTEN_KEEPALIVE void PhongWebChooseFigureLight(int k) {
    if (k >= 0 && k < numSceneLights) {
        probeFigureLight = k;
    }
}

}  // extern "C"

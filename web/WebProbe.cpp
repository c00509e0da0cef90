// The probe for the page: switched and placed by the page, its reading given as JSON text.
// The page's probe section (page-probe.js) shows it; the desktop's is desktop/ProbePanel.cpp.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/scene/DemoGlobals.h"
#include "app/probe/Probe.h"
#include "app/probe/ProbeArrows.h"
#include "app/scene/SceneSetup.h"
#include "app/ViewLink.h"
#include "web/WebJson.h"
#include "web/WebPlatform.h"

namespace {

std::string answer;  // the last text handed to the page, alive until the next call

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string Triple(const Vector3& v) {
    return "[" + Number(v.x) + "," + Number(v.y) + "," + Number(v.z) + "]";
}

std::string Bool(bool value) {
    return value ? "true" : "false";
}

std::string Light(const PhongEvaluation::Light& light, int k) {
    return "{\"considered\":" + Bool(light.considered) + ",\"enabled\":" + Bool(light.enabled) +
           ",\"l\":" + Triple(light.l) + ",\"nDotL\":" + Number(light.nDotL) +
           ",\"attenuated\":" + Bool(light.attenuated) + ",\"distance\":" + Number(light.distance) +
           ",\"attenuation\":" + Number(light.attenuation) +
           ",\"spotLight\":" + Bool(light.spotLight) +
           ",\"spotCosine\":" + Number(light.spotCosine) +
           ",\"spotCosCutoff\":" + Number(sceneLights[k].SpotCosCutoff) +
           ",\"insideCone\":" + Bool(light.insideCone) +
           ",\"spotFactor\":" + Number(light.spotFactor) +
           ",\"specularCosine\":" + Number(light.specularCosine) +
           ",\"highlight\":" + Number(light.highlight) + ",\"ambient\":" + Triple(light.ambient) +
           ",\"diffuse\":" + Triple(light.diffuse) + ",\"specular\":" + Triple(light.specular) +
           "}";
}

// The arrows drawn at the point, for the section's legend and the labels at their tips
// (app/probe/ProbeArrows.h): tip is in canvas pixels from the bottom left; faint says why an
// arrow is faint, "" when its light adds to the point.
std::string Arrows(const ProbeReading& r) {
    const std::vector<ProbeArrow> arrows =
        ArrowsAtPoint(r.surface.position, r.normal, r.equation, sceneLights, numSceneLights);
    const std::vector<ArrowLabel> labels =
        ArrowLabels(r.surface.position, arrows, projMatrix, windowWidth, windowHeight);
    std::string json = "[";
    for (size_t i = 0; i < arrows.size(); ++i) {
        const ProbeArrow& arrow = arrows[i];
        json += (json.size() > 1 ? "," : "") + std::string("{\"name\":") +
                JsonQuoted(ArrowName(arrow)) + ",\"legend\":" + JsonQuoted(ArrowLegend(arrow)) +
                ",\"colour\":" + Triple(arrow.colour) +
                ",\"faint\":" + JsonQuoted(FaintReason(arrow)) + ",\"tip\":[" +
                Number(labels[i].tip.x) + "," + Number(labels[i].tip.y) + "]}";
    }
    return json + "]";
}

std::string Reading(const ProbeReading& r) {
    const PhongEvaluation& e = r.equation;
    std::string json = "{\"on\":" + Bool(probeOn) + ",\"taken\":" + Bool(r.taken) +
                       ",\"problem\":" + JsonQuoted(r.problem) + ",\"x\":" + std::to_string(r.x) +
                       ",\"y\":" + std::to_string(r.y) +
                       ",\"object\":" + JsonQuoted(SceneObjectName(r.surface.object)) +
                       ",\"drawn\":[" + std::to_string(r.drawn[0]) + "," +
                       std::to_string(r.drawn[1]) + "," + std::to_string(r.drawn[2]) + "]";
    if (r.surface.object == SceneObject::None) {
        return json + ",\"hit\":false}";
    }
    json += ",\"hit\":true,\"colour\":" + Triple(r.colour) +
            ",\"difference\":" + Number(r.Difference()) + ",\"perVertex\":" + Bool(r.perVertex) +
            ",\"position\":" + Triple(r.surface.position) + ",\"normal\":" + Triple(r.normal) +
            ",\"frontFacing\":" + Bool(r.surface.frontFacing) + ",\"view\":" + Triple(e.v) +
            ",\"localViewer\":" + Bool(globalLighting.LocalViewer) + ",\"texCoords\":[" +
            Number(r.surface.s) + "," + Number(r.surface.t) +
            "],\"texture\":" + Triple(r.surface.texture) +
            ",\"shininess\":" + Number(r.surface.material.SpecularExponent) +
            ",\"halfway\":" + Bool(e.halfwayVector) + ",\"arrows\":" + Arrows(r) +
            ",\"emissive\":" + Triple(e.emissive) +
            ",\"globalAmbient\":" + Triple(e.globalAmbient) + ",\"lights\":[";
    for (int k = 0; k < numSceneLights; ++k) {
        json += (k > 0 ? "," : "") + Light(e.lights[k], k);
    }
    json += "],\"litSum\":" + Triple(e.litSum) + ",\"litClamped\":" + Triple(e.litClamped) +
            ",\"specularSum\":" + Triple(e.specularSum) +
            ",\"equationColour\":" + Triple(e.colour) + ",\"shown\":" + Triple(e.shown);
    if (r.perVertex && r.triangle.found) {
        json += ",\"triangle\":{\"number\":" + std::to_string(r.triangle.triangle) +
                ",\"weights\":[" + Number(r.triangle.weights[0]) + "," +
                Number(r.triangle.weights[1]) + "," + Number(r.triangle.weights[2]) +
                "],\"cornerLit\":[" + Triple(r.cornerLit[0]) + "," + Triple(r.cornerLit[1]) + "," +
                Triple(r.cornerLit[2]) + "],\"cornerSpecular\":[" + Triple(r.cornerSpecular[0]) +
                "," + Triple(r.cornerSpecular[1]) + "," + Triple(r.cornerSpecular[2]) +
                "],\"lit\":" + Triple(r.lit) + ",\"specular\":" + Triple(r.specular) + "}";
    }
    return json + "}";
}

}  // namespace

extern "C" {

// The probe on (at the pixel it was last placed on, or the canvas's centre) or off.
// The link to the view carries the probe, so the page is told of each change as of a key's.
EMSCRIPTEN_KEEPALIVE void PhongWebSwitchProbe(int on) {
    if (on == 0) {
        RemoveProbe();
    } else if (!probeOn) {
        ToggleProbe();
    }
    ShowStateOnPage();
}

// The probe on framebuffer pixel (x, y), from the bottom left.
EMSCRIPTEN_KEEPALIVE void PhongWebPlaceProbe(int x, int y) {
    PlaceProbe(x, y);
    ShowStateOnPage();
}

// The probe on the point of a link's probe pair (app/ViewLink.h), or off for an empty text;
// the page has checked the text first, and a text that cannot be read changes nothing.
EMSCRIPTEN_KEEPALIVE void PhongWebPlaceProbeAt(const char* text) {
    PicturePoint point;
    if (*text == '\0') {
        RemoveProbe();
    } else if (ReadProbeLinkValue(text, point).empty()) {
        PlaceProbeAt(point);
    }
    ShowStateOnPage();
}

// What the probe read in the last frame: {on, taken, problem, x, y, object, drawn, hit, and
// when it hit an object: colour, difference, perVertex, position, normal, view, texCoords,
// texture, arrows [{name, legend, colour, faint, tip}], the terms, lights [...], the sums, and
// for the per-vertex models triangle}.
EMSCRIPTEN_KEEPALIVE const char* PhongWebProbeReading() {
    answer = Reading(CurrentProbeReading());
    return answer.c_str();
}

}  // extern "C"

// The probe's rows, made from its reading without OpenGL.
#include "app/probe/ProbeRows.h"

#include <cstdio>
#include <functional>

#include "app/scene/SceneRecords.h"  // a spotlight's cut-off, the local viewer
#include "app/scene/ShadingModels.h"
#include "math/VectorArithmetic.h"

namespace {

std::string Format(const char* format, double a, double b = 0.0, double c = 0.0, double d = 0.0) {
    char text[160];
    // All four numbers are passed whatever the format asks for; printf ignores those left over.
    // Each is a double, so whole numbers have to be written with %.0f and not %d. Text beyond 159
    // characters is cut off.
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

std::string Triple(const Vector3& v) {
    return Format("(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
}
// Where a value holds two colours: each three numbers without brackets.
std::string Bare(const Vector3& v) {
    return Format("%.3f %.3f %.3f", v.x, v.y, v.z);
}

using Column = const ProbeReading&;

class RowWriter {
  public:
    // The columns are pointers into r and its sides, not copies, so the reading has to outlive the
    // writer. Without sides, r itself is the one column.
    explicit RowWriter(const ProbeReading& r) {
        if (r.sides.empty()) {
            columns_.push_back(&r);
        } else {
            for (const ProbeReading& side : r.sides) {
                columns_.push_back(&side);
            }
        }
        for (const ProbeReading* c : columns_) {
            rows_.columns.push_back(shadingModels[c->model].label);
        }
    }

    // A row of the point, the same in every column.
    void Shared(const std::string& label, const std::string& value) {
        ProbeRow row;
        row.label = label;
        // One value however many columns there are; the shared flag tells such a row from one with
        // a value for each column.
        row.values = {value};
        row.shared = true;
        rows_.rows.push_back(row);
    }
    // A row with each column's own value.
    ProbeRow& Each(const std::string& label, const std::function<std::string(Column)>& value,
                   ProbeRow::Kind kind = ProbeRow::Kind::Line) {
        ProbeRow row;
        row.kind = kind;
        row.label = label;
        // The values follow the order of columns_, which is also the order of the labels in
        // rows_.columns.
        for (const ProbeReading* c : columns_) {
            row.values.push_back(value(*c));
        }
        rows_.rows.push_back(row);
        // The reference is good only until the next row is added, which may move the rows in
        // memory. Callers therefore set opens or folded in the same statement.
        return rows_.rows.back();
    }
    void Legend() {
        ProbeRow row;
        row.kind = ProbeRow::Kind::Legend;
        rows_.rows.push_back(row);
    }
    bool Any(const std::function<bool(Column)>& test) const {
        for (const ProbeReading* c : columns_) {
            if (test(*c)) {
                return true;
            }
        }
        return false;
    }
    ProbeRows Done() { return rows_; }

  private:
    std::vector<const ProbeReading*> columns_;
    ProbeRows rows_;
};

std::string DrawnText(const ProbeReading& r) {
    std::string text = Format("(%.0f, %.0f, %.0f) / 255", r.drawn[0], r.drawn[1], r.drawn[2]);
    // No model drew the background, so there is no colour to compare with. The divider is left out
    // below for the same reason.
    if (r.surface.object == SceneObject::None) {
        return text;
    }
    if (r.onDivider) {
        return text + ", the divider's own colour";
    }
    // With sides, the text names r's own model, so that the reader knows which column the
    // difference belongs to. Without them there is one model and its name is not needed.
    const std::string by =
        r.sides.empty() ? std::string(", the model's colour")
                        : std::string(" by ") + shadingModels[r.model].label + ", its colour";
    return text + by + " off by " + Format("%.1f", r.Difference()) + " / 255";
}

// Everything here comes from r itself and not from the columns, as the point, its normal and its
// material do not depend on the shading model.
void PointRows(RowWriter& w, const ProbeReading& r) {
    const PhongMaterial& m = r.surface.material;
    w.Shared("Point p (eye)", Triple(r.surface.position));
    w.Shared("Normal n", Triple(r.normal) + (r.surface.frontFacing ? "" : ", back side"));
    // LocalViewer is the setting at the time of the call, not a part of the reading, so the rows
    // have to be made before it changes.
    w.Shared("View v", Triple(r.equation.v) + (globalLighting.LocalViewer ? ", local viewer" : ""));
    w.Shared("Texture at (s, t)",
             Format("(%.3f, %.3f) gives ", r.surface.s, r.surface.t) + Triple(r.surface.texture));
    w.Shared("Material ambient a", Triple(m.AmbientColor));
    w.Shared("  diffuse d", Triple(m.DiffuseColor));
    w.Shared("  specular s", Triple(m.SpecularColor));
    w.Shared("  emissive", Triple(m.EmissiveColor));
    w.Shared("  shininess", Format("%.1f", m.SpecularExponent));
}

void LightRows(RowWriter& w, const ProbeReading& r, int k) {
    // Lights are counted from 0 in the code and from 1 on display: k = 0 is "Light 1".
    const std::string name = "Light " + std::to_string(k + 1);
    // Which rows appear is decided by r's own evaluation, for all columns alike. Deciding it
    // column by column could leave a row without a value for some of them.
    const PhongEvaluation::Light& first = r.equation.lights[k];  // on or off in every model
    if (!first.enabled) {
        w.Shared(name, first.considered ? "off" : "not considered (beyond NumLights)");
        return;
    }
    // The return type is spelled out so that a reference comes back; a plain lambda would copy the
    // light at every use.
    const auto light = [k](Column c) -> const PhongEvaluation::Light& {
        return c.equation.lights[k];
    };
    // This row opens the group and the folded ones after it hold the details, so it must come
    // first. Ambient and diffuse are added together because the texture tints both, while the
    // highlight is added after the texture.
    w.Each(name + " lit, highlight", [&](Column c) {
         return Bare(Add(light(c).ambient, light(c).diffuse)) + ", " + Bare(light(c).specular);
     }).opens = true;
    w.Each("L", [&](Column c) {
         return Triple(light(c).l) + Format(", N.L %.4f", light(c).nDotL);
     }).folded = true;
    if (first.attenuated) {
        w.Each("attenuation", [&](Column c) {
             return Format("distance %.3f, factor %.4f", light(c).distance, light(c).attenuation);
         }).folded = true;
    }
    if (first.spotLight) {
        w.Each("spot cosine", [&](Column c) {
             // The cosine comes from the reading but the cut-off from the scene's light as it is
             // now, so sceneLights must not have changed in between.
             return Format("%.4f, cut-off %.4f", light(c).spotCosine, sceneLights[k].SpotCosCutoff);
         }).folded = true;
        w.Each("spotlight", [&](Column c) {
             return std::string(light(c).insideCone ? "inside the cone" : "outside the cone") +
                    Format(", factor %.4f", light(c).spotFactor);
         }).folded = true;
    }
    w.Each("highlight", [&](Column c) {
         // Asked of each column, since two models side by side may differ in this: one can show
         // N.H where the other shows R.V.
         return std::string(c.equation.halfwayVector ? "N.H" : "R.V") +
                Format(" %.4f, ^shininess %.4f", light(c).specularCosine, light(c).highlight);
     }).folded = true;
    w.Each("ambient", [&](Column c) { return Triple(light(c).ambient); }).folded = true;
    w.Each("diffuse", [&](Column c) { return Triple(light(c).diffuse); }).folded = true;
    w.Each("specular", [&](Column c) { return Triple(light(c).specular); }).folded = true;
}

// The rows follow the order of the calculation, so each can be checked from those above it. In one
// channel, a sum of 1.2 is clamped to 1, a texture of 0.5 makes it 0.5, a highlight of 0.6 brings
// it to 1.1, and 1 is stored.
void TermRows(RowWriter& w, const ProbeReading& r) {
    w.Each(
        "Terms at the point",
        [](Column c) { return c.perVertex ? "what per-pixel shading gives here" : ""; },
        ProbeRow::Kind::Heading);
    w.Each("Emissive e", [](Column c) { return Triple(c.equation.emissive); });
    w.Each("Global ambient G*a", [](Column c) { return Triple(c.equation.globalAmbient); });
    // Runs over all the scene's lights, including those that are off, so that each keeps its place
    // in the list.
    for (int k = 0; k < numSceneLights; ++k) {
        LightRows(w, r, k);
    }
    w.Each("Sum", [](Column c) { return Triple(c.equation.litSum); });
    w.Each("  clamped to [0, 1]", [](Column c) { return Triple(c.equation.litClamped); });
    w.Each("  channels clamped", [](Column c) { return ClampedChannels(c.equation.litSum); });
    w.Each("  times the texture",
           [](Column c) { return Triple(Times(c.equation.litClamped, c.equation.texture)); });
    w.Each("  plus highlights, to that", [](Column c) { return Triple(c.equation.specularSum); });
    w.Each("Colour per pixel", [](Column c) { return Triple(c.equation.colour); });
    w.Each("  as stored, in [0, 1]", [](Column c) { return Triple(c.equation.shown); });
    // The second clamp, that of the final colour; the row of the same name above is about the lit
    // sum before the texture. In the example of 1.1 this one reads "by 0.100".
    w.Each("  channels clamped", [](Column c) { return ClampedChannels(c.equation.colour); });
}

void PerVertexRows(RowWriter& w) {
    // One per-vertex column is enough for the section. Columns shaded per pixel then get empty
    // text, which keeps the values in line with the columns.
    if (!w.Any([](Column c) { return c.perVertex; })) {
        return;
    }
    w.Each(
        "Per vertex: the triangle under the pixel", [](Column) { return ""; },
        ProbeRow::Kind::Heading);
    w.Each("Triangle", [](Column c) {
        if (!c.perVertex) {
            return std::string();
        }
        return c.triangle.found ? "number " + std::to_string(c.triangle.triangle) + " of " +
                                      SceneObjectName(c.surface.object)
                                : std::string("none found");
    });
    for (int i = 0; i < 3; ++i) {
        const std::string corner = "  corner " + std::to_string(i + 1);
        // A column needs both: without a triangle its weights and corner colours hold nothing to
        // show.
        const auto has = [](Column c) { return c.perVertex && c.triangle.found; };
        w.Each(corner + " weight", [&](Column c) {
            return has(c) ? Format("%.4f", c.triangle.weights[i]) : std::string();
        });
        w.Each(corner + " lit + highlight", [&](Column c) {
            return has(c) ? Bare(c.cornerLit[i]) + " + " + Bare(c.cornerSpecular[i])
                          : std::string();
        });
    }
    w.Each("Interpolated lit + highlight", [](Column c) {
        return c.perVertex ? Bare(c.lit) + " + " + Bare(c.specular) : std::string();
    });
}

}  // namespace

std::string ClampedChannels(const Vector3& colour) {
    const double channels[3] = {colour.x, colour.y, colour.z};
    static const char* const names[3] = {"red", "green", "blue"};
    std::string text;
    for (int i = 0; i < 3; ++i) {
        // How far the channel lies outside [0, 1], with its sign: (1.25, 0.5, -0.1) gives "red by
        // 0.250, blue by -0.100". Exactly 0 or 1 counts as not clamped.
        const double over = channels[i] > 1.0   ? channels[i] - 1.0
                            : channels[i] < 0.0 ? channels[i]
                                                : 0.0;
        if (over != 0.0) {
            text += (text.empty() ? "" : ", ") + std::string(names[i]) + Format(" by %.3f", over);
        }
    }
    return text.empty() ? "none" : text;
}

ProbeRows RowsOfProbeReading(const ProbeReading& r) {
    RowWriter w(r);
    // A reading with a problem has no values worth showing, so the reason is its only row, though
    // the column labels are already set.
    if (!r.problem.empty()) {
        w.Shared("Probe", r.problem);
        return w.Done();
    }
    w.Shared("Pixel", Format("(%.0f, %.0f): ", r.x, r.y) + SceneObjectName(r.surface.object) +
                          (r.onDivider ? ", on the divider between the two sides" : ""));
    w.Shared("Drawn", DrawnText(r));
    // Returning here keeps the rows below from showing the default material, position and equation
    // of a pixel without an object.
    if (r.surface.object == SceneObject::None) {
        w.Shared("", "Off every object: only the background is drawn here.");
        return w.Done();
    }
    w.Each("Model", [](Column c) { return shadingModels[c.model].label; });
    w.Each("Colour",
           [](Column c) { return Triple(c.colour) + (c.perVertex ? ", interpolated" : ""); });
    w.Each("  before the clamp", [](Column c) { return Triple(c.unclamped); });
    w.Each("  channels clamped", [](Column c) { return ClampedChannels(c.unclamped); });
    PointRows(w, r);
    w.Legend();
    TermRows(w, r);
    PerVertexRows(w);
    return w.Done();
}

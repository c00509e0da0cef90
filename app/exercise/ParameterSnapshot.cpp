// A snapshot of the parameter table and its restoration.
#include "app/exercise/ParameterSnapshot.h"

namespace {

bool SameValue(const ParameterValue& a, const ParameterValue& b) {
    return a.v[0] == b.v[0] && a.v[1] == b.v[1] && a.v[2] == b.v[2];
}

}  // namespace

ParameterSnapshot::ParameterSnapshot() {
    for (int i = 0; i < ParameterCount(); ++i) {
        const ParameterMember& m = GetParameterInfo(i).member;
        Kept k;
        k.shown = GetParameterValue(i);
        k.flag = m.flag != nullptr && *m.flag;
        k.integer = m.integer != nullptr ? *m.integer : 0;
        k.single = m.single != nullptr ? *m.single : 0.0f;
        k.real = m.real != nullptr ? *m.real : 0.0;
        if (m.vector != nullptr) {
            k.vector = *m.vector;
        }
        kept_.push_back(k);
    }
}

void ParameterSnapshot::Restore() const {
    for (int i = 0; i < ParameterCount(); ++i) {
        const Kept& k = kept_[static_cast<size_t>(i)];
        if (!SameValue(GetParameterValue(i), k.shown)) {
            SetParameter(i, k.shown);
        }
        // A value shown in another unit (a cut-off in degrees, kept as its cosine) may come
        // back a rounding away: the member itself is put back then.
        const ParameterInfo& info = GetParameterInfo(i);
        const ParameterMember& m = info.member;
        if (m.single != nullptr && *m.single != k.single) {
            *m.single = k.single;
            SendParameterEffect(info.effect);
        } else if (m.real != nullptr && *m.real != k.real) {
            *m.real = k.real;
            SendParameterEffect(info.effect);
        }
    }
}

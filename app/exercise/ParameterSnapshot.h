// Every value of the parameter table as it is now, to be put back after a check has drawn its
// views: what the student was looking at stays, to the last bit of each member.
#pragma once

#include <vector>

#include "app/ParameterTable.h"

class ParameterSnapshot {
  public:
    ParameterSnapshot();  // takes every entry's value now
    // Writes back each entry that differs, as a panel writes it (its effect sent on).
    void Restore() const;

  private:
    struct Kept {
        ParameterValue shown;  // in the shown unit, for SetParameter
        bool flag = false;     // the member itself, of whichever type it has
        int integer = 0;
        float single = 0.0f;
        double real = 0.0;
        Vector3 vector;
    };
    std::vector<Kept> kept_;
};

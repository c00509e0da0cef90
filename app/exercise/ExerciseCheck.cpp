// The check of an exercise: the reference's pictures, the student's, compared view by view.
#include "app/exercise/ExerciseCheck.h"

#include <algorithm>

#include "app/Controls.h"
#include "app/ParameterTable.h"
#include "app/PhongDemo.h"
#include "app/exercise/CheckFramebuffer.h"
#include "app/exercise/ParameterSnapshot.h"
#include "app/exercise/PictureComparison.h"
#include "app/exercise/ViewFragment.h"
#include "app/scene/Camera.h"
#include "app/scene/DemoGlobals.h"

namespace {

using Texts = std::string[numGlslFiles];
using Picture = std::vector<unsigned char>;

// The programs built from the texts given, unless they are built from them already.
class ProgramTexts {
  public:
    // Starting from the texts in use means that a first Build with those same texts does no work.
    ProgramTexts() {
        for (int i = 0; i < numGlslFiles; ++i) {
            built_[i] = GlslTextInUse(i);
        }
    }
    bool Build(const Texts& texts) {
        // Whole texts are compared, so when the student's files equal the reference, the second
        // Build in CheckExercise returns at once and the same programs draw both sets of pictures.
        if (std::equal(texts, texts + numGlslFiles, built_)) {
            return true;
        }
        if (!RebuildPrograms(texts[0], texts[1])) {
            return false;
        }
        // Recorded only after a rebuild that succeeded. After a failed one built_ still holds the
        // last texts that built, and the next Build is compared with those.
        std::copy(texts, texts + numGlslFiles, built_);
        return true;
    }

  private:
    std::string built_[numGlslFiles];
};

// The view of `fragment`: every entry at its start value but those the fragment names, and
// the clock standing still, so that the frame is drawn at the clock the view gives.
void PutView(const std::string& fragment) {
    // Views are drawn one after another on the same table, so what the previous view wrote has to
    // be undone first; otherwise its pairs would show in this one. Entries already at their start
    // value are left alone.
    for (int i = 0; i < ParameterCount(); ++i) {
        const ParameterValue now = GetParameterValue(i), start = GetParameterStartValue(i);
        if (now.v[0] != start.v[0] || now.v[1] != start.v[1] || now.v[2] != start.v[2]) {
            ResetParameter(i);
        }
    }
    std::vector<ViewPair> pairs;
    std::string problem;
    ReadViewFragment(fragment, pairs, problem);  // the loader refused every faulty fragment
    for (const ViewPair& pair : pairs) {
        SetParameterByName(pair.first, pair.second);
    }
    // Written after the pairs, so that it also wins over a fragment that itself gives
    // animation.running=on.
    SetParameterByName("animation.running", "off");
}

// Draws with whichever programs were built last, so the caller builds first. Each picture is read
// back before the next view is drawn over it in the same target. The result has one picture per
// view in the order of `views`, which lets CheckExercise pair the two runs by index.
std::vector<Picture> DrawViews(const std::vector<ExerciseView>& views,
                               const CheckFramebuffer& target) {
    std::vector<Picture> pictures;
    for (const ExerciseView& view : views) {
        PutView(view.fragment);
        RenderFrame();
        pictures.push_back(target.ReadOpaqueRgba());
    }
    return pictures;
}

}  // namespace

// std::all_of is true for an empty list, so without the test for empty views a verdict that
// compared nothing would pass.
bool ExerciseVerdict::Passed() const {
    return built && !views.empty() &&
           std::all_of(views.begin(), views.end(), [](const ViewVerdict& v) { return v.passed; });
}

ExerciseVerdict CheckExercise(const Exercise& exercise,
                              const std::string (&studentTexts)[numGlslFiles], int width,
                              int height) {
    ExerciseVerdict verdict;
    // A size of 0 or less becomes 1. From here on the verdict's size is used, not the arguments,
    // so that the target, the pictures and the comparison agree.
    verdict.width = std::max(width, 1);
    verdict.height = std::max(height, 1);
    // Taken before DrawViews first writes to the table; a snapshot made later would keep a check's
    // view instead of the user's.
    const ParameterSnapshot view;
    const int windowWidthBefore = windowWidth, windowHeightBefore = windowHeight;
    std::string textsBefore[numGlslFiles];
    for (int i = 0; i < numGlslFiles; ++i) {
        textsBefore[i] = GlslTextInUse(i);
    }
    ProgramTexts programs;
    {
        // The inner block ends the target's life before the programs, the view and the window's
        // size are put back below.
        const CheckFramebuffer target(verdict.width, verdict.height);
        OnFramebufferSize(nullptr, verdict.width, verdict.height);
        if (!target.IsComplete()) {
            verdict.problem = "the check's framebuffer of " + std::to_string(verdict.width) +
                              " x " + std::to_string(verdict.height) + " pixels cannot be made";
        } else if (!programs.Build(exercise.referenceTexts)) {
            verdict.problem = "the reference of " + exercise.folder + " does not build";
            // Copied now, because the Build that puts the earlier texts back may replace the list.
            verdict.diagnostics = LastRebuildDiagnostics();
        } else {
            // All reference pictures are drawn before the student's programs are built, since the
            // one set of programs is replaced by each rebuild.
            const std::vector<Picture> reference = DrawViews(exercise.views, target);
            // This is the one place that sets `built`, so it is also false when the target or the
            // reference failed. A non-empty `problem` tells those cases from a student's build
            // error.
            verdict.built = programs.Build(studentTexts);
            if (!verdict.built) {
                verdict.diagnostics = LastRebuildDiagnostics();
            } else {
                const std::vector<Picture> student = DrawViews(exercise.views, target);
                for (size_t i = 0; i < exercise.views.size(); ++i) {
                    const PictureComparison c =
                        ComparePictures(student[i], reference[i], verdict.width, verdict.height,
                                        exercise.tolerance);
                    verdict.views.push_back({exercise.views[i].name, c.passed, c.shareDiffering,
                                             c.largestDifference, c.worstX, c.worstY, student[i],
                                             reference[i], c.difference});
                }
            }
        }
    }
    // Back as it was: the programs of the texts in use, the view, the window's projection.
    programs.Build(textsBefore);
    view.Restore();
    windowWidth = windowWidthBefore;
    windowHeight = windowHeightBefore;
    // Comes after both sizes are written back, so that it runs with the window's own size and not
    // the check's.
    ComputeProjection();
    return verdict;
}

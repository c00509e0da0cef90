// An exercise read from its folder: "exercise.toml" through toml++, whose faults carry their
// line, and the GLSL overlays laid over the demo's files.
#include "app/exercise/Exercise.h"

// Errors come back as values: the browser's build has no exception handling.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/exercise/GlslOverlay.h"
#include "app/exercise/ViewFragment.h"

// Turns an exercise folder into an Exercise, or into one message of the form path:line: reason.
// The demo's GLSL texts are read first, then the TOML file is parsed and checked key by key, and
// last the overlays are laid over two separate copies of those texts. Each step returns false at
// its first fault and the callers stop there, so the message names that fault. The result is built
// in a local Exercise and moved out at the end, so a failed load leaves the caller's object as it
// was.
const char* const exerciseFileName = "exercise.toml";
const char* const exerciseStartName = "start.glsl";
const char* const exerciseReferenceName = "reference.glsl";

namespace {

// Takes the bytes as they are, with no newline translation. When the file cannot be opened, `text`
// keeps its old value.
bool ReadWhole(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream whole;
    whole << in.rdbuf();
    text = whole.str();
    return true;
}

// The reading of one "exercise.toml": every fault at its line, the first one kept.
class ExerciseFile {
  public:
    explicit ExerciseFile(std::string path) : path_(std::move(path)) {}

    bool Fault(int line, const std::string& what) {
        message_ = path_ + ":" + std::to_string(std::max(line, 1)) + ": " + what;
        return false;
    }
    bool Fault(const toml::node& node, const std::string& what) {
        return Fault(static_cast<int>(node.source().begin.line), what);
    }
    const std::string& Message() const { return message_; }

    // Refuses a key the table does not know: a misspelt key would otherwise be left unread.
    bool OnlyKeys(const toml::table& table, std::initializer_list<const char*> known,
                  const std::string& where) {
        for (const auto& entry : table) {
            const std::string key(entry.first.str());
            const bool ok =
                std::any_of(known.begin(), known.end(), [&](const char* k) { return key == k; });
            if (!ok) {
                return Fault(entry.second, "unknown key \"" + key + "\"" + where);
            }
        }
        return true;
    }

    // The string under `key`, not empty; `lineOfTable` for a missing key.
    bool String(const toml::table& table, const char* key, int lineOfTable, std::string& out) {
        const toml::node* node = table.get(key);
        if (node == nullptr) {
            return Fault(lineOfTable, std::string("\"") + key + "\" is missing");
        }
        const auto* text = node->as_string();
        if (text == nullptr) {
            return Fault(*node, std::string("\"") + key + "\" must be text in quotes");
        }
        out = text->get();
        if (out.find_first_not_of(" \t\r\n") == std::string::npos) {
            return Fault(*node, std::string("\"") + key + "\" is empty");
        }
        return true;
    }

    // Unknown keys are refused first, so a misspelt "titel" is reported as unknown and not as a
    // missing "title".
    bool Read(const toml::table& root, Exercise& exercise) {
        if (!OnlyKeys(root, {"title", "task", "hints", "tolerance", "view"}, "")) {
            return false;
        }
        if (!String(root, "title", 1, exercise.title) || !String(root, "task", 1, exercise.task)) {
            return false;
        }
        return Hints(root, exercise) && Tolerance(root, exercise.tolerance) &&
               Views(root, exercise);
    }

  private:
    bool Hints(const toml::table& root, Exercise& exercise) {
        const toml::node* node = root.get("hints");
        if (node == nullptr) {
            return true;  // an exercise may give none
        }
        const toml::array* hints = node->as_array();
        if (hints == nullptr) {
            return Fault(*node, "\"hints\" must be a list of texts: hints = [\"...\", \"...\"]");
        }
        // An empty list passes and adds nothing. Unlike the title and task, a hint may be blank,
        // as only its type is checked.
        for (const toml::node& hint : *hints) {
            if (!hint.is_string()) {
                return Fault(hint, "each hint must be text in quotes");
            }
            exercise.hints.push_back(hint.as_string()->get());
        }
        return true;
    }

    bool Tolerance(const toml::table& root, ExerciseTolerance& tolerance) {
        const toml::node* node = root.get("tolerance");
        if (node == nullptr) {
            return Fault(1, "the [tolerance] table is missing");
        }
        const toml::table* table = node->as_table();
        if (table == nullptr) {
            return Fault(*node, "\"tolerance\" must be a table: [tolerance]");
        }
        // The table's own line stands in for a key that is missing from it and so has no line.
        const int line = static_cast<int>(node->source().begin.line);
        if (!OnlyKeys(*table, {"largestChannelDifference", "shareOfPixels"}, " in [tolerance]")) {
            return false;
        }
        const toml::node* largest = table->get("largestChannelDifference");
        const toml::node* share = table->get("shareOfPixels");
        if (largest == nullptr) {
            return Fault(line, "\"largestChannelDifference\" is missing from [tolerance]");
        }
        if (share == nullptr) {
            return Fault(line, "\"shareOfPixels\" is missing from [tolerance]");
        }
        // Only a TOML integer passes: 3 is taken, 3.0 is refused. The range is checked on the
        // 64-bit value, before the cast to int could cut it short.
        const auto* whole = largest->as_integer();
        if (whole == nullptr || whole->get() < 0 || whole->get() > 255) {
            return Fault(*largest,
                         "\"largestChannelDifference\" must be a whole number from 0 to 255");
        }
        const std::optional<double> part = share->value<double>();  // 0 and 1 as integers too
        // Written as a negated range so that nan, which TOML allows as a number, is refused too:
        // every comparison with it is false.
        if (!part || !(*part >= 0.0 && *part <= 1.0)) {
            return Fault(*share, "\"shareOfPixels\" must be a number from 0 to 1");
        }
        tolerance.largestChannelDifference = static_cast<int>(whole->get());
        tolerance.shareOfPixels = *part;
        return true;
    }

    bool Views(const toml::table& root, Exercise& exercise) {
        const toml::node* node = root.get("view");
        // A single [view] table is not an array, so it is refused here just as a missing key or an
        // empty list is.
        const toml::array* views = node == nullptr ? nullptr : node->as_array();
        if (views == nullptr || views->empty()) {
            return Fault(node == nullptr ? 1 : static_cast<int>(node->source().begin.line),
                         "at least one [[view]] table is needed, with a name and a link");
        }
        std::set<std::string> names;
        for (const toml::node& item : *views) {
            const toml::table* view = item.as_table();
            if (view == nullptr) {
                return Fault(item, "each view must be a [[view]] table");
            }
            const int line = static_cast<int>(item.source().begin.line);
            ExerciseView read;
            if (!OnlyKeys(*view, {"name", "link"}, " in [[view]]") ||
                !String(*view, "name", line, read.name)) {
                return false;
            }
            // Names must differ within one exercise. The comparison is exact, so "Top" and "top"
            // count as two names. The insert reports a repeat by returning false in `second`.
            if (!names.insert(read.name).second) {
                return Fault(*view->get("name"), "a second view named \"" + read.name + "\"");
            }
            // String() is not used for the link, because it would refuse the blank text that the
            // message below permits.
            const toml::node* link = view->get("link");
            if (link == nullptr || !link->is_string()) {
                return Fault(
                    link == nullptr ? line : static_cast<int>(link->source().begin.line),
                    "view \"" + read.name + "\" needs a link in quotes (\"\" for the start view)");
            }
            read.fragment = link->as_string()->get();
            // The pairs are parsed only to find a bad link at load time, while its line is known.
            // They are then dropped, and the view keeps the link's text.
            std::vector<ViewPair> pairs;
            std::string problem;
            if (!ReadViewFragment(read.fragment, pairs, problem)) {
                return Fault(*link, "view \"" + read.name + "\": " + problem);
            }
            exercise.views.push_back(read);
        }
        return true;
    }

    std::string path_;
    std::string message_;
};

// The overlay `name` of the folder laid over `texts`; true with nothing done when the folder
// has no such file and it is not `needed`.
bool LayOverlayOfFolder(const std::string& folder, const char* name, bool needed,
                        std::string (&texts)[numGlslFiles], std::string& message) {
    const std::string path = folder + "/" + name;
    std::string overlay;
    if (!ReadWhole(path, overlay)) {
        if (needed) {
            message = path + ":1: cannot be read";
        }
        return !needed;
    }
    return LayGlslOverlay(path, overlay, texts, message);
}

}  // namespace

// Paths in glslFiles are used as they stand, relative to the working directory and not to
// `folder`. The first unreadable one ends the load before the exercise itself is looked at.
bool LoadExercise(const std::string& folder, Exercise& exercise, std::string& message) {
    std::string demo[numGlslFiles];
    for (int i = 0; i < numGlslFiles; ++i) {
        if (!ReadWhole(glslFiles[i], demo[i])) {
            message =
                std::string(glslFiles[i]) +
                ":1: cannot be read: the demo's GLSL files are read from the working directory";
            return false;
        }
    }
    return LoadExerciseOver(folder, demo, exercise, message);
}

// Does the load with demo texts supplied by the caller, so it reads files from `folder` alone.
// `exercise` is written only on success.
bool LoadExerciseOver(const std::string& folder, const std::string (&demoTexts)[numGlslFiles],
                      Exercise& exercise, std::string& message) {
    Exercise read;
    read.folder = folder;
    const std::string path = folder + "/" + exerciseFileName;
    std::string text;
    if (!ReadWhole(path, text)) {
        message = path + ":1: cannot be read";
        return false;
    }
    toml::parse_result parsed = toml::parse(text, path);
    // The result holds either a table or an error, so table() may be called only once this test
    // has passed.
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        message = path + ":" + std::to_string(error.source().begin.line) + ": " +
                  std::string(error.description());
        return false;
    }
    ExerciseFile file(path);
    if (!file.Read(parsed.table(), read)) {
        message = file.Message();
        return false;
    }
    for (int i = 0; i < numGlslFiles; ++i) {
        // Both sets start from the demo's texts, so the reference overlay is laid over the demo
        // and not over the start. Without a reference file, referenceTexts stays equal to the
        // demo's texts.
        read.startTexts[i] = read.referenceTexts[i] = demoTexts[i];
    }
    if (!LayOverlayOfFolder(folder, exerciseStartName, true, read.startTexts, message) ||
        !LayOverlayOfFolder(folder, exerciseReferenceName, false, read.referenceTexts, message)) {
        return false;
    }
    exercise = std::move(read);
    return true;
}

// Returns the exercise folders directly under `root`, sorted by path. Passing an error code makes
// a root that cannot be opened give an empty list instead of an exception.
std::vector<std::string> ListExercises(const std::string& root) {
    std::vector<std::string> folders;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        const std::string name = entry.path().filename().string();
        // Two digits, a dash and at least one more character: "01-a" passes, "01-" and "1-intro"
        // do not. The fixed width makes the text sort follow the numbers, with "02-" before "10-".
        // The casts matter because isdigit is undefined for negative char values.
        const bool numbered = name.size() > 3 &&
                              std::isdigit(static_cast<unsigned char>(name[0])) &&
                              std::isdigit(static_cast<unsigned char>(name[1])) && name[2] == '-';
        // A numbered folder without an exercise file is passed over silently, and so is an entry
        // whose status cannot be read.
        if (numbered && entry.is_directory(error) &&
            std::filesystem::is_regular_file(entry.path() / exerciseFileName, error)) {
            folders.push_back(root + "/" + name);
        }
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

// The records of a submission's grade: one line each, its kind first, fields apart by tabs.
#include "grader/SubmissionGrade.h"

#include <cstdlib>
#include <sstream>

namespace {

// Ties each outcome to its two spellings for the writer, the reader and OutcomeWord alike. An
// outcome without a row would show as "?" and be written with no outcome record, which
// ReadGradeRecords then rejects.
struct OutcomeName {
    GradeOutcome outcome;
    const char* word;    // in the table and the CSV
    const char* record;  // in the records
};

const OutcomeName outcomeNames[] = {
    {GradeOutcome::kPassed, "passed", "passed"},
    {GradeOutcome::kFailed, "failed", "failed"},
    {GradeOutcome::kNotBuilt, "not built", "not-built"},
    {GradeOutcome::kRefused, "refused", "refused"},
    {GradeOutcome::kTimedOut, "timed out", "timed-out"},
    {GradeOutcome::kStopped, "stopped", "stopped"},
};

// A field may hold no tab or line end: those would start a field or a record.
std::string Field(const std::string& text) {
    // Swaps each such character for one space, so the length stays the same but the original line
    // ends cannot be recovered on reading.
    std::string field = text;
    for (char& c : field) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return field;
}

// Keeps empty fields, so a line with n tabs gives n + 1 fields: a view record has 4 tabs and 5
// fields. Even an empty line gives one empty field, which is why the reader may use fields[0]
// unchecked.
std::vector<std::string> FieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (true) {
        const std::size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) {
            return fields;
        }
        at = tab + 1;
    }
}

// The whole text must be used up, so "12x" is rejected. Empty text needs its own test because
// strtod then stops at the start, which is also the end.
bool ReadNumber(const std::string& text, double& number) {
    char* end = nullptr;
    number = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

}  // namespace

const char* OutcomeWord(GradeOutcome outcome) {
    for (const OutcomeName& name : outcomeNames) {
        if (name.outcome == outcome) {
            return name.word;
        }
    }
    return "?";
}

std::string WriteGradeRecords(const SubmissionGrade& grade) {
    std::ostringstream out;
    for (const OutcomeName& name : outcomeNames) {
        if (name.outcome == grade.outcome) {
            out << "outcome\t" << name.record << "\n";
        }
    }
    if (!grade.note.empty()) {
        out << "note\t" << Field(grade.note) << "\n";
    }
    for (const std::string& error : grade.errors) {
        out << "error\t" << Field(error) << "\n";
    }
    // Seventeen significant digits are enough for a double to read back as exactly the same value:
    // 0.1 is written as 0.10000000000000001.
    out.precision(17);
    for (const ViewGrade& view : grade.views) {
        out << "view\t" << Field(view.name) << "\t" << (view.passed ? "pass" : "fail") << "\t"
            << view.shareDiffering << "\t" << view.largestDifference << "\n";
    }
    return out.str();
}

// Errors and views are appended, so `grade` should come in without any. On false it may already
// hold the records read before the bad line.
bool ReadGradeRecords(const std::string& text, SubmissionGrade& grade) {
    std::istringstream in(text);
    std::string line;
    bool outcomeSeen = false;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = FieldsOf(line);
        const std::string& kind = fields[0];
        if (kind == "outcome" && fields.size() == 2) {
            // An unknown outcome word does not stop the reading, but outcomeSeen stays false and
            // the result is false at the end, as it is for an empty text.
            for (const OutcomeName& name : outcomeNames) {
                if (fields[1] == name.record) {
                    grade.outcome = name.outcome;
                    outcomeSeen = true;
                }
            }
        } else if (kind == "note" && fields.size() == 2) {
            grade.note = fields[1];
        } else if (kind == "error" && fields.size() == 2) {
            grade.errors.push_back(fields[1]);
        } else if (kind == "view" && fields.size() == 5) {
            ViewGrade view;
            double largest = 0.0;
            view.name = fields[1];
            // Any word other than "pass" counts as a failed view.
            view.passed = fields[2] == "pass";
            if (!ReadNumber(fields[3], view.shareDiffering) || !ReadNumber(fields[4], largest)) {
                return false;
            }
            view.largestDifference = static_cast<int>(largest);
            grade.views.push_back(view);
        } else {
            return false;
        }
    }
    return outcomeSeen;
}

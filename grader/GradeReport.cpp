// The table, the CSV and the page of a class's grades.
#include "grader/GradeReport.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "grader/SubmissionCheck.h"  // the pictures' file names

// Turns a list of grades into three texts: an aligned table, a CSV and an HTML page. Each is built
// in a string stream and returned, so nothing here touches a file and the functions can be called
// in any order. The table and the CSV take their columns from ViewNamesOf and look up each
// student's views by name, while the page walks each grade's own views. Text from the grades is
// escaped for the place it lands in: CsvField for a cell, Html for page text, UrlPath and then
// Html for links.
const char* const gradesCsvName = "grades.csv";
// The extern declarations in the header give both constants external linkage; a const at namespace
// scope would otherwise be local to this file.
const char* const gradesHtmlName = "grades.html";

namespace {

// A share as a percentage with two decimals: "12.34%".
std::string Percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", 100.0 * share);
    return text;
}

// Null when the grade has no view of that name, which callers show as a missing cell. With
// duplicate names the first one wins. The pointer points into the grade and lives only as long as
// it.
const ViewGrade* FindView(const SubmissionGrade& grade, const std::string& name) {
    for (const ViewGrade& view : grade.views) {
        if (view.name == name) {
            return &view;
        }
    }
    return nullptr;
}

// Text that fills or exceeds the width still gets one space, so neighbouring columns never run
// together.
std::string Padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// A CSV field, quoted where it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    // Wraps the field in quotes and doubles each inner one: a"b,c becomes "a""b,c".
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

// Works in one pass over the input, so the ampersands it adds are not escaped again. Apostrophes
// stay as they are, so an attribute holding the result must use double quotes.
std::string Html(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// A file name inside a link: every byte but the plain ones percent-encoded.
std::string UrlPath(const std::string& path) {
    std::string encoded;
    // Unsigned, because isalnum must not get a negative value and a sign-extended byte would print
    // more than two hex digits.
    for (unsigned char c : path) {
        const bool plain = std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '/';
        // Room for the percent sign, two digits and the terminator: a space becomes %20.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        encoded += plain ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return encoded;
}

std::string Joined(const std::vector<std::string>& lines, const char* between) {
    std::string text;
    for (const std::string& line : lines) {
        // The separator depends on text already gathered, so none leads: "a" and "b" give "a; b".
        text += (text.empty() ? "" : between) + line;
    }
    return text;
}

}  // namespace

// Grades without views, such as those of checks that timed out, are passed over. The result is
// empty if no grade has views, and its order is the column order of the table and the CSV.
std::vector<std::string> ViewNamesOf(const std::vector<SubmissionGrade>& grades) {
    std::vector<std::string> names;
    for (const SubmissionGrade& grade : grades) {
        if (!grade.views.empty()) {
            for (const ViewGrade& view : grade.views) {
                names.push_back(view.name);
            }
            break;
        }
    }
    return names;
}

std::string GradeTable(const std::vector<SubmissionGrade>& grades) {
    const std::vector<std::string> views = ViewNamesOf(grades);
    // At least 9 wide for the heading, otherwise the longest name plus two spaces.
    std::size_t studentWidth = std::string("student").size() + 2;
    for (const SubmissionGrade& grade : grades) {
        studentWidth = std::max(studentWidth, grade.student.size() + 2);
    }
    const std::size_t outcomeWidth = 11;  // "timed out" and two spaces
    std::ostringstream table;
    table << Padded("student", studentWidth) << Padded("result", outcomeWidth);
    std::vector<std::size_t> viewWidths;
    for (const std::string& view : views) {
        // The longest usual cell has 12 characters, and two spaces make 14; a longer view name
        // widens its column.
        viewWidths.push_back(std::max<std::size_t>(view.size() + 2, 14));  // "FAIL 100.00%"
        table << Padded(view, viewWidths.back());
    }
    table << "\n";
    for (const SubmissionGrade& grade : grades) {
        table << Padded(grade.student, studentWidth)
              << Padded(OutcomeWord(grade.outcome), outcomeWidth);
        if (grade.views.empty()) {
            table << grade.note;
        }
        // A grade without views has its note in place of the cells, so the loop must not add
        // dashes after it.
        for (std::size_t v = 0; v < views.size() && !grade.views.empty(); ++v) {
            const ViewGrade* view = FindView(grade, views[v]);
            const std::string cell = view == nullptr ? "-"
                                                     : (view->passed ? "pass " : "FAIL ") +
                                                           Percent(view->shareDiffering);
            table << Padded(cell, viewWidths[v]);
        }
        table << "\n";
        for (const std::string& error : grade.errors) {
            table << "    " << error << "\n";
        }
    }
    return table.str();
}

std::string GradeCsv(const std::vector<SubmissionGrade>& grades) {
    const std::vector<std::string> views = ViewNamesOf(grades);
    std::ostringstream csv;
    csv << "student,result,note";
    for (const std::string& view : views) {
        // The suffix is joined on before quoting, so that a view name with a comma still gives one
        // field.
        csv << "," << CsvField(view + " passed") << "," << CsvField(view + " share off");
    }
    csv << ",errors\r\n";
    for (const SubmissionGrade& grade : grades) {
        csv << CsvField(grade.student) << "," << OutcomeWord(grade.outcome) << ","
            << CsvField(grade.note);
        for (const std::string& name : views) {
            const ViewGrade* view = FindView(grade, name);
            // Starts empty, so a missing view still writes its two fields, both blank, and later
            // columns stay aligned.
            char share[32] = "";
            if (view != nullptr) {
                // A plain fraction rather than a percentage: 0.1234 is written as 0.123400 here
                // and as 12.34% in the table.
                std::snprintf(share, sizeof share, "%.6f", view->shareDiffering);
            }
            csv << "," << (view == nullptr ? "" : view->passed ? "yes" : "no") << "," << share;
        }
        csv << "," << CsvField(Joined(grade.errors, "; ")) << "\r\n";
    }
    return csv.str();
}

std::string GradeHtml(const std::string& exerciseTitle, const std::vector<SubmissionGrade>& grades,
                      const std::vector<std::string>& pictureFolders) {
    std::ostringstream page;
    // The outcome selectors must match the class names made below from OutcomeWord, with hyphens
    // for spaces.
    page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Grades: "
         << Html(exerciseTitle) << "</title>\n<style>\n"
         << "body { font-family: sans-serif; margin: 1em; }\n"
         << ".pictures { display: flex; gap: 1em; }\n"
         << "figure { flex: 1; margin: 0 0 1em 0; max-width: 400px; }\n"
         << "figure img { width: 100%; }\n"
         << "td, th { padding: 0.2em 0.8em; text-align: left; }\n"
         << ".failed, .not-built, .refused, .timed-out, .stopped { color: #b00; }\n"
         << "pre { background: #f4f4f4; padding: 0.5em; white-space: pre-wrap; }\n"
         << "</style>\n</head>\n<body>\n<h1>Grades: " << Html(exerciseTitle) << "</h1>\n";
    page << "<table>\n<tr><th>student</th><th>result</th><th>why</th></tr>\n";
    for (const SubmissionGrade& grade : grades) {
        std::string outcome = OutcomeWord(grade.outcome);
        // A space in a class attribute separates two classes, so "timed out" must become
        // "timed-out" to match its style rule.
        std::replace(outcome.begin(), outcome.end(), ' ', '-');
        // The link target and the heading's id below go through the same encoding, so the two
        // strings agree.
        page << "<tr><td><a href=\"#" << Html(UrlPath(grade.student)) << "\">"
             << Html(grade.student) << "</a></td><td class=\"" << outcome << "\">"
             << Html(OutcomeWord(grade.outcome)) << "</td><td>" << Html(grade.note)
             << "</td></tr>\n";
    }
    page << "</table>\n";
    for (std::size_t i = 0; i < grades.size(); ++i) {
        const SubmissionGrade& grade = grades[i];
        page << "<h2 id=\"" << Html(UrlPath(grade.student)) << "\">" << Html(grade.student) << ": "
             << Html(OutcomeWord(grade.outcome)) << "</h2>\n";
        if (!grade.note.empty()) {
            page << "<p>" << Html(grade.note) << "</p>\n";
        }
        if (!grade.errors.empty()) {
            page << "<pre>" << Html(Joined(grade.errors, "\n")) << "</pre>\n";
        }
        for (const ViewGrade& view : grade.views) {
            // A passed view takes one line and shows no pictures.
            if (view.passed) {
                page << "<p>" << Html(view.name) << ": passed</p>\n";
                continue;
            }
            page << "<h3>" << Html(view.name) << ": " << Percent(view.shareDiffering)
                 << " of the pixels off, by up to " << view.largestDifference << "</h3>\n";
            // With fewer folders than grades, the remaining grades link to bare file names beside
            // the page.
            const std::string folder = i < pictureFolders.size() ? pictureFolders[i] + "/" : "";
            const std::pair<const char*, std::string> pictures[] = {
                {"the student's", StudentPictureName(view.name)},
                {"the reference", ReferencePictureName(view.name)},
                {"the difference", DifferencePictureName(view.name)}};
            page << "<div class=\"pictures\">\n";  // side by side
            for (const auto& [caption, file] : pictures) {
                // Folder and file are encoded together; UrlPath keeps the slashes, so the path
                // still separates into its parts. The captions are literals from the array above
                // and need no escaping.
                page << "<figure><img src=\"" << Html(UrlPath(folder + file)) << "\" alt=\""
                     << caption << "\"><figcaption>" << caption << "</figcaption></figure>\n";
            }
            page << "</div>\n";
        }
    }
    page << "</body>\n</html>\n";
    return page.str();
}

// Every form of the command table through the program on the fixture, and
// whether that reaches the whole grammar: the all-forms scripts, every line
// of the syntax help read as printed, and a script of syntax errors run with
// the parser's trace on, and every rule of bison's report must be reduced at
// least once. A rule no script reduces is a form
// the command table lacks, an error recovery nothing tests, or grammar no
// input can reach.
#include "engine/engine_support.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using vek_test::readFile;
using vek_test::TempDir;
using vek_test::writeFile;

// The numbered rules of the report's "Grammar" section as "lhs: rhs"; a line
// starting with "|" continues the rules of the symbol above it.
std::map<int, std::string> grammarRules(const std::string& report)
{
    static const std::regex first(R"(^\s*(\d+) (\S+): ?(.*)$)");
    static const std::regex next(R"(^\s*(\d+)\s+\| ?(.*)$)");
    std::map<int, std::string> rules;
    std::istringstream lines(report);
    std::string line, lhs;
    bool inGrammar = false;
    while (std::getline(lines, line)) {
        if (!inGrammar) {
            inGrammar = line == "Grammar";
            continue;
        }
        if (!line.empty() && line[0] != ' ')
            break;
        std::smatch match;
        if (std::regex_match(line, match, first)) {
            lhs = match[2];
            rules[std::stoi(match[1])] = lhs + ": " + match[3].str();
        } else if (std::regex_match(line, match, next)) {
            rules[std::stoi(match[1])] = lhs + ": " + match[2].str();
        }
    }
    return rules;
}

std::set<int> reducedRules(const std::string& trace)
{
    static const std::string mark = "Reducing stack by rule ";
    std::set<int> rules;
    for (auto at = trace.find(mark); at != std::string::npos; at = trace.find(mark, at + 1))
        rules.insert(std::stoi(trace.substr(at + mark.size())));
    return rules;
}

// One line per group that takes the error token, and the command level
// itself: "on" starts no command and continues no group.
const char* const kSyntaxErrors[] = {
    "on", "get on", "load on", "save on", "set on", "compute on", "export on",
    "clear on", "include on", "exclude on", "init on", "list on", "sort on",
};

// The main script, every syntax-help line as printed (a word the table marks
// as optional is there, as the help shows it), the pausing forms fed from a
// file, the forms that change what the others use, and each form that ends
// the run in a script of its own: no syntax error, status 1 for the forms
// that fail here, and with the
// error script every rule.
TEST(AllForms, EveryFormRunsAndEveryRuleIsReduced)
{
    const auto rules = grammarRules(readFile(VEK_PARSER_REPORT));
    ASSERT_GT(rules.size(), 300u) << "cannot read the grammar of \"" VEK_PARSER_REPORT "\"";
    ASSERT_EQ(rules.begin()->first, 0);

    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    TempDir tools;
    writeFile(home.file("Library/Application Support/vek/config.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='SYSTEM'>\n"
              "<PROJECT data_type='TEXT' describe='Name of project'>leopard</PROJECT>\n"
              "<BROWSER data_type='TEXT' describe='Web browser'>/bin/true</BROWSER>\n</CONFIGURATION>\n");
    writeFile(tools.file("answers"), std::string(8, '\n'));
    // Every run appends to the one trace.
    const vek_test::EnvChanges traced = {{"VEK_PARSE_TRACE", tools.file("trace")}};

    std::string errors, expected;
    int line = 0;
    for (const char* text : kSyntaxErrors) {
        errors += std::string(text) + "\n";
        expected += "Line #" + std::to_string(++line) + ": syntax error at on\n";
    }
    const auto errorRun = vek_test::runScript(home.path(), errors, {}, traced);
    EXPECT_EQ(errorRun.status, 1) << "a syntax error fails the run";
    EXPECT_EQ(errorRun.out, expected) << "each error is reported and parsing goes on";

    const std::string forms = vek_test::allFormsScript("forms.vek");
    ASSERT_GT(std::count(forms.begin(), forms.end(), '\n'), 300);
    const std::string printed = vek_test::allFormsScript("syntax.vek");
    EXPECT_NE(printed.find("\nset use same sex off\n"), std::string::npos) << "the help shows \"use\"";
    for (const char* script : {"forms.vek", "syntax.vek", "pause.vek", "keep.vek", "exit.vek", "quit.vek"}) {
        SCOPED_TRACE(script);
        const std::string text = vek_test::allFormsScript(script);
        ASSERT_FALSE(text.empty());
        const auto run = home.run(text, tools.file("answers"), traced);
        // Every script holds forms that fail here (an analysis without a
        // report folder, a load after the forms named another studbook,
        // remove project), and a failed command fails the run.
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ((run.out + run.err).find("syntax error"), std::string::npos) << run.out << run.err;
        EXPECT_EQ((run.out + run.err).find("Reducing stack"), std::string::npos) << "the trace goes to its file only";
        if (std::string(script) == "forms.vek") {
            EXPECT_NE(run.out.find("\n/bin/true\n"), std::string::npos) << "the run reached get configuration";
        }
    }

    const auto reduced = reducedRules(readFile(tools.file("trace")));
    for (const auto& [number, rule] : rules) {
        if (number != 0 && reduced.count(number) == 0)
            ADD_FAILURE() << "rule " << number << " never reduced: " << rule;
    }
    EXPECT_EQ(reduced.count(0), 0u);
    EXPECT_EQ(reduced.size(), rules.size() - 1);
}

} // namespace

// Console output under the verbose flag, and the line-reading prompts over
// libedit's readline interface.
#include "udf/jx_console.h"

#include "udf/interrupt.h"
#include "udf/jx_strings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <editline/readline.h>
#include <unistd.h>

namespace jx_lib {
namespace {

bool verbose_flag = false;
bool commands_on_stdin = false;  // standard input carries the commands (setCommandsOnStandardInput)

// A pause may read standard input unless the command reader holds it ahead
// of this line: at a terminal that reader takes a line at a time, so the
// next line typed is the answer; from a file or pipe it has read a block.
bool pauseMayRead() { return !commands_on_stdin || isatty(STDIN_FILENO) != 0; }

void endLine(std::ostream& out)
{
    out << '\n';
    out.flush();
}

char firstUpper(const std::string& answer)
{
    return answer.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
}

} // namespace

void setVerbose(bool on) { verbose_flag = on; }

void setCommandsOnStandardInput(bool on) { commands_on_stdin = on; }

bool isVerbose() { return verbose_flag; }

void display(const std::string& text)
{
    if (verbose_flag && !text.empty())
        std::cout << text;
}

void message(const std::string& text)
{
    if (verbose_flag && !text.empty()) {
        std::cout << text;
        endLine(std::cout);
    }
}

void errorMessage(const std::string& text)
{
    // A failure must reach the user of a quiet script run too; standard
    // output stays as quiet as the flag says.
    if (!text.empty()) {
        std::cerr << "ERROR: " << text;
        endLine(std::cerr);
    }
}

void warningMessage(const std::string& text)
{
    if (!text.empty()) {
        std::cerr << "Warning: " << text;
        endLine(std::cerr);
    }
}

void debugMessage(const std::string& text)
{
    std::cout << "DEBUG: " << text;
    endLine(std::cout);
}

void processTitle(const std::string& title)
{
    if (verbose_flag && !title.empty()) {
        std::cout << "[" << title << "]";
        endLine(std::cout);
    }
}

bool readLine(const std::string& prompt, std::string& line)
{
    // After an interrupt the input has ended, as it has for the command
    // reader: no prompt may hold up the way out.
    if (interrupted()) {
        line.clear();
        return false;
    }
    // Output written through the C++ streams must reach the terminal before
    // readline draws its prompt on the C stream.
    std::cout.flush();
    char* input = readline(prompt.c_str());
    if (!input) {
        line.clear();
        return false;
    }
    line = input;
    std::free(input);
    return true;
}

void pauseKey()
{
    if (!pauseMayRead())
        return;
    std::string answer;
    // At the end of the input there is nothing to wait for.
    (void)readLine("Press <Enter> to continue ", answer);
}

bool more()
{
    if (!pauseMayRead())
        return true;
    std::string answer;
    // At the end of the input the answer stays empty: go on.
    (void)readLine("Press Q to quit, any other key to continue ", answer);
    return firstUpper(answer) != 'Q';
}

bool yesOrNo(const std::string& prompt)
{
    std::string answer;
    // At the end of the input the answer stays empty: no.
    (void)readLine(prompt, answer);
    return firstUpper(answer) == 'Y';
}

} // namespace jx_lib

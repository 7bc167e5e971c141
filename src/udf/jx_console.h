// Console output and prompts. Every ordinary console message of the system
// passes through these functions, so the one process-wide verbose flag
// silences them all at once; the prompts read one answer line each.
#pragma once

#include <string>

namespace jx_lib {

// The process-wide verbose flag; false until set. Every output function
// below but errorMessage, warningMessage and debugMessage writes only while
// it is on.
void setVerbose(bool on);
bool isVerbose();

// Standard output, only when verbose and the text is not empty; no line end.
void display(const std::string& text);
// Standard output, only when verbose and the text is not empty; ends the line.
void message(const std::string& text);
// Standard error: "ERROR: " and the text, when not empty, whether or not
// output is verbose: a failure is said in a quiet run too.
void errorMessage(const std::string& text);
// Standard error: "Warning: " and the text, when not empty, whether or not
// output is verbose: what was read differs from the input (a value taken as
// unknown, text read in another code page), or a finding changes what is
// computed without failing anything; a quiet run must see that too.
void warningMessage(const std::string& text);
// Standard output, always: "DEBUG: " and the text (also when empty).
void debugMessage(const std::string& text);
// Standard output: "[" title "]", only when verbose and the title is not empty.
void processTitle(const std::string& title);

// Whether standard input carries the program's commands; off until set.
// While it does and is no terminal, the command reader has read it ahead in
// blocks, so a line read there by a pause would come from beyond that block
// and be lost to the commands: pauseKey and more then take the empty answer
// at once, reading and showing nothing. At a terminal they wait for one;
// yesOrNo and readLine read in every case.
void setCommandsOnStandardInput(bool on);

// Shows "Press <Enter> to continue " and waits for one line, unless
// standard input carries the commands and is no terminal.
void pauseKey();
// Shows "Press Q to quit, any other key to continue "; false for an answer
// starting with q or Q, true otherwise (end of input, and the empty answer
// taken without reading as pauseKey takes it, included).
bool more();
// Shows the prompt unchanged; true for an answer starting with y or Y.
bool yesOrNo(const std::string& prompt);

// Shows the prompt and reads one line without its line end; false at end of
// input and once a stop signal came (the line is then cut short). Where
// standard input is a terminal and standard output is none, the prompt
// shows on that terminal. A signal that comes meanwhile is this process's
// alone. The back end of the three prompts, usable by other console readers.
[[nodiscard]] bool readLine(const std::string& prompt, std::string& line);

} // namespace jx_lib

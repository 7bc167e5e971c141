// Where the command text comes from: the console or a script file. The
// scanner owns the script input (run lines, the return to the console when a
// script ends, the prompt and the script line count); the start-up code
// chooses the mode and the folder scripts are read from.
#pragma once

#include <string>
#include <string_view>

// True while commands come from the console: a prompt follows each line and
// a syntax error is followed by "Enter another command". Cleared whenever a
// script file is opened, set again when the input returns to the console.
extern bool interactive;

// Shown inside the prompt "vek <promptText> "; "#" at start.
extern std::string promptText;

// Writes "vek " + promptText + " " without a line end when interactive
// (an empty promptText becomes "#"); nothing otherwise.
void showPrompt();

// Opens scriptPath + "/" + name and goes on scanning from its first line;
// interactive := false. The script replaces the script being read; console
// text read ahead is kept, read when the script ends. Only a regular file is
// opened (jx_lib::openInput). False, the command counted as failed, after
// one error line when the name is empty or no single file name of the
// scripts folder (jx_lib::oneNameFault), after the path and the system's
// reason on standard error when the file cannot be opened, or, when it is no
// regular file (a folder, a pipe, a device, a socket), after the line
// `cannot read script "<path>": <jx_lib::inputFault's reason>` as for a
// script that cannot be read: the command input then ends and the run's
// status is 2.
bool openScript(const std::string& name);

// Closes the open script file, if any, and forgets it.
void closeScript();

// Frees the texts of the string, date and integer tokens handed to the
// parser so far; the parser calls it between commands, when no value on its
// stack points at one. With lookaheadRead the text of the token read last
// is kept: it belongs to the lookahead, the next command's first token.
// The keywords of the command (commandKeywords) go the same way.
void releaseTokenTexts(bool lookaheadRead);

// The keywords of the command being read, as typed, one space between
// them ("compute kinship"); without the token read last when
// lookaheadRead, for it is the next command's first. "" before any.
// The view is into the scanner's own record, valid until the next token.
std::string_view commandKeywords(bool lookaheadRead);

// The folder from which run lines and the script option open files.
void setScriptPath(const std::string& path);

// True: the end of a script returns the input to the console; false: it
// ends the command input.
void setInteractiveAfterScript(bool value);

// Ends the command input before the parser starts: its first token is the
// end of input (a script option whose file cannot be opened).
void endCommandInput();

// Writes a syntax error: "%s at %s\n" with the message and the text of the
// token read last, or in a script "Line #%d: %s at %s\n" with the script
// line number first. The text is empty after the end of input.
void vekerror(const char* message);

// A developer check: when VEK_PARSE_TRACE names a file the parser can append
// to, the parser's trace goes there (the tests read which rules were reduced).
void startParseTrace();

// The scanner and the parser.
int veklex();
int vekparse();

// Parses and runs the commands until the input ends, as vekparse does. A
// command that runs out of memory (std::bad_alloc, wherever in it)
// fails: it has unwound, its part files removed, and outOfMemory has said
// so; the commands after it run as if it had failed as any other does.
// vekparse's answer.
int runCommands();

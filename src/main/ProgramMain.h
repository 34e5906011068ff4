#pragma once

#include "main/CommandLine.h"

// The main() of a program: answers --help, --version and usage errors from
// the program's table (no application object, no display), else makes the
// application object the chosen form needs and runs the form. Returns the
// exit status.
int runProgram(const CommandLine::Program &program, int argc, char *argv[]);

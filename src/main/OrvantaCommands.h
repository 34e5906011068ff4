#pragma once

#include "main/CommandLine.h"

// Every command-line form of orvanta, in the order --help lists them.
const CommandLine::Program &orvantaProgram();

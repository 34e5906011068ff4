#pragma once

#include "main/CommandLine.h"

// Every command-line form of pexora, in the order --help lists them.
const CommandLine::Program &pexoraProgram();

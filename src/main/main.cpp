// pexora: every form of its command line is a row of PexoraCommands.cpp.
#include "main/PexoraCommands.h"
#include "main/ProgramMain.h"

int main(int argc, char *argv[])
{
    return runProgram(pexoraProgram(), argc, argv);
}

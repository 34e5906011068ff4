// orvanta: every form of its command line is a row of OrvantaCommands.cpp.
#include "main/OrvantaCommands.h"
#include "main/ProgramMain.h"

int main(int argc, char *argv[])
{
    return runProgram(orvantaProgram(), argc, argv);
}

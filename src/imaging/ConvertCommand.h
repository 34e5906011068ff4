#pragma once

#include <QStringList>

class QTextStream;

// The command-line form of the batch converter, for scripts:
//
//   pexora --convert SOURCE... --to jpeg|gif|bmp --dest DIR [--prefix TEXT]
//          [--quality N] [--bits N] [--dither METHOD] [--overwrite]
//
// A folder converts its .jpg, .gif and .bmp files; a named file may be any
// readable picture. Prints "[n/N] SOURCE -> TARGET" or "[n/N] SOURCE:
// REASON" per file and "N converted, M failed" on standard error. Exit
// status 0, 1 when a file failed, 2 for a usage error. A run that would
// write over one of its own sources (the destination is the source folder
// and the prefix empty) is refused with status 2 unless --overwrite is given.

bool wantsConvertCommand(int argc, char *argv[]);
int runConvertCommand(const QStringList &args);
int runConvertCommand(const QStringList &args, QTextStream &err);

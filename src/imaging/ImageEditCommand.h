#pragma once

#include "imaging/Image.h"
#include "imaging/ImageEdits.h"

#include <QList>
#include <QStringList>

class QTextStream;

// The image editor from the command line:
//
//   pexora --image-edit FILE [--apply STEP]... [--save | --save-as OUT
//          --format JPEG|GIF|BMP [--depth 24|8|4] [--quality 5-100]]
//
// Each STEP is one dialog's OK (see ImageEdits::EditStep). With --save or
// --save-as nothing is shown: messages go to standard error and the exit
// status is 0, 1 on any failure (a refused --save too) or 2 for bad
// arguments and pairings the Save As dialog does not allow. Without a save
// option the editor opens on FILE with the steps undoable.
struct ImageEditArgs {
    QString file;
    QStringList stepTexts;
    QList<ImageEdits::EditStep> steps;
    bool save = false;
    bool saveAs = false;
    QString out;
    Image::Format format = Image::Format::Jpeg;
    int depth = 24;
    int quality = 75;
    QString show; // --show NAME (window mode)
    QStringList documents; // documents to open beside (window mode)
};

bool wantsImageEditCommand(int argc, char *argv[]);
// True when the arguments ask for a save (the run needs no display).
bool imageEditSaves(int argc, char *argv[]);
// Parses the arguments; false with a usage message on err (exit status 2).
bool parseImageEditArgs(const QStringList &args, ImageEditArgs &out, QTextStream &err);
// The same, with the problem (without the usage text) in *problem.
bool parseImageEditArgs(const QStringList &args, ImageEditArgs &out, QString *problem);
int runImageEditCommand(const QStringList &args);
int runImageEditCommand(const QStringList &args, QTextStream &err);

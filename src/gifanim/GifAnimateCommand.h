#pragma once

#include <QStringList>
#include <optional>

class QTextStream;

// The command-line form of the GIF animator:
//
//   pexora --gif-animate FILE... [--delay N] [--loop N|forever|once] [--save OUT.gif]
//
// With --save there is no window: an empty animation takes each FILE as
// "Load image..." does (GIF files as they are, other pictures converted),
// --delay sets every frame's delay (0..32000 hundredths of a second),
// --loop how often browsers show the animation (forever, the default for a
// new animation; once; or N times in all, 1 to 65536: the NETSCAPE2.0 loop
// count N - 1, and no loop block for once), and OUT is written as "Save GIF
// Anim" does. Messages go to standard error;
// exit status 0, 1 after any message (OUT is still written when a frame
// loaded), 2 for bad arguments. Without --save the program opens with the
// animator showing the files.
struct GifAnimateArgs {
    QStringList files;
    std::optional<int> delay;
    std::optional<int> plays; // --loop: 0 forever, else the number of showings
    QString save;
    bool hasSave = false;
    QString problem; // non-empty: bad arguments
};

bool wantsGifAnimateCommand(int argc, char *argv[]);
// The value of --loop as a number of showings (0 forever), or nothing when
// it is not "forever", "once" or 1 to 65536.
std::optional<int> parseGifPlays(const QString &value);
// Reads the animator's arguments; `others` are options of the program that
// take a value (--home, --show ...) and are passed over, `flags` those that
// do not.
GifAnimateArgs parseGifAnimateArgs(const QStringList &args, const QStringList &others = {},
                                   const QStringList &flags = {});
int runGifAnimateCommand(const QStringList &args);
int runGifAnimateCommand(const QStringList &args, QTextStream &err);

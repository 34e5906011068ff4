// Reads arbitrary bytes as an Animator ".fam" file: nothing may crash, hang
// or allocate past the lines present; the lists stay paired; a file that
// reads back complete writes out and reads again to the same values.
//
//   build-fuzz/fuzz/fuzz_fam fuzz/applets/corpus -max_total_time=600
#include "applets/AnimationFile.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    AnimationFile f;
    const AnimationFile::ReadResult r = AnimationFile::read(bytes, &f);
    if (f.frames.size() != f.sounds.size())
        std::abort();
    if (f.frames.size() > bytes.count('\n') + bytes.count('\r') + 1)
        std::abort();
    if (r.complete != r.problem.isEmpty())
        std::abort();
    QByteArray out;
    if (r.complete && f.write(&out, nullptr)) {
        AnimationFile g;
        const AnimationFile::ReadResult r2 = AnimationFile::read(out, &g);
        if (!r2.complete || g.frames != f.frames || g.sounds != f.sounds || g.backImage != f.backImage)
            std::abort();
    }
    return 0;
}

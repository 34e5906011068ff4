#include "project/SitePublisher.h"

#include "core/PathHelpers.h"
#include "project/FileCopy.h"
#include "project/ReferenceScan.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace AppletMarks {

QStringList classFiles(unsigned mark)
{
    static const QStringList animator = {QStringLiteral("animator.class"), QStringLiteral("imagenotfoundexception.class"),
                                         QStringLiteral("parseexception.class")};
    switch (mark) {
    case AnimFolder:
    case AnimatorClass: return animator;
    case Scroll1Folder:
    case Scroll1Class: return {QStringLiteral("scroll_1.class")};
    case TextRippleFolder:
    case TextRippleClass: return {QStringLiteral("textripple.class")};
    case SpriteSwarmFolder:
    case SpriteSwarmClass: return {QStringLiteral("spriteswarm.class")};
    case BlinkBarsFolder:
    case BlinkBarsClass: return {QStringLiteral("blinkbars.class")};
    case BlinkBullFolder:
    case BlinkBullClass: return {QStringLiteral("blinkbull.class")};
    case BlinkLineFolder:
    case BlinkLineClass: return {QStringLiteral("blinkline.class")};
    default: return {};
    }
}

} // namespace AppletMarks

namespace {

struct Ending {
    const char *text;
    unsigned mark;
};
const Ending kFolderEndings[] = {
    {"ANIM", AppletMarks::AnimFolder},           {"SCROLL_1", AppletMarks::Scroll1Folder},
    {"TEXTRIPPLE", AppletMarks::TextRippleFolder}, {"SPRITESWARM", AppletMarks::SpriteSwarmFolder},
    {"BLINKBARS", AppletMarks::BlinkBarsFolder}, {"BLINKBULL", AppletMarks::BlinkBullFolder},
    {"BLINKLINE", AppletMarks::BlinkLineFolder},
};
const Ending kClassEndings[] = {
    {"ANIMATOR.CLASS", AppletMarks::AnimatorClass},       {"SCROLL_1.CLASS", AppletMarks::Scroll1Class},
    {"TEXTRIPPLE.CLASS", AppletMarks::TextRippleClass},   {"SPRITESWARM.CLASS", AppletMarks::SpriteSwarmClass},
    {"BLINKBARS.CLASS", AppletMarks::BlinkBarsClass},     {"BLINKBULL.CLASS", AppletMarks::BlinkBullClass},
    {"BLINKLINE.CLASS", AppletMarks::BlinkLineClass},
};

// An "other file" whose copy failure goes unreported: class files and
// applet folders come from the applet class store instead.
bool suppliedByStore(const QString &text)
{
    QString up = text.toUpper();
    while (up.endsWith(QLatin1Char('/')) || up.endsWith(QLatin1Char('\\')))
        up.chop(1);
    if (up.endsWith(QLatin1String(".CLASS")))
        return true;
    for (const Ending &e : kFolderEndings)
        if (up.endsWith(QLatin1String(e.text)))
            return true;
    return false;
}

// What identifies a file: device and inode where there are such, else the
// canonical path. Empty when the path names no regular file.
QString fileIdentity(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return QString::number(quint64(st.st_dev)) + QLatin1Char(':') + QString::number(quint64(st.st_ino));
#else
    const QFileInfo fi(path);
    return fi.isFile() ? fi.canonicalFilePath() : QString();
#endif
}

bool badName(const QString &name)
{
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..");
}

} // namespace

RewriteResult rewriteReferences(const SourceText &src, const QString &baseDir, const RewriteMap &map)
{
    RewriteResult r;
    struct Splice {
        qsizetype start;
        qsizetype length;
        QByteArray bytes;
    };
    QList<Splice> splices;
    QSet<QString> leftOut;
    const QByteArray &bytes = src.bytes;

    ReferenceScan::scan(bytes.constData(), bytes.size(), [&](const ReferenceScan::Value &v) {
        if (v.length == 0)
            return;
        const QString value = src.decode(v.start, v.length);
        const ReferenceParts parts = SiteReference::split(value);
        if (parts.file.isEmpty() || SiteReference::isWebAddress(parts.file))
            return;
        QString replacement;
        bool classMark = false;
        if (v.attribute == ReferenceScan::Attribute::Codebase) {
            QString folder = parts.file.toUpper();
            while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
                folder.chop(1);
            for (const Ending &e : kFolderEndings) {
                if (folder.endsWith(QLatin1String(e.text))) {
                    r.marks |= e.mark;
                    replacement = QStringLiteral("classes");
                    break;
                }
            }
        } else if (v.attribute == ReferenceScan::Attribute::Code) {
            const QString up = parts.file.toUpper();
            for (const Ending &e : kClassEndings) {
                if (up.endsWith(QLatin1String(e.text))) {
                    r.marks |= e.mark;
                    classMark = true;
                }
            }
        }
        if (replacement.isEmpty()) {
            const QString path = SiteReference::resolve(parts.file, baseDir);
            QString name = map.byPath.value(path);
            if (name.isEmpty()) {
                const int kind = SiteLists::kindOf(parts.file);
                name = map.byName[kind].value(SiteReference::bareName(parts.file).toUpper());
                if (!name.isEmpty() && QFileInfo(path).isFile())
                    leftOut.insert(path);
            }
            // The applet's class files are copied beside the documents.
            if (name.isEmpty() && classMark)
                name = SiteReference::bareName(parts.file);
            if (name.isEmpty())
                return;
            replacement = name + parts.suffix;
        }
        if (replacement == value)
            return;
        bool ok = true;
        QByteArray enc = src.encode(replacement, &ok);
        if (ok)
            splices.append({v.start, v.length, std::move(enc)});
    });

    r.leftOut = QStringList(leftOut.begin(), leftOut.end());
    r.leftOut.sort();
    if (splices.isEmpty())
        return r;
    r.changed = true;
    qsizetype grow = 0;
    for (const Splice &s : splices)
        grow += s.bytes.size() - s.length;
    r.text.reserve(bytes.size() + grow);
    qsizetype at = 0;
    for (const Splice &s : splices) {
        r.text.append(bytes.constData() + at, s.start - at);
        r.text.append(s.bytes);
        at = s.start + s.length;
    }
    r.text.append(bytes.constData() + at, bytes.size() - at);
    return r;
}

QString SitePublisher::siteFolder(const QString &place, const QString &name)
{
    QString p = place;
    if (!p.endsWith(QLatin1Char('/')) && !p.endsWith(QDir::separator()))
        p += QLatin1Char('/');
    return QDir::cleanPath(p + name);
}

SitePublisher::Result SitePublisher::publish(const SiteLists &lists, const QString &place, const QString &name,
                                            const QString &appDir)
{
    Result r;
    auto fail = [&](const QString &text) {
        ++r.failures;
        if (onMessage)
            onMessage(text, true);
    };
    auto warn = [&](const QString &text) {
        ++r.warnings;
        if (onMessage)
            onMessage(text, false);
    };

    if (!PathHelpers::dirExists(place)) {
        fail(QStringLiteral("You need a valid path to store the project in."));
        r.stopped = true;
        return r;
    }
    const QString site = siteFolder(place, name);
    r.siteFolder = site;
    const bool nameOk = !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
                        name != QLatin1String("..");
    if (!nameOk || (QFileInfo::exists(site) && !QFileInfo(site).isDir())) {
        fail(QStringLiteral("Can't create the site folder ") + site + QStringLiteral("."));
        r.stopped = true;
        return r;
    }

    // The plan: every entry's source and target, decided before anything
    // is written.
    struct Job {
        SiteLists::Kind kind;
        QString text;
        QString source;
        QString name;
        QString target;
        bool bad = false;    // no usable file name
        bool exists = false; // the source is a file
        bool skip = false;   // another file takes the same name, or the same file again
        QString identity;    // of the source file
    };
    QList<Job> jobs;
    QHash<QString, QString> identities; // a file listed again is looked at once
    for (int k = 0; k < SiteLists::KindCount; ++k) {
        for (const SiteEntry &e : lists.list(SiteLists::Kind(k))) {
            if (e.text.isEmpty() || SiteReference::isWebAddress(e.text))
                continue;
            Job j;
            j.kind = SiteLists::Kind(k);
            j.text = e.text;
            j.source = e.path.isEmpty() ? SiteReference::resolve(e.text, QDir::currentPath()) : e.path;
            j.name = SiteReference::bareName(e.text);
            j.bad = badName(j.name);
            j.target = site + QLatin1Char('/') + j.name;
            if (!j.bad) {
                auto it = identities.constFind(j.source);
                if (it == identities.cend())
                    it = identities.insert(j.source, fileIdentity(j.source));
                j.identity = it.value();
            }
            j.exists = !j.identity.isEmpty();
            jobs << j;
        }
    }

    // One file per name: the last existing file listed under a name wins.
    QHash<QString, qsizetype> winner;
    for (qsizetype i = 0; i < jobs.size(); ++i)
        if (jobs[i].exists)
            winner[jobs[i].name] = i;
    RewriteMap map;
    QSet<QString> warned;
    QStringList leftOut; // "name: path" of the files that lose their name to another
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        Job &j = jobs[i];
        if (!j.exists)
            continue;
        const Job &w = jobs[winner.value(j.name)];
        if (winner.value(j.name) != i) {
            j.skip = true;
            if (w.source != j.source && !warned.contains(j.source)) {
                warned.insert(j.source);
                leftOut << j.name + QStringLiteral(": ") + j.source;
            }
        }
        map.byPath.insert(j.source, j.name);
        map.byName[j.kind].insert(j.name.toUpper(), j.name);
    }
    // A name that several files share points to the file published under it.
    for (auto it = winner.cbegin(); it != winner.cend(); ++it)
        map.byName[jobs[it.value()].kind].insert(it.key().toUpper(), it.key());

    // The sources are never written: refuse when a target is a source.
    if (QFileInfo(site).isDir()) {
        QSet<QString> sources;
        for (const Job &j : jobs)
            if (j.exists)
                sources.insert(j.identity);
        for (const Job &j : jobs) {
            if (!j.exists || j.skip)
                continue;
            const QString t = fileIdentity(j.target);
            if (!t.isEmpty() && sources.contains(t)) {
                fail(QStringLiteral("The site folder ") + site + QStringLiteral(" already holds ") + j.source +
                     QStringLiteral(", which the site would copy over itself. Choose another place or name for the "
                                    "site; nothing was copied."));
                r.stopped = true;
                return r;
            }
        }
    } else if (!QDir().mkdir(site)) {
        fail(QStringLiteral("Can't create the site folder ") + site + QStringLiteral("."));
        r.stopped = true;
        return r;
    }

    qint64 total = 0;
    for (const Job &j : jobs)
        total += j.skip ? 0 : 1;
    qint64 done = 0;
    QElapsedTimer busyClock;
    busyClock.start();
    auto busy = [&](qint64) {
        if (onBusy && busyClock.elapsed() > 40) {
            busyClock.restart();
            onBusy();
        }
    };
    QSet<QString> copied; // source + target pairs already written

    for (Job &j : jobs) {
        if (j.skip)
            continue;
        if (onProgress)
            onProgress(done, total, j.text);
        ++done;
        const QString pair = j.source + QLatin1Char('\n') + j.target;
        const bool again = copied.contains(pair);
        if (j.kind == SiteLists::Documents) {
            const QString cantOpen = QStringLiteral("Can't open file ") + j.target + QStringLiteral(" which you reference.");
            if (!j.exists) {
                fail(cantOpen);
                continue;
            }
            if (again)
                continue;
            SourceText src;
            if (!readSource(j.source, &src)) {
                fail(cantOpen);
                continue;
            }
            const RewriteResult rw = rewriteReferences(src, QFileInfo(j.source).absolutePath(), map);
            r.marks |= rw.marks;
            for (const QString &p : rw.leftOut) {
                if (!warned.contains(p)) {
                    warned.insert(p);
                    leftOut << SiteReference::bareName(p) + QStringLiteral(": ") + p;
                }
            }
            QString error;
            if (rw.changed) {
                if (!FileCopy::write(j.target, rw.text, src.mode, &error))
                    fail(error);
            } else if (!FileCopy::copy(j.source, j.target, &error, busy)) {
                fail(cantOpen);
            }
        } else {
            if (again)
                continue;
            QString error;
            if (j.exists && FileCopy::copy(j.source, j.target, &error, busy))
                ;
            else if (j.kind == SiteLists::Images)
                fail(QStringLiteral("Cannot find picture, ") + j.text + QStringLiteral(", which you reference."));
            else if (!suppliedByStore(j.text))
                fail(QStringLiteral("Cannot find the file, ") + j.text + QStringLiteral(", which you reference."));
        }
        copied.insert(pair);
        busy(0);
    }
    if (onProgress)
        onProgress(done, total, QString());

    // One message for every file left out, not one box each.
    if (!leftOut.isEmpty()) {
        constexpr int shown = 20;
        QString text = QStringLiteral("Only one file can be published under each name. These files are left out, and "
                                      "references to them point to the file published under the same name:");
        for (qsizetype i = 0; i < leftOut.size() && i < shown; ++i)
            text += QStringLiteral("\n") + leftOut[i];
        if (leftOut.size() > shown)
            text += QStringLiteral("\n... and %1 more.").arg(leftOut.size() - shown);
        warn(text);
    }

    // The applets' class files, from the class store.
    QDir().mkdir(site + QStringLiteral("/classes"));
    if (r.marks) {
        const QDir store(appDir + QStringLiteral("/java"));
        QHash<QString, QString> stored; // lower-case name -> name in the store
        for (const QString &f : store.entryList(QDir::Files))
            stored.insert(f.toLower(), f);
        for (unsigned bit = 1; bit <= AppletMarks::BlinkLineClass; bit <<= 1) {
            if (!(r.marks & bit))
                continue;
            const QString into = bit <= AppletMarks::BlinkLineFolder ? site + QStringLiteral("/classes/") : site + QLatin1Char('/');
            for (const QString &f : AppletMarks::classFiles(bit)) {
                const QString actual = stored.value(f);
                if (!actual.isEmpty())
                    FileCopy::copy(store.filePath(actual), into + actual);
            }
        }
    }
    return r;
}

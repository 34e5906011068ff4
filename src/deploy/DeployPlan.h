#pragma once

#include "deploy/DeployManifest.h"

#include <QStringList>
#include <vector>

// What a deploy will do, worked out from the local site and the manifest the
// last deploy left on the server (the dry run shows it before anything
// moves). Files no manifest names are never in it: a deploy neither replaces
// by removal nor removes what it did not put there.
struct DeployPlan {
    enum class Kind { Upload, Replace, Remove };
    struct Step {
        Kind kind;
        QString path;
        ManifestEntry entry; // the new content (Upload, Replace) or the server's (Remove)
    };
    std::vector<Step> steps;  // uploads and replacements in path order, then removals
    std::vector<QString> kept; // deleted locally but left on the server (no "remove")
    int unchanged = 0;

    // `removeDeleted`: files the last deploy sent that the site no longer has
    // are removed; otherwise they stay (and stay in the manifest).
    static DeployPlan make(const DeployManifest &local, const DeployManifest &server, bool removeDeleted);

    // The manifest the server holds once this plan is carried out.
    static DeployManifest after(const DeployManifest &local, const DeployManifest &server, bool removeDeleted);

    int count(Kind k) const;
    qint64 bytes(Kind k) const;
    qint64 bytesToSend() const { return bytes(Kind::Upload) + bytes(Kind::Replace); }
    bool isEmpty() const { return steps.empty(); }

    // The dry-run list: one line per step, then the totals.
    QStringList lines() const;
    QString summary() const;
    static QString kindWord(Kind k);
};

// "1 file", "2 files"; sizes as bytes with the unit a person reads.
QString deployCount(int n, const char *one, const char *many);
QString deploySize(qint64 bytes);

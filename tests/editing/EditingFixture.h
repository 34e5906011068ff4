/*
 * Gives each editing test a main window built on a fresh test environment, with the editing
 * commands installed and a first load done, plus short helpers to reach the active document, its
 * buffer, its dirty flag, the scripted prompts and named children.
 */
#pragma once

#include "TestEnv.h"
#include "app/MainWindow.h"
#include "editing/EditingInstall.h"
#include "editor/EditorDocument.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

// A main window with the editing commands installed and one document.
class EditingWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win = std::make_unique<MainWindow>(*env.ctx);
        // The editing commands are installed before the first load, so they are in place for the
        // document it opens.
        installEditing(*win);
        win->firstLoad();
    }
    void TearDown() override
    {
        // Every document's dirty flag is cleared before the window is destroyed, so tests that
        // leave edits behind end the same way as those that don't.
        for (EditorDocument *d : win->documents())
            env.ctx->slotTable[d->slot()].dirty = false;
        win.reset();
    }
    EditingController *controller() { return win->findChild<EditingController *>(); }
    EditorDocument *doc() { return win->activeDocument(); }
    ScintillaBuffer &buf() { return doc()->buffer(); }
    // Replaces the document's text as a load does (not an edit).
    void load(const QString &text) { doc()->loadText(text.toUtf8(), TextFormat{}); }
    bool dirty() { return env.ctx->slotTable[doc()->slot()].dirty; }
    ScriptedPrompts &prompts() { return *env.prompts; }
    template <typename T>
    T *child(const QString &name)
    {
        return win->findChild<T *>(name);
    }

    // env is declared before win, so it is destroyed after it; the window holds a reference to
    // env's context.
    TestEnv env;
    std::unique_ptr<MainWindow> win;
};

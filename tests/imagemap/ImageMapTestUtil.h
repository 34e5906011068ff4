#pragma once
// A shown Image Map Creator on a generated picture in a folder whose name
// holds a space, with a document to write into and scripted prompts.
#include "TestEnv.h"
#include "editor/EditorBuffer.h"
#include "imagemap/ImageMapWindow.h"
#include "imaging/ImageView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

template <typename T>
T *childOf(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        ADD_FAILURE() << "no control " << name;
    return c;
}

struct MapFixture {
    TestEnv env;
    MemoryBuffer doc;
    bool haveDoc = true;
    QString folder;
    std::unique_ptr<ImageMapWindow> w;

    MapFixture()
    {
        folder = env.workPath(QStringLiteral("my pictures"));
        QDir().mkpath(folder);
        w = std::make_unique<ImageMapWindow>(*env.ctx, [this]() -> EditorBuffer * { return haveDoc ? &doc : nullptr; });
        w->show();
    }

    template <typename T>
    T *c(const char *name) { return childOf<T>(w.get(), name); }
    ImageView *view() { return w->view(); }

    // A picture with a pattern, saved as PNG in the folder.
    QString makePicture(const QString &name, QSize size)
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        for (int x = 0; x < size.width(); x += 16)
            p.fillRect(x, 0, 8, size.height(), QColor(200, 220, 255));
        p.end();
        const QString path = folder + QLatin1Char('/') + name;
        img.save(path);
        return path;
    }

    // Chooses the picture with "imgOpenone".
    void choose(const QString &path)
    {
        env.prompts->files.push_back(path);
        c<QAbstractButton>("imgOpenone")->click();
        settle();
    }
    void open(QSize size = {200, 150}) { choose(makePicture(QStringLiteral("map picture.png"), size)); }

    void settle()
    {
        w->layout()->activate();
        QApplication::processEvents();
    }
    void scrollTo(int x, int y)
    {
        auto *area = c<QScrollArea>("imc_image_area");
        area->horizontalScrollBar()->setValue(x);
        area->verticalScrollBar()->setValue(y);
        QApplication::processEvents();
    }

    // The widget point over an image pixel.
    QPoint at(QPoint pixel) { return view()->widgetPoint(pixel); }

    // Press, two moves and release, at widget points.
    void dragWidget(QPoint from, QPoint to)
    {
        QTest::mousePress(view(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view(), (from + to) / 2);
        QTest::mouseMove(view(), to);
        QTest::mouseRelease(view(), Qt::LeftButton, {}, to);
    }
    void drag(QPoint from, QPoint to) { dragWidget(at(from), at(to)); }
    void hover(QPoint pixel) { QTest::mouseMove(view(), at(pixel)); }
    void click(QPoint pixel)
    {
        QTest::mousePress(view(), Qt::LeftButton, {}, at(pixel));
        QTest::mouseRelease(view(), Qt::LeftButton, {}, at(pixel));
    }
    // "Draw Button", then a drag over image pixels.
    void draw(QPoint from, QPoint to)
    {
        c<QAbstractButton>("create_rect")->click();
        drag(from, to);
    }

    QString coords()
    {
        QStringList out;
        for (const char *n : {"imc_left", "imc_top", "imc_width", "imc_height"})
            out << c<QLineEdit>(n)->text();
        return out.join(QLatin1Char(','));
    }
    QString ok()
    {
        c<QAbstractButton>("Command3")->click();
        return doc.text();
    }
};

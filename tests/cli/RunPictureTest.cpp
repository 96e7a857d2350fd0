// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RunProgram.h"

#include "RasterSurface.h"
#include "Renderer.h"
#include "Slide.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

// The pictures of a run are the window's renderer painting into the window's kind of back
// buffer: the same pixels for the same slide, size, angles, zoom, style and colours.
class RunPictureTest : public QObject
{
    Q_OBJECT

private slots:
    void EqualsTheRenderersPicture_data();
    void EqualsTheRenderersPicture();
};

void RunPictureTest::EqualsTheRenderersPicture_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("angleX");
    QTest::addColumn<int>("angleY");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("style");
    QTest::addColumn<uint>("farColor");
    QTest::addColumn<uint>("nearColor");
    // The window's start: 1000 x 1000 at 140, 45, zoom 14, circles, blue to red.
    QTest::newRow("defaults") << QStringList{} << 1000 << 1000 << 140 << 45 << 14.0 << 0
                              << 13438215u << 5460991u;
    QTest::newRow("circles without outline, wide")
        << QStringList{"--image", "640x360", "--angle", "30,300", "--zoom", "6", "--style", "1"}
        << 640 << 360 << 30 << 300 << 6.0 << 1 << 13438215u << 5460991u;
    QTest::newRow("squares, tall, own colours")
        << QStringList{"--image", "300x500", "--angle", "0,0",      "--zoom",
                       "3",       "--style", "2",       "--colors", "0x0000FF,0x00FF00"}
        << 300 << 500 << 0 << 0 << 3.0 << 2 << 0x0000FFu << 0x00FF00u;
    QTest::newRow("squares without outline, angles wrapped")
        << QStringList{"--image", "500x500", "--angle", "-90,450",  "--zoom",
                       "20",      "--style", "3",       "--colors", "0,16777215"}
        << 500 << 500 << 270 << 90 << 20.0 << 3 << 0u << 16777215u;
}

void RunPictureTest::EqualsTheRenderersPicture()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, angleX);
    QFETCH(int, angleY);
    QFETCH(double, zoom);
    QFETCH(int, style);
    QFETCH(uint, farColor);
    QFETCH(uint, nearColor);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pictures = dir.filePath(QStringLiteral("pictures"));
    const unsigned seed = 21;
    const CRunOutput run =
        RunOstrelRun(arguments + QStringList{"--seed", QString::number(seed), "--generations", "4",
                                             "--png", pictures, "--every", "2", "--quiet"});
    QVERIFY2(run.code == 0, run.err.constData());
    // Every second generation from the start, and nothing else.
    QCOMPARE(QDir(pictures).entryList(QDir::Files),
             QStringList({"gen-000000.png", "gen-000002.png", "gen-000004.png"}));

    CSlide slide(100, 100, 100);
    slide.Seed(seed);
    slide.Preset3D(100);
    slide.EraseAll();
    slide.RandomCluster(true);
    CRenderer renderer;
    renderer.BuildGradient(farColor, nearColor);
    const CRenderParams params{angleX, angleY, zoom, width, height, style};
    for (int generation = 0; generation <= 4; generation += 2)
    {
        if (generation > 0)
        {
            slide.Step();
            slide.Step();
        }
        CRasterSurface expected(width, height);
        renderer.RenderSlide(slide, params, expected);
        const QString path =
            QStringLiteral("%1/gen-%2.png").arg(pictures).arg(generation, 6, 10, QLatin1Char('0'));
        QImage picture;
        QVERIFY(picture.load(path));
        picture = picture.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.size(), QSize(width, height));
        int painted = 0;
        for (int y = 0; y < height; ++y)
        {
            const auto* line = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
            const std::uint32_t* want = expected.Pixels() + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x)
            {
                if (line[x] != want[x])
                    QFAIL(qPrintable(QStringLiteral("generation %1 differs at (%2, %3)")
                                         .arg(generation)
                                         .arg(x)
                                         .arg(y)));
                painted += (line[x] & 0xffffff) != 0;
            }
        }
        // A black picture would prove nothing.
        QVERIFY2(
            painted > 100,
            qPrintable(
                QStringLiteral("generation %1: %2 pixels painted").arg(generation).arg(painted)));
    }
}

QTEST_GUILESS_MAIN(RunPictureTest)
#include "RunPictureTest.moc"

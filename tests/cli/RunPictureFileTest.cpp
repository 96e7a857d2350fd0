// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Picture.h"
#include "RasterSurface.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

// The picture files decode, through Qt's PNG reader, to the surface's colours pixel for pixel,
// whatever mix of black, repeats and lone pixels they hold.
namespace
{
using CPaint = std::function<void(CRasterSurface&)>;

void Noise(CRasterSurface& surface, int x0, int y0, int x1, int y1)
{
    std::mt19937 random(7);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            surface.Pixels()[static_cast<std::size_t>(y) * surface.Width() + x] =
                static_cast<std::uint32_t>(random());
}

struct CCase
{
    const char* name;
    int width, height;
    CPaint paint;
};

const CCase CASES[] = {
    {"one black pixel", 1, 1, [](CRasterSurface&) {}},
    {"one coloured pixel", 1, 1, [](CRasterSurface& s) { s.FillSolidRect(0, 0, 1, 1, 0x123456); }},
    // Runs far longer than one match, in a colour whose bytes differ and in grey.
    {"all one colour", 700, 3, [](CRasterSurface& s) { s.FillSolidRect(0, 0, 700, 3, 0x00a0ff); }},
    {"all one grey", 301, 5, [](CRasterSurface& s) { s.FillSolidRect(0, 0, 301, 5, 0x808080); }},
    // The widest picture: a scan line is most of deflate's window.
    {"widest, black", 8192, 2, [](CRasterSurface&) {}},
    {"widest, stripes", 8192, 3,
     [](CRasterSurface& s)
     {
         for (int x = 0; x < 8192; x += 7)
             s.FillSolidRect(x, 0, 3, 3, 0x010000u * (x & 0xff) + 0x40);
     }},
    // Random pixels, any alpha: nothing repeats, every byte value turns up.
    {"noise, odd sizes", 257, 129, [](CRasterSurface& s) { Noise(s, 0, 0, 257, 129); }},
    {"noise in black margins", 90, 61, [](CRasterSurface& s) { Noise(s, 30, 20, 61, 41); }},
    // Columns repeat the row above; some colours end in a zero byte before black and after.
    {"columns and zero bytes", 333, 50,
     [](CRasterSurface& s)
     {
         for (int x = 0; x < 333; x += 5)
             s.FillSolidRect(x, 0, 2 + x % 3, 50 - x % 40, x % 2 ? 0xff0000u : 0x0000ffu + x);
         s.FillSolidRect(100, 10, 1, 30, 0x000001);
     }},
    // A row's first pixel is no repeat of the row before's last.
    {"rows starting in the colour the last ended in", 4, 3,
     [](CRasterSurface& s)
     {
         s.FillSolidRect(0, 0, 4, 3, 0x102030);
         s.FillSolidRect(3, 0, 1, 1, 0x405060);
         s.FillSolidRect(0, 1, 1, 1, 0x405060);
     }},
    // Bytes 1 to 16 as often as the Fibonacci numbers from 2 to 2584, each pixel unlike the one
    // before: few repeats, and byte frequencies as skewed as deflate's codes can be.
    {"skewed bytes", 2254, 1,
     [](CRasterSurface& s)
     {
         std::vector<std::uint32_t> bytes;
         for (std::uint32_t k = 1, a = 2, b = 3; k <= 16; ++k, b = a + b, a = b - a)
             bytes.insert(bytes.end(), a, k);
         std::shuffle(bytes.begin(), bytes.end(), std::mt19937(3));
         std::vector<std::uint32_t> left;
         for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
             left.push_back(0xff000000u | bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
         for (int x = 0; x < s.Width(); ++x)
         {
             auto next =
                 std::find_if(left.begin(), left.end(),
                              [&](std::uint32_t p) { return x == 0 || p != s.Pixels()[x - 1]; });
             s.Pixels()[x] = *next;
             left.erase(next);
         }
     }},
    // A picture of many megapixels, packed and compressed a stretch of rows at a time: runs
    // and columns cross the stretches' edges.
    {"large, in many stretches", 4096, 2100,
     [](CRasterSurface& s)
     {
         Noise(s, 4000, 0, 4096, 2100);
         for (int y = 0; y < 2100; y += 200)
             s.FillSolidRect(0, y, 3000, 50, 0x3c00c8u + y);
         s.FillSolidRect(3500, 0, 40, 2100, 0xc8c800);
     }},
};
} // namespace

class RunPictureFileTest : public QObject
{
    Q_OBJECT

private slots:
    void DecodesToTheSurface_data();
    void DecodesToTheSurface();
    void ReportsWhatFails();
};

void RunPictureFileTest::DecodesToTheSurface_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < static_cast<int>(std::size(CASES)); ++i)
        QTest::newRow(CASES[i].name) << i;
}

void RunPictureFileTest::DecodesToTheSurface()
{
    QFETCH(int, index);
    const CCase& c = CASES[index];
    CRasterSurface surface(c.width, c.height);
    c.paint(surface);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    std::string error;
    QVERIFY2(WritePicture(surface, path.toStdString(), error), error.c_str());

    QImage picture;
    QVERIFY(picture.load(path, "PNG"));
    QCOMPARE(picture.size(), QSize(c.width, c.height));
    picture = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < c.height; ++y)
    {
        const auto* line = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
        const std::uint32_t* want = surface.Pixels() + static_cast<std::size_t>(y) * c.width;
        for (int x = 0; x < c.width; ++x)
            if ((line[x] ^ want[x]) & 0xffffff)
                QFAIL(qPrintable(QStringLiteral("(%1, %2) is %3, not %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(line[x] & 0xffffff, 6, 16, QLatin1Char('0'))
                                     .arg(want[x] & 0xffffff, 6, 16, QLatin1Char('0'))));
    }
}

void RunPictureFileTest::ReportsWhatFails()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::string error;
    QVERIFY(!WritePicture(CRasterSurface(0, 5), dir.filePath("empty.png").toStdString(), error));
    QVERIFY(!error.empty());
    error.clear();
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/picture.png"));
    QVERIFY(!WritePicture(CRasterSurface(4, 4), missing.toStdString(), error));
    QVERIFY(!error.empty());
    QVERIFY(!QFile::exists(missing));
}

QTEST_GUILESS_MAIN(RunPictureFileTest)
#include "RunPictureFileTest.moc"

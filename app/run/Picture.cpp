#include "Picture.h"

#include "RasterSurface.h"

#include <QImage>
#include <QImageWriter>
#include <QString>

#include <cstdio>
#include <filesystem>

bool WritePicture(const CRasterSurface& surface, const std::string& path, std::string& error)
{
    // The surface already holds 0xffRRGGBB, so the image wraps its pixels without a copy.
    const QImage image(reinterpret_cast<const uchar*>(surface.Pixels()), surface.Width(),
                       surface.Height(), 4 * surface.Width(), QImage::Format_RGB32);
    QImageWriter writer(QString::fromStdString(path), "png");
    if (writer.write(image))
        return true;
    error = writer.errorString().toStdString();
    return false;
}

std::string PictureName(const std::string& dir, long long generation)
{
    char name[32];
    std::snprintf(name, sizeof name, "gen-%06lld.png", generation);
    return (std::filesystem::path(dir) / name).string();
}

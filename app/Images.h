#pragma once

#include <QIcon>
#include <QImage>

// The toolbar's button images, in button order: Start, Step, Stop, Config, Erase, Fill,
// Random, 2D, 3D, Zoom out, Zoom in, About.
constexpr int TOOLBAR_IMAGE_COUNT = 12;
constexpr int TOOLBAR_IMAGE_WIDTH = 16;
constexpr int TOOLBAR_IMAGE_HEIGHT = 15;

QImage ToolbarImage(int index);

// The program's icon, a diagonal cloud of magenta cells on black, at 32 x 32 or 16 x 16.
QImage IconImage(int size);
QIcon AppIcon();

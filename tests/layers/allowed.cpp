// The renderer may see the engine and the shared draw styles.
#include "DrawStyle.h"
#include "Renderer.h"
#include "Slide.h"

#include "PatternFile.h"

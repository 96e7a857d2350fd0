#include "RuleNotation.h"

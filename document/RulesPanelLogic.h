#pragma once

#include "Slide.h"

#include <QWidget>

// Between the Life Rules panel's boxes and a slide's rule set. Neighbour box n = 9g + 3r + c
// (frame g, row r, column c) stands for the offset (c - 1, r - 1, g - 1); the birth and death
// boxes stand for the counts 1 to 12. A box the panel lacks is skipped both ways.

// The mask entry of neighbour box n, 0..26.
int MaskEntryOfNeighborBox(int n);

// Sets every box from the rule set.
void PushRules(const CSlide& slide, QWidget* panel);

// Reads every box into the rule set: ticked gives 1, clear 0. The counts 0 and 13 to 25
// have no box and keep their entries.
void PullRules(const QWidget* panel, CSlide& slide);

// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Ostrel's own command, resource and control ids, shared by the document, the view and the
// application. The commands are numbered from 32771 up; the standard ones live with the
// framework (StandardIds.h).

// Resources
constexpr int IDR_MAINFRAME = 128;
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_LIFE_RULES = 102;
constexpr int IDD_CONFIG = 130;

// The system's own commands
constexpr int ID_SIM_START = 32771;
constexpr int ID_SIM_STOP = 32772;
constexpr int ID_SLIDE_RANDOM = 32773;
constexpr int ID_SLIDE_FILL = 32774;
constexpr int ID_SLIDE_2D = 32778;
constexpr int ID_SLIDE_3D = 32779;
constexpr int ID_VIEW_ZOOM_IN = 32780;
constexpr int ID_VIEW_ZOOM_OUT = 32781;
constexpr int ID_SIM_STEP = 32782;
constexpr int ID_CONFIG = 32783;
constexpr int ID_SLIDE_ERASE = 32786;
constexpr int ID_VIEW_AUTO_SPIN = 32787;
constexpr int ID_VIEW_AUTO_SPAWN = 32788;
constexpr int ID_FILE_SAVE_PICTURE = 32789;
constexpr int ID_VIEW_LIFE_RULES = 103;
constexpr int ID_VIEW_POPULATION = 104;

// Configuration dialog controls
constexpr int IDC_X = 1053;
constexpr int IDC_Y = 1054;
constexpr int IDC_Z = 1055;
constexpr int IDC_SPEED = 1056;
constexpr int IDC_CIRCLES = 1057;
constexpr int IDC_CIRCLES_NO_OUTLINE = 1058;
constexpr int IDC_SQUARES = 1059;
constexpr int IDC_SQUARES_NO_OUTLINE = 1060;
constexpr int IDC_COLOR1 = 1061;
constexpr int IDC_COLOR2 = 1062;
constexpr int IDC_PICK_COLOR1 = 1063;
constexpr int IDC_PICK_COLOR2 = 1064;
constexpr int IDC_LIMIT1 = 1065;
constexpr int IDC_LIMIT2 = 1066;

// Life Rules panel controls
constexpr int IDC_NEIGHBOR0 = 1000; // 1000..1026, box n = 9 * group + 3 * row + column
constexpr int IDC_NEIGHBOR13 = 1013;
constexpr int IDC_COMMIT = 1051;
constexpr int IDC_RULE_TEXT = 1067;   // the rule in its notation
constexpr int IDC_KNOWN_RULES = 1068; // the drop-down of named rules
constexpr int IDC_BIRTH0 = 1100;      // box for count n: IDC_BIRTH0 + n, n up to 27
constexpr int IDC_DEATH0 = 1200;      // box for count n: IDC_DEATH0 + n, n up to 27
constexpr int IDC_BIRTH1 = IDC_BIRTH0 + 1;
constexpr int IDC_DEATH1 = IDC_DEATH0 + 1;

// Update hints the document sends its views: the slide's cells were replaced or reseeded
// (Random, Fill, Erase, 2D, 3D, a file opened), so what follows the run starts over.
constexpr long HINT_SLIDE_RESEEDED = 1;

#pragma once

// Command, control and resource identifiers of Ostrel. The numbers follow the classic
// desktop conventions: the system's own commands from 32771 up, standard commands with
// their usual ids, so that routing tables and status-bar prompts key on one number.

// Resources
constexpr int IDR_MAINFRAME = 128;
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_LIFE_RULES = 102;
constexpr int IDD_CONFIG = 130;

// Dialog results and buttons
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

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
constexpr int ID_VIEW_LIFE_RULES = 103;

// Standard commands
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;

// Control bars carry the id of the command that toggles them.
constexpr int AFX_IDW_TOOLBAR = ID_VIEW_TOOLBAR;
constexpr int AFX_IDW_STATUS_BAR = ID_VIEW_STATUS_BAR;

// Status-bar panes
constexpr int ID_SEPARATOR = 0;
constexpr int ID_INDICATOR_CAPS = 59137;
constexpr int ID_INDICATOR_NUM = 59138;
constexpr int ID_INDICATOR_SCRL = 59139;

// Strings
constexpr int AFX_IDS_APP_TITLE = 57344;
constexpr int AFX_IDS_IDLEMESSAGE = 57345;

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
constexpr int IDC_BIRTH1 = 1027; // 1027..1038, counts 1..12
constexpr int IDC_DEATH1 = 1039; // 1039..1050, counts 1..12
constexpr int IDC_COMMIT = 1051;

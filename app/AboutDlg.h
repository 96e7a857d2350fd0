#pragma once

#include "Dialog.h"

// The About box: the program's name, version and a few words about it.
class CAboutDlg : public CDialog
{
public:
    CAboutDlg();
};

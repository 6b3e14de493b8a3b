// Where the window system finds the program's resources, by type and
// identifier.
#include "resources.h"
#include "resources/ids.h"

extern "C" const RESOURCE ModuleResources[] = {
    {RT_MENU,       ID_RESOURCE, &menuMain},
    {RT_ACCELTABLE, ID_RESOURCE, &accelMain},
    {RT_DIALOG,     IDD_ABOUT,   &dlgAbout},
    {RT_DIALOG,     IDD_SAVEAS,  &dlgSaveAs},
    {RT_DIALOG,     IDD_FIND,    &dlgFind},
    {RT_DIALOG,     IDD_GOTO,    &dlgGoto},
    {RT_DIALOG,     IDD_OPEN,    &dlgOpen},
    {0,             0,           nullptr},
};

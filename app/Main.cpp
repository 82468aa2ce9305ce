// The program's entry point: the resources are made known to the platform,
// then the framework runs the application object.

#include "app/KinetropeApp.h"
#include "res/ProgramResources.h"

int main(int argc, char** argv)
{
    SetModuleResources(ProgramResources());
    return AfxWinMain(argc, argv);
}

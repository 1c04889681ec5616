// The library's entry point itself (the link names it, and no runtime start-up code stands in
// front of it): so it answers TRUE for every reason, also for a detach it never saw an attach for.
// The library has nothing to set up or release; the module-wide lengths are compile-time constants.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE /*hinstDLL*/, DWORD /*fdwReason*/, LPVOID /*lpvReserved*/)
{
    return TRUE;
}

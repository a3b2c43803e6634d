// Module entry of the Windows DLL: on process attach it asks the loader to
// drop per-thread notifications. For this DLL the request fails (the MinGW-w64
// C runtime gives it a static TLS directory, and the loader refuses such
// modules), so thread attach and detach still arrive; they, and unload, do
// nothing.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

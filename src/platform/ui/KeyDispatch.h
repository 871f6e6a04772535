// The application-wide key filter: menu shortcuts of the focused control's carriers, then the
// window's key preview. Installed once, by the first window or menu.
#pragma once

void InstallKeyDispatch();
// Takes the filter away again (before the code that made it is unloaded).
void RemoveKeyDispatch();

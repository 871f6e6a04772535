// The library's lifetime: what loading it starts, what the three entry points do, and what
// unloading it leaves behind. The shared plug-in runs Startup at load and Unload at unload;
// tests, linking the code statically, call them themselves.
#pragma once

#include <libpq-fe.h>

class QWidget;

namespace library {

// Creates the global windows and the data module, owned by the library's application window.
void Startup();
// Destroys the application window with everything it still owns.
void Unload();
// The owner of every long-lived window of the library; made on first use.
QWidget* ApplicationWindow();

}  // namespace library

#define TALIX_EXPORT __attribute__((visibility("default")))

extern "C" {
TALIX_EXPORT void DBSync(void* unused, PGconn* connection, void* unused2);
TALIX_EXPORT void Ex_F_FechamentoFrete(void* unused, int modal);
TALIX_EXPORT void LibExit();
}

// The plug-in's three exported entry points, as the host finds them with dlsym.
// Argument positions follow the host's calling convention; unused positions carry nothing.
#pragma once

#include <libpq-fe.h>

extern "C" {
// Hands the host's open connection to the library; reads and deletes the session rows.
using DBSyncProc = void (*)(void* unused, PGconn* connection, void* unused2);
// Opens the freight closing list, modal when `modal` is nonzero.
using Ex_F_FechamentoFreteProc = void (*)(void* unused, int modal);
// Destroys the library's global windows and data module before the host unloads it.
using LibExitProc = void (*)();
}

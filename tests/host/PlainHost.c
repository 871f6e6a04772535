/* A host written in plain C, without Qt and without an application object of its own: it
 * connects, writes the session rows, loads the plug-in, opens a modeless list, and unloads the
 * plug-in again, twice over. Usage: talix_plain_host <conninfo> <plug-in path> */
#include <dlfcn.h>
#include <stdio.h>

#include <libpq-fe.h>

typedef void (*DBSyncProc)(void*, PGconn*, void*);
typedef void (*OpenProc)(void*, int);
typedef void (*ExitProc)(void);

static int Fail(const char* what, const char* detail) {
    fprintf(stderr, "plain host: %s: %s\n", what, detail);
    return 1;
}

static int WriteSessionRows(PGconn* conn) {
    PGresult* r = PQexec(conn,
                         "insert into talix.talix_session (name, c_value, n_value) values"
                         " ('*BDE*LANGUAGE', '1', 1), ('*BDE*DEFAULT COMPANY', '1', 2)");
    const int ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return ok;
}

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage", "talix_plain_host <conninfo> <plug-in path>");
    PGconn* conn = PQconnectdb(argv[1]);
    if (PQstatus(conn) != CONNECTION_OK) return Fail("connect", PQerrorMessage(conn));
    for (int round = 1; round <= 2; ++round) {
        if (!WriteSessionRows(conn)) return Fail("session rows", PQerrorMessage(conn));
        void* plugin = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
        if (!plugin) return Fail("dlopen", dlerror());
        DBSyncProc dbSync = (DBSyncProc)dlsym(plugin, "DBSync");
        OpenProc open = (OpenProc)dlsym(plugin, "Ex_F_FechamentoFrete");
        ExitProc libExit = (ExitProc)dlsym(plugin, "LibExit");
        if (!dbSync || !open || !libExit) return Fail("dlsym", "an entry point is missing");
        dbSync(NULL, conn, NULL);
        open(NULL, 0);
        libExit();
        if (dlclose(plugin) != 0) return Fail("dlclose", dlerror());
        printf("round %d: loaded, listed and unloaded\n", round);
    }
    if (PQstatus(conn) != CONNECTION_OK) return Fail("connection", "the plug-in closed the host's connection");
    PQfinish(conn);
    return 0;
}

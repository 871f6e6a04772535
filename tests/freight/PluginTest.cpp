// The shared plug-in loaded as the host loads it: only the three entry points are visible, a
// modeless list opens on the host's connection, and unloading takes its windows away.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "HostSession.h"
#include "plugin/EntryPoints.h"
#include "support/TestDatabase.h"

namespace {

// Loads the shared plug-in with dlopen beside a host session on a demo database, then calls its
// entry points in order: DBSync hands over the host's connection, Ex_F_FechamentoFrete opens the
// list, and LibExit followed by dlclose takes the windows down. TopLevel finds a window by object
// name among the application's top-level widgets, so each stage is judged by which windows still
// exist.
QWidget* TopLevel(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return w;
    return nullptr;
}

TEST(Plugin, ExportsOnlyTheEntryPointsAndOpensAModelessListOnTheHostsConnection) {
    talix::test::TestDatabase db{talix::test::TestDatabase::Template::Demo};
    host::HostSession session(db.conninfo("ANA", "ana"));
    session.SelectCompany(1);
    session.WriteSessionRows(1, 1);

    // RTLD_NOW resolves the undefined symbols at load, so a missing one fails here with dlerror's
    // text instead of at a later call.
    void* plugin = dlopen(TALIX_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<DBSyncProc>(dlsym(plugin, "DBSync"));
    auto open = reinterpret_cast<Ex_F_FechamentoFreteProc>(dlsym(plugin, "Ex_F_FechamentoFrete"));
    auto libExit = reinterpret_cast<LibExitProc>(dlsym(plugin, "LibExit"));
    ASSERT_TRUE(dbSync && open && libExit);
    EXPECT_EQ(dlsym(plugin, "DataModule_Library"), nullptr) << "library globals stay hidden";
    EXPECT_EQ(dlsym(plugin, "F_FechamentoFrete"), nullptr);

    dbSync(nullptr, session.Handle(), nullptr);
    open(nullptr, 0);
    QWidget* list = TopLevel("F_FechamentoFrete");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_NE(TopLevel("F_PesquisaGlobal5"), nullptr) << "start-up made the lookup dialogs";

    libExit();
    EXPECT_EQ(TopLevel("F_PesquisaGlobal5"), nullptr);
    EXPECT_NE(TopLevel("F_FechamentoFrete"), nullptr) << "a modeless list lives until unload";
    dlclose(plugin);
    // Searched by name again, because the pointer in list no longer names a living window after
    // the unload.
    EXPECT_EQ(TopLevel("F_FechamentoFrete"), nullptr);
    EXPECT_EQ(PQstatus(session.Handle()), CONNECTION_OK) << "the host's connection stays open";
}

}  // namespace

// The library as the host drives it: DBSync, the modal and modeless list, the clock test,
// and what LibExit leaves behind.
#include <gtest/gtest.h>

#include <cctype>

#include <QApplication>

#include "FreightSession.h"
#include "freight/U_FechamentoFreteDetalhe.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/TsiLang.h"
#include "session/U_Datamodule_Library.h"

using namespace talix::test;

namespace {

const char* const kClockWarning = "Data/hora do servidor é muito diferente do computador local.";
// Date-times here count in days, so a second is 1/86400. The clock cases add it to 0.125 day
// (3/24, three hours) to land just past the limit.
constexpr double kSecond = 1.0 / 86400.0;

class EntryPoints : public FreightSession {
protected:
    // count(*) yields a row even when the table is empty, so stoi gets a number, 0 included.
    int SessionRows() { return std::stoi(Scalar("select count(*) from talix.talix_session")); }
    // A statement on the host's own connection, which sees the host's session rows.
    std::string Scalar(const std::string& sql) {
        // The query goes through the library's database, so a login has to come first.
        TQuery q("Data_Base");
        q.SQL().SetText(sql);
        q.Open();
        return q.Fields(0)->AsString();
    }
};

// The two handlers run nested: the list's handler clicks b_detalhe, and the second handler runs
// inside that click until the receipts window closes. Both are registered before the call that
// opens the list, because that call returns only once the list is closed.
TEST_F(EntryPoints, TypicalUseListsTodaysPendingOrdersOpensTheDetailsAndRefreshesTheList) {
    Login("ANA", "ana");
    EXPECT_EQ(SessionRows(), 0) << "DBSync consumes the session rows";

    bool listChecked = false, detailsChecked = false;
    ui.OnModal([&](QDialog& window) {
        auto* list = dynamic_cast<TF_FechamentoFrete*>(&window);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Caption(), QString::fromUtf8("Fechamento de Fretes de Compra de Matéria-Prima"));
        // Sorted, because the rows' order in the list is not what is checked here.
        EXPECT_EQ(Sorted(Orders(list->Q_Ordem_Compra)), (std::vector<int>{1001, 1002, 1003, 1011}));
        EXPECT_TRUE(list->b_detalhe->isEnabled());
        // The order to open is chosen by its number, so the values read in the receipts window do
        // not hang on which row the list starts on.
        ASSERT_TRUE(list->Q_Ordem_Compra->Locate("ordem_compra", Variant(1001.0)));
        list->b_detalhe->Click();
        EXPECT_TRUE(detailsChecked);
        // Leaving the details refreshed the list: the order closed meanwhile left the pending list.
        EXPECT_EQ(Sorted(Orders(list->Q_Ordem_Compra)), (std::vector<int>{1001, 1003, 1011}));
        list->B_Sair->Click();
        listChecked = true;
    });
    ui.OnModal([&](QDialog& window) {
        auto* details = dynamic_cast<TF_FechamentoFreteDetalhe*>(&window);
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->DBText1->text(), "1001");
        EXPECT_EQ(details->DBText3->text(), QString::fromUtf8("José Carlos da Silva"));
        EXPECT_EQ(details->Q_Recebimento->RecordCount(), 3);
        EXPECT_EQ(details->SpeedButton1->Caption(), "&Fechar Frete");
        EXPECT_TRUE(details->b_altera->isEnabled());
        // Owner 101's earlier receipts: orders slaughtered before today, newest first.
        std::vector<int> earlier = Orders(details->Q_Ultima_Compra);
        // Compared unsorted, since the order of the rows matters here. The query gives a row for
        // each receipt, so order 1010 with two receipts appears twice.
        EXPECT_EQ(earlier, (std::vector<int>{1005, 1010, 1010}));
        // Closes 1002, not the order being shown, and from outside the library. The list can then
        // lose that row only by reading the database again: {1001, 1002, 1003, 1011} becomes
        // {1001, 1003, 1011}.
        db.exec(
            "update talix_pec.ordem_compra_gado set data_fechamento_frete = localtimestamp(0)"
            " where id_ordem_compra_gado = 1002");
        details->B_Sair->Click();
        detailsChecked = true;
    });

    // The 1 asks for the modal list with the clock test; 0 gives the modeless one without it.
    Ex_F_FechamentoFrete(nullptr, 1);

    // The expectations above sit inside handlers, so the flag proves they ran. A list that never
    // opened would otherwise skip them.
    EXPECT_TRUE(listChecked);
    EXPECT_EQ(F_FechamentoFrete, nullptr) << "the modal window is gone after the call";
    EXPECT_EQ(F_FechamentoFreteDetalhe, nullptr) << "its receipts window went with it";
    EXPECT_TRUE(ui.Shown().empty());
}

struct ClockCase {
    const char* name;
    // Positive when the local clock is ahead: 0.125 puts the server three hours behind, -0.125
    // three hours ahead.
    double localMinusServer;  // days
    bool opens;
    // Lets GoogleTest print the case by its name rather than as raw bytes.
    friend std::ostream& operator<<(std::ostream& os, const ClockCase& c) { return os << c.name; }
};

class ClockTest : public EntryPoints, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockTest, TheModalListOpensOnlyWithinThreeHoursOfTheServerClock) {
    Login("ANA", "ana");
    const double offset = GetParam().localMinusServer;
    // The server's time is read anew at each call, so the offset holds however long the window
    // takes to open. A time fixed here would drift from the server's and tip the cases that stand
    // exactly on the limit.
    SetNowProvider([offset] { return DataServidor() + offset; });
    // Only the reply the case should need is prepared: a handler for the list, or an answer for
    // the warning.
    if (GetParam().opens)
        ui.OnModal([](QDialog& window) { window.reject(); });
    else
        ui.Answer(mrOk);

    Ex_F_FechamentoFrete(nullptr, 1);

    // The warning is counted in Shown, not in ModalCount, so a refused opening leaves this at 0.
    EXPECT_EQ(ui.ModalCount(), GetParam().opens ? 1 : 0);
    if (!GetParam().opens) {
        ASSERT_EQ(ui.Shown().size(), 1u);
        EXPECT_EQ(ui.Last().Text, QString::fromUtf8(kClockWarning));
        EXPECT_EQ(ui.Last().Kind, mtWarning);
        EXPECT_EQ(ui.Last().Buttons, TMsgDlgButtons(mbOK));
    }
    EXPECT_EQ(F_FechamentoFrete, nullptr);
}

// Both sides of the limit are tried in both directions: a difference of 10800 seconds still opens
// the list, 10801 does not.
INSTANTIATE_TEST_SUITE_P(Clocks, ClockTest,
                         ::testing::Values(ClockCase{"Same", 0, true}, ClockCase{"ServerThreeHoursAhead", -0.125, true},
                                           ClockCase{"ServerThreeHoursBehind", 0.125, true},
                                           ClockCase{"ServerOneSecondMoreAhead", -0.125 - kSecond, false},
                                           ClockCase{"ServerOneSecondMoreBehind", 0.125 + kSecond, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The host's session may use any date style; the library reads dates the same under each and
// leaves the host's setting as it was.
class HostDateStyle : public EntryPoints, public ::testing::WithParamInterface<const char*> {
protected:
    // A value on the host's own connection, in a text that no date style changes.
    std::string HostScalar(const std::string& sql) {
        // Goes straight through libpq, so the expected values do not depend on the library's own
        // reading of dates. On failure the server's message is returned, and the comparison then
        // shows it. The text is copied before PQclear frees the result it points into.
        PGresult* r = PQexec(host_->Handle(), sql.c_str());
        const std::string value = PQresultStatus(r) == PGRES_TUPLES_OK ? PQgetvalue(r, 0, 0) : PQresultErrorMessage(r);
        PQclear(r);
        return value;
    }
};

TEST_P(HostDateStyle, TheListOpensAfterTheClockTestAndShowsItsDates) {
    Login("ANA", "ana");
    PQclear(PQexec(host_->Handle(), (std::string("set datestyle = '") + GetParam() + "'").c_str()));
    // Read back rather than taken from the parameter, since the server may spell the setting more
    // fully: German alone names no order of day and month.
    const std::string style = HostScalar("show datestyle");
    // The local clock agrees with the server's, read apart from the data layer.
    const TDateTime server = StrToDateTime(HostScalar("select to_char(localtimestamp, 'DD/MM/YYYY HH24:MI:SS')"));
    // The clock stands still at the server's time just read, which leaves a difference of moments,
    // far inside the three hours.
    SetNowProvider([server] { return server; });
    const std::string abate1001 = HostScalar(
        "select to_char(data_abate, 'DD/MM/YYYY') from talix_pec.ordem_compra_gado where id_ordem_compra_gado = 1001");

    bool listed = false;
    ui.OnModal([&](QDialog& window) {
        auto& list = dynamic_cast<TF_FechamentoFrete&>(window);
        EXPECT_EQ(Sorted(Orders(list.Q_Ordem_Compra)), (std::vector<int>{1001, 1002, 1003, 1011}));
        EXPECT_TRUE(list.Q_Ordem_Compra->Locate("ordem_compra", Variant(1001.0)));
        EXPECT_EQ(DateToStr(list.Q_Ordem_Compra->FieldByName("data_abate")->AsDateTime()), abate1001);
        listed = true;
        window.reject();
    });
    Ex_F_FechamentoFrete(nullptr, 1);

    EXPECT_TRUE(listed) << "the list did not open under " << style;
    EXPECT_TRUE(ui.Shown().empty()) << "a message instead of the list: "
                                    << (ui.Shown().empty() ? "" : ui.Last().Text.toStdString());
    EXPECT_EQ(HostScalar("show datestyle"), style) << "the library changed the host's date style";
}

INSTANTIATE_TEST_SUITE_P(Styles, HostDateStyle,
                         ::testing::Values("ISO, DMY", "SQL, DMY", "SQL, MDY", "German", "Postgres, MDY",
                                           "Postgres, DMY"),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, and names must differ. Keeping the letters turns "SQL, DMY"
                             // into SQLDMY, and the six styles stay distinct.
                             std::string name;
                             for (const char* c = info.param; *c; ++c)
                                 if (std::isalpha(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

TEST_F(EntryPoints, ModelessListSkipsTheClockTestAndLivesOnAfterLibExit) {
    Login("ANA", "ana");
    // Three days ahead, a difference that would stop the modal list.
    SetNowProvider([] { return DataServidor() + 3; });

    Ex_F_FechamentoFrete(nullptr, 0);
    // Kept because the second call points the global at its own window.
    TF_FechamentoFrete* first = F_FechamentoFrete;
    Ex_F_FechamentoFrete(nullptr, 0);

    ASSERT_NE(F_FechamentoFrete, nullptr);
    EXPECT_NE(F_FechamentoFrete, first) << "a second modeless call makes a second window";
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->AdrockDateTimeEdit1->Date(), Date()) << "the period starts on the local day";
    EXPECT_TRUE(first->Q_Ordem_Compra->Active());
    EXPECT_TRUE(ui.Shown().empty());

    // The global names the second list by now, so a receipts window made for the global instead of
    // the clicked list would show here as the wrong parent.
    ui.OnModal([&](QDialog& window) {
        EXPECT_EQ(window.parent(), first) << "each list opens its own receipts window";
        static_cast<TF_FechamentoFreteDetalhe&>(window).B_Sair->Click();
    });
    first->b_detalhe->Click();
    EXPECT_EQ(ui.ModalCount(), 1);

    first->Close();
    EXPECT_FALSE(first->isVisible());
    LibExit();
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_NE(F_PesquisaGlobal5Report, nullptr) << "the multi-select lookup lives until unload";
    EXPECT_EQ(first->parent(), library::ApplicationWindow()) << "closing only hid it";
    library::Unload();
    library::Startup();  // the fixture's own LibExit and Unload follow
}

TEST_F(EntryPoints, SessionRowsSetTheLanguageAndASecondSyncFallsBackToPortuguese) {
    host::HostSession& session = Login("ANA", "ana", 2);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 2);
    EXPECT_EQ(DataModule_Library->Database1->Params().Values("DEFAULT COMPANY"), "1");
    EXPECT_EQ(DataModule_Library->Database1->Params().Values("USER NAME"), "ANA");
    EXPECT_TRUE(DataModule_Library->Database1->Params().Values("PASSWORD").empty());

    // Left open on purpose, so that the second sync has a dataset to close.
    TQuery open("Data_Base");
    open.SQL().SetText("select 1 x");
    open.Open();
    // The first sync consumed the session rows, so this one finds none: no parameters, and
    // language 1 in place of 2.
    DBSync(nullptr, session.Handle(), nullptr);

    EXPECT_FALSE(open.Active()) << "a second sync closes the library's open datasets";
    EXPECT_EQ(DataModule_Library->Database1->Params().Count(), 0);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);
    EXPECT_EQ(PQstatus(session.Handle()), CONNECTION_OK) << "the host's connection stays open";
}

TEST_F(EntryPoints, SpanishReachesOnlyTheWindowsWithATranslationTable) {
    Login("ANA", "ana", 2);
    OpenList();
    // Windows without a table of their own stay in Portuguese.
    EXPECT_EQ(list->B_Sair->Caption(), "&Sair");
    EXPECT_EQ(list->B_Localiza->Caption(), "&Localizar");
    EXPECT_EQ(list->b_detalhe->Caption(), "&Detalhes");
    EXPECT_EQ(F_PesquisaGlobal->B_Cancela->Caption(), "&Cancela");
    EXPECT_EQ(F_PesquisaGlobal5Report->B_Cancela->Caption(), "&Cancela");
    // The receipts window is a master-detail window and carries the table.
    EXPECT_EQ(F_FechamentoFreteDetalhe->B_Sair->Caption(), "&Salir");
    // Qt keeps a menu item's shortcut text after a tab, so only the part before it is compared.
    EXPECT_EQ(F_FechamentoFreteDetalhe->Sair1->text().section('\t', 0, 0), "&Salir");
}

TEST_F(EntryPoints, ALanguageThatIsNotAnIntegerGivesPortuguese) {
    // Most of these would pass for 2 under a careless conversion: "2,5" if reading stopped at the
    // comma, 4294967298 (2^32 + 2) and -4294967294 (-2^32 + 2) if cut to 32 bits. The twenty nines
    // exceed 64 bits. Blanks around a number are accepted.
    const std::pair<const char*, int> cases[] = {
        {"2,5", 1}, {"4294967298", 1}, {"-4294967294", 1}, {"99999999999999999999", 1}, {"3", 3}, {" 2 ", 2},
    };
    // Connects without the fixture's Login, so that each case can write its own language row
    // before its sync.
    host_ = std::make_unique<host::HostSession>(db.conninfo("ANA", "ana"));
    for (const auto& [value, language] : cases) {
        const std::string insert = std::string(
                                       "insert into talix.talix_session (name, c_value, n_value)"
                                       " values ('*BDE*LANGUAGE', '") +
                                   value + "', 1)";
        PQclear(PQexec(host_->Handle(), insert.c_str()));
        DBSync(nullptr, host_->Handle(), nullptr);
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), language) << "LANGUAGE=" << value;
    }
}

TEST_F(EntryPoints, AClockThatCannotBeReadLeavesNoReferenceToTheDestroyedList) {
    Login("ANA", "ana");
    const TDateTime now = DataServidor();
    int calls = 0;
    SetNowProvider([&] {
        ++calls;
        return now;
    });
    // A trial window, made only to count how often creating the list reads the clock. The count
    // must be taken with the same kind of window and owner as the real call, or the failure below
    // would strike at another step.
    delete TForm::Create<TF_FechamentoFrete>(library::ApplicationWindow());
    const int callsWhileCreating = calls;
    calls = 0;
    // The clock fails at the clock test, after the window was made.
    SetNowProvider([&]() -> TDateTime {
        // If creation reads the clock twice, the third read throws: the first one after the window
        // exists.
        if (++calls > callsWhileCreating) throw EDatabaseError("no connection to the server", "08006");
        return now;
    });

    EXPECT_THROW(Ex_F_FechamentoFrete(nullptr, 1), EDatabaseError);
    // Exactly one read more than creation needs, so the error came from the clock test and not
    // from the window's constructor.
    EXPECT_EQ(calls, callsWhileCreating + 1) << "the clock test was not reached";
    EXPECT_EQ(F_FechamentoFrete, nullptr) << "the global still names the destroyed window";
}

}  // namespace

// The error window as the application-wide handler: the text the database chooses, the raw
// message kept for the copy, and the errors that raised inside an aborted transaction.
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "ErrorsFixture.h"

namespace talix::test {
namespace {

// Fleet type 99 does not exist, so the update breaks the foreign key
// fk_recebimento_gado_tipo_frota. The constraint's name appears in the raw message but not in the
// sentence shown, which lets the tests tell the two texts apart.
const char* const kFrotaInexistente =
    "update talix_pec.recebimento_gado set codigo_tipo_frota = 99 where id_recebimento_gado = 7001";
const char* const kSentencaFrota = "O tipo de frota informado não está cadastrado.";

// Each test scripts the next error window, raises an error at an event boundary, and then compares
// what the window showed with what F_Erro still holds.
class ErrorWindow : public ErrorsFixture {
protected:
    // What the error window showed when it was shown modally, and how it was closed.
    struct Shown {
        QString memo;
        bool frameless = false;
        QString caption;
    };

    // The next error window: records what it shows, then closes it with Close.
    void ExpectErrorWindow(Shown& Seen, std::function<void(TF_Erro&)> Close) {
        // Seen is held by reference and filled only when the window appears, so it must outlive
        // the action that raises the error; Close is copied. Everything is read before Close runs,
        // while the window is still on screen.
        script_.OnModal([&Seen, Close](QDialog& Window) {
            auto* erro = qobject_cast<TF_Erro*>(&Window);
            ASSERT_NE(erro, nullptr) << "another window than the error window was shown";
            Seen.memo = erro->Memo1->toPlainText();
            Seen.frameless = erro->windowFlags().testFlag(Qt::FramelessWindowHint);
            Seen.caption = erro->Caption();
            Close(*erro);
        });
    }

    static void ClickOk(TF_Erro& Erro) { QTest::mouseClick(Erro.SpeedButton1, Qt::LeftButton); }
};

TEST_F(ErrorWindow, AConstraintViolationShowsTheServersSentenceAndKeepsTheRawMessage) {
    Shown seen;
    ExpectErrorWindow(seen, [](TF_Erro& Erro) {
        SaveScreenshot(Erro, QStringLiteral("F_Erro"));
        ClickOk(Erro);
    });

    AsAnEventHandler([&] { Execute(kFrotaInexistente); });

    EXPECT_EQ(script_.ModalCount(), 1);
    EXPECT_EQ(seen.memo.toStdString(), kSentencaFrota);
    EXPECT_TRUE(seen.frameless);
    EXPECT_EQ(seen.caption.toStdString(), "Mensagem");
    EXPECT_NE(F_Erro->sMensagemTecnica.find("fk_recebimento_gado_tipo_frota"), std::string::npos)
        << F_Erro->sMensagemTecnica;
    // F_Erro belongs to the fixture and is only hidden on closing, so its result and texts can
    // still be read here.
    EXPECT_EQ(F_Erro->ModalResult(), mrOk);
    EXPECT_FALSE(F_Erro->isVisible()) << "the error window stays on screen after OK";
}

TEST_F(ErrorWindow, EnterOrEscapeInTheMessageClosesTheWindowLikeOk) {
    // Both passes use the same window object, so the second also shows that it opens again after
    // having been closed. The keys go to the message text and not to the button.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        Shown seen;
        ExpectErrorWindow(seen, [key](TF_Erro& Erro) { QTest::keyClick(Erro.Memo1, key); });

        AsAnEventHandler([&] { Execute(kFrotaInexistente); });

        EXPECT_EQ(seen.memo.toStdString(), kSentencaFrota);
        EXPECT_EQ(F_Erro->ModalResult(), mrOk);
        EXPECT_FALSE(F_Erro->isVisible());
    }
}

TEST_F(ErrorWindow, TheCopyCarriesTheShownTextAndTheRawMessageInTheirLayout) {
    Shown seen;
    ExpectErrorWindow(seen, [](TF_Erro& Erro) {
        // The copy is made while the window is open and the clipboard is read after it has closed.
        Erro.Copiarinformaestcnicas1->trigger();
        ClickOk(Erro);
    });

    AsAnEventHandler([&] { Execute(kFrotaInexistente); });

    // Two empty lines separate the shown sentence from the second heading, and the raw message
    // ends with a single line break.
    const std::string expected = std::string("****** Mensagem Exibida ******\n") + kSentencaFrota +
                                 "\n\n\n****** Mensagem Técnica ******\n" + F_Erro->sMensagemTecnica + "\n";
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), expected);
}

TEST_F(ErrorWindow, ANullTextFromTheServerShowsNothingButTheCopyStillHasTheRawMessage) {
    // Replaces the server's function for the rest of this test only, since each test gets a fresh
    // database.
    db_.exec(
        "create or replace function pkg_erro.mensagem_erro(p_mensagem text) returns text "
        "language sql as $$ select null::text $$");
    Shown seen;
    // A value the window cannot produce here, so the empty text expected below must really have
    // come from the window.
    seen.memo = QStringLiteral("not shown");
    ExpectErrorWindow(seen, ClickOk);

    AsAnEventHandler([] { throw Exception("falha sem tradução"); });

    EXPECT_EQ(seen.memo.toStdString(), "");
    // With no text shown, three line breaks stand between the two headings: the one ending the
    // first heading and two more. A shown sentence is followed by three of its own, as in the copy
    // test above.
    EXPECT_EQ(F_Erro->InformacoesTecnicas().toStdString(),
              "****** Mensagem Exibida ******\n\n\n****** Mensagem Técnica ******\nfalha sem tradução\n");
}

// Failures found on this side of the connection: shown in Portuguese, the technical text kept.
struct LocalFailure {
    const char* name;
    std::function<void()> cause;
    const char* shown;
    const char* technical;  // part of the text kept for the copy
};

TEST_F(ErrorWindow, FailuresOfTheDataLayerAndALostConnectionArePortugueseWithTheTechnicalTextKept) {
    const LocalFailure cases[] = {
        {"a row written outside editing",
         [] {
             TQuery q("Data_Base");
             q.SQL().SetText("select 1 as um");
             q.Open();
             // The query is open but was never put into edit mode, so the assignment itself raises
             // the error, before any statement reaches the server.
             q.FieldByName("um")->SetAsInteger(2);
         },
         "O registro não está em edição nem em inclusão.", "Dataset not in edit or insert mode"},
        {"a field that is not there",
         [] {
             TQuery q("Data_Base");
             q.SQL().SetText("select 1 as um");
             q.Open();
             q.FieldByName("dois");
         },
         "Campo dois não encontrado.", "Field 'dois' not found"},
        // Last: the server ends the desk's session, as a restart does under an open window; the
        // action connects again at once, and says to repeat it.
        {"the server ended the session",
         [this] {
             // Sent by the administrator, because the desk's session is the one being ended. The
             // 10000 is a wait in milliseconds: the call returns once the session is really gone,
             // so the next statement is sure to meet a lost connection.
             db_.scalar("select pg_terminate_backend(" + std::to_string(PQbackendPID(conn_.get())) + ", 10000)");
             Execute("select 1");
         },
         "A conexão com o servidor de banco de dados foi perdida e restabelecida. Repita a operação.", "made again"},
    };
    for (const auto& c : cases) {
        Shown seen;
        ExpectErrorWindow(seen, [](TF_Erro& Erro) {
            // Copied in every case, so the clipboard check below never reads the text of the case
            // before.
            Erro.Copiarinformaestcnicas1->trigger();
            ClickOk(Erro);
        });
        AsAnEventHandler(c.cause);
        EXPECT_EQ(seen.memo.toStdString(), c.shown) << c.name;
        EXPECT_NE(F_Erro->sMensagemTecnica.find(c.technical), std::string::npos)
            << c.name << ": " << F_Erro->sMensagemTecnica;
        EXPECT_NE(QGuiApplication::clipboard()->text().toStdString().find(c.technical), std::string::npos) << c.name;
    }
    // repeated, the action works on the connection made again
    TQuery q("Data_Base");
    // The statement that met the lost connection was reported as failed, not silently repeated;
    // this one runs on the new connection.
    q.SQL().Add("select 1 um");
    ASSERT_NO_THROW(q.Open());
    EXPECT_EQ(q.FieldByName("um")->AsInteger(), 1);
}

TEST_F(ErrorWindow, AnErrorInsideAnAbortedTransactionIsStillTranslatedAndTheConnectionWorksAgain) {
    Shown seen;
    ExpectErrorWindow(seen, ClickOk);

    // The text shown comes from a function on the server, which an aborted transaction would
    // refuse to run. The rollback therefore has to come before the translation, or only the raw
    // message could be shown.
    AsAnEventHandler([&] {
        database_.StartTransaction();
        Execute(kFrotaInexistente);  // leaves the transaction refusing every statement
    });

    EXPECT_EQ(seen.memo.toStdString(), kSentencaFrota);
    EXPECT_FALSE(database_.InTransaction()) << "the failed transaction was left open";
    TQuery q("Data_Base");
    q.SQL().Add("select 1 um");
    ASSERT_NO_THROW(q.Open());
    EXPECT_EQ(q.FieldByName("um")->AsInteger(), 1);
}

TEST_F(ErrorWindow, AnOpenHealthyTransactionIsLeftToItsOwner) {
    Shown seen;
    ExpectErrorWindow(seen, ClickOk);
    // Opened outside the handler and not harmed by the error, which is raised on the desk's side.
    // The error handling may roll back only a transaction that has failed, or it would throw away
    // its owner's work.
    database_.StartTransaction();

    AsAnEventHandler([] { throw Exception("Valor inválido."); });

    EXPECT_EQ(seen.memo.toStdString(), "Valor inválido.");
    EXPECT_TRUE(database_.InTransaction());
    // The test owns this transaction, so it ends it itself.
    database_.Rollback();
}

TEST_F(ErrorWindow, TheSilentAbortShowsNoWindow) {
    // Abort() raises the silent exception: it stops the action, and the handler must show neither
    // a window nor a message box.
    AsAnEventHandler([] { Abort(); });
    EXPECT_EQ(script_.ModalCount(), 0);
    EXPECT_TRUE(script_.Shown().empty());
}

TEST_F(ErrorWindow, AMarkerInLowerCaseIsAnOrdinaryError) {
    Shown seen;
    ExpectErrorWindow(seen, ClickOk);

    // The marker of the accounting path is matched with its case: "CTB_ONLINE" leads to the
    // inconsistencies, while this text goes to the error window unchanged.
    AsAnEventHandler([] { throw Exception("ctb_online: contabilização recusada"); });

    EXPECT_EQ(script_.ModalCount(), 1);
    EXPECT_EQ(seen.memo.toStdString(), "ctb_online: contabilização recusada");
    EXPECT_EQ(F_Erro->sMensagemTecnica, "ctb_online: contabilização recusada");
}

// The server cannot give its text: the raw message is shown instead of a second error.
struct BrokenTranslation {
    const char* name;
    const char* sql;
};
// The order matters, as both run in the same database. The drop comes first, so the second
// statement creates the function anew and may name its parameter p; PostgreSQL refuses to rename a
// parameter when it replaces an existing function.
const BrokenTranslation kBrokenTranslations[] = {
    {"dropped", "drop function pkg_erro.mensagem_erro(text)"},
    {"failing",
     "create or replace function pkg_erro.mensagem_erro(p text) returns text language plpgsql "
     "as $$ begin raise exception 'tabela de mensagens corrompida'; end $$"},
};

TEST_F(ErrorWindow, WhenTheServerCannotChooseTheTextTheRawMessageIsShown) {
    for (const auto& b : kBrokenTranslations) {
        db_.exec(b.sql);
        Shown seen;
        ExpectErrorWindow(seen, ClickOk);

        AsAnEventHandler([&] { Execute(kFrotaInexistente); });

        // The memo holds the raw message of the update, not the error raised by the failed
        // translation.
        EXPECT_EQ(seen.memo.toStdString(), F_Erro->sMensagemTecnica) << b.name;
        EXPECT_NE(seen.memo.toStdString().find("fk_recebimento_gado_tipo_frota"), std::string::npos) << b.name;
        // The failed translation is itself a failed statement on the desk's connection and must
        // not block the next one.
        EXPECT_NO_THROW(Execute("select 1")) << b.name << ": the connection is left unusable";
    }
    // Two cases with one window each; a window for a failed translation would raise the count.
    EXPECT_EQ(script_.ModalCount(), 2) << "one window per error, no second error";
}

}  // namespace
}  // namespace talix::test

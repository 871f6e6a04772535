// Saving a receipt's freight: the negotiated-km justification dialog, the outside-carrier test,
// and the save rules driven from the freight item editor as a clerk or supervisor would.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "FreightSession.h"
#include "errors/U_Erro.h"
#include "freight/U_FechamentoFreteDetalhe.h"
#include "freight/U_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado.h"
#include "freight_item/U_FechamentoFreteDetalheItem.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "receipt/ReceiptLimits.h"

using namespace talix::test;

namespace {

using TF_Editor = TF_FechamentoFreteDetalheItem;
using TF_Justificativa = TF_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado;

// Drives the freight item editor through real key presses and clicks, and checks the messages, the
// focus, the row in editing and the stored row. The helpers build on each other: OpenReceipt logs
// in and makes a receipt current, Edit opens the editor and runs the caller's steps inside it,
// Type fills one field, and Justify prepares the justification dialog. Modal windows block the
// click that opens them, so handlers and answers are always queued before that click. Three tables
// of cases feed parameterised tests; the remaining tests cover the server's own checks, the limits
// and the list's period.
class SaveRules : public FreightSession {
protected:
    // Opens the order of the receipt as the user and makes the receipt current.
    void OpenReceipt(int receipt, const std::string& user) {
        // The receipts window opens by order, so the order is looked up from the receipt first.
        const int order = std::stoi(
            db.scalar("select id_ordem_compra_gado from talix_pec.recebimento_gado "
                      "where id_recebimento_gado = " +
                      std::to_string(receipt)));
        // The password is the user name in lower case: "ANA" logs in with "ana".
        OpenOrder(order, user, LowerCase(user));
        Goto(receipt);
    }
    // Opens the current receipt in the editor and hands it to Drive, which must close it.
    void Edit(const std::function<void(TF_Editor&)>& Drive) {
        // Set before the click at the end, which returns only once the editor has closed.
        ui.OnModal([&](QDialog& Window) {
            auto& editor = dynamic_cast<TF_Editor&>(Window);
            ShowActive(&editor);
            Drive(editor);
            // A failed ASSERT in Drive returns from Drive alone and can leave the editor open.
            // Without this closing step the modal loop would never end and the test would hang
            // instead of failing.
            if (editor.isVisible()) {
                ADD_FAILURE() << "the editor is still open";
                ui.Answer(mrNo);  // discard the changes
                editor.B_Sair->click();
            }
        });
        details->b_altera->click();
    }
    // Types into an editor field as a user: select what is there, type over it, leave with Tab.
    static void Type(TF_Editor& editor, const char* control, const QString& text) {
        // Controls are looked up by object name, so a case table can name a field as plain text. A
        // wrong name stops at the next check instead of using a null pointer.
        auto* field = editor.findChild<QLineEdit*>(QString::fromLatin1(control));
        ASSERT_NE(field, nullptr) << control;
        // A disabled field would ignore the keys, and the case would go on with the old value
        // without saying so.
        ASSERT_TRUE(field->isEnabled()) << control << " is closed";
        if (QApplication::activeWindow() != &editor) ShowActive(&editor);  // back from a dialog
        FocusOn(field);
        field->selectAll();
        // Typing an empty string sends no key and would leave the selected text in place, so
        // clearing a field needs an explicit Delete.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
        // Leaving the field matters as much as the typing: some checks run at that moment, such as
        // the refusal of letters in a number or of a km beyond one trip.
        QTest::keyClick(field, Qt::Key_Tab);
    }
    // Answers the justification dialog of the next save with the text and "&Ok".
    void Justify(const QString& text) {
        // The text is captured by value because the handler runs during a later save, when this
        // call has already returned.
        ui.OnModal([text](QDialog& Window) {
            auto& d = dynamic_cast<TF_Justificativa&>(Window);
            // Line breaks are sent as the Return key and the rest as characters: "a\nb" becomes
            // "a", Return, "b". A text without a break gives one piece and no Return.
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                if (i > 0) QTest::keyClick(d.Memo1, Qt::Key_Return);
                QTest::keyClicks(d.Memo1, lines[i]);
            }
            // B_Sair is the button captioned "&Ok" in this dialog; cancelling has a button of its
            // own.
            d.B_Sair->click();
        });
    }
    // The whole row as one text, so that comparing two results reveals a change in any column.
    std::string Row(int receipt) {
        return db.scalar("select r::text from talix_pec.recebimento_gado r where id_recebimento_gado = " +
                         std::to_string(receipt));
    }
    // Takes any SQL expression over the row, not just a column name. The cast to text gives a
    // condition the result "true" or "false", as the check of data_alteracao_km against
    // current_date relies on.
    std::string Stored(int receipt, const std::string& expression) {
        return db.scalar("select (" + expression +
                         ")::text from talix_pec.recebimento_gado r "
                         "where id_recebimento_gado = " +
                         std::to_string(receipt));
    }
};

// ---- the justification dialog ------------------------------------------------------------

// How the user leaves the dialog after typing.
enum class Saida { Ok, Escape, Cancelar, CloseBox };

// One way of filling in and leaving the dialog. The expected text is what vObservacao holds
// afterwards, which is empty when the user cancels.
struct JustificativaCase {
    const char* name;
    QString typed;  // "\n" types Enter
    Saida saida;
    std::string expected;
};

// The limit of 100 counts line breaks: 60 letters a, one break and 39 letters b make 100, so the
// other 21 letters b of the last case are dropped. Blanks are not trimmed at this stage; it is the
// save that refuses a blank justification.
const JustificativaCase kJustificativas[] = {
    {"ok_keeps_the_text", "Km conferido", Saida::Ok, "Km conferido"},
    {"escape_confirms_like_ok", "Km conferido", Saida::Escape, "Km conferido"},
    {"blanks_around_are_kept", "  rota nova  ", Saida::Ok, "  rota nova  "},
    {"enter_starts_a_new_line", "ponte caiu\ndesvio", Saida::Ok, "ponte caiu\ndesvio"},
    {"only_blanks_and_breaks_are_confirmed_as_typed", " \n ", Saida::Ok, " \n "},
    {"ok_with_nothing_typed_is_empty", "", Saida::Ok, ""},
    {"cancelar_gives_nothing", "Km conferido", Saida::Cancelar, ""},
    {"close_box_gives_nothing", "Km conferido", Saida::CloseBox, ""},
    {"more_than_100_characters_are_cut_at_100", QString(130, QLatin1Char('k')), Saida::Ok, std::string(100, 'k')},
    {"line_breaks_count_toward_the_100", QString(60, QLatin1Char('a')) + "\n" + QString(60, QLatin1Char('b')),
     Saida::Ok, std::string(60, 'a') + "\n" + std::string(39, 'b')},
};

// GoogleTest finds this by argument type and prints the case by its name in a failure, not as raw
// bytes. It has to stay in the same namespace as the type.
void PrintTo(const JustificativaCase& c, std::ostream* os) { *os << c.name; }

// Joins the SaveRules helpers with a table parameter, so each row of the table runs as a test with
// its own database session.
class JustificativaDialog : public SaveRules, public ::testing::WithParamInterface<JustificativaCase> {};

TEST_P(JustificativaDialog, GivesWhatTheUserConfirmed) {
    const JustificativaCase& c = GetParam();
    OpenOrder(1001);
    // The dialog has the receipts window as its parent but is released here first. A Qt child
    // removes itself from its parent when destroyed, so it is not deleted twice.
    std::unique_ptr<TF_Justificativa> dialogo(TForm::Create<TF_Justificativa>(details));
    ui.OnModal([&](QDialog& Window) {
        auto& d = dynamic_cast<TF_Justificativa&>(Window);
        EXPECT_EQ(QApplication::focusWidget(), d.Memo1) << "the justification is typed at once";
        const QStringList linhas = c.typed.split(QLatin1Char('\n'));
        for (int i = 0; i < linhas.size(); ++i) {
            if (i > 0) QTest::keyClick(d.Memo1, Qt::Key_Return);
            QTest::keyClicks(d.Memo1, linhas[i]);
        }
        // Escape is sent to the memo, where the focus is, to show that it confirms like "&Ok",
        // while the close box gives nothing.
        switch (c.saida) {
            case Saida::Ok: d.B_Sair->click(); break;
            case Saida::Escape: QTest::keyClick(d.Memo1, Qt::Key_Escape); break;
            case Saida::Cancelar: d.b_Cancelar->click(); break;
            case Saida::CloseBox: d.close(); break;
        }
    });
    dialogo->ShowModal();
    // The dialog object outlives its closing, which is why its visibility and its vObservacao can
    // still be read here.
    EXPECT_FALSE(dialogo->isVisible());
    EXPECT_EQ(dialogo->vObservacao, c.expected);
}

// The case names become part of the test names, so they must be unique and use only ASCII letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, JustificativaDialog, ::testing::ValuesIn(kJustificativas),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveRules, JustificativaDialogLooksAsTheManagerExpects) {
    OpenOrder(1001);
    std::unique_ptr<TF_Justificativa> dialogo(TForm::Create<TF_Justificativa>(details));
    EXPECT_EQ(dialogo->parent(), details) << "owned by the receipts window";
    EXPECT_EQ(dialogo->Caption().toStdString(), "Justificativa Alteração KM Negociado");
    EXPECT_EQ(dialogo->width(), 400);
    EXPECT_EQ(dialogo->B_Sair->Caption().toStdString(), "&Ok");
    EXPECT_EQ(dialogo->b_Cancelar->Caption().toStdString(), "&Cancelar");
    EXPECT_EQ(dialogo->b_Cancelar->Hint().toStdString(), "Fechar a tela");
    EXPECT_EQ(dialogo->Label1->Caption().toStdString(), "Justifique a alteração do KM Negociado");
    EXPECT_EQ(dialogo->Memo1->size(), QSize(318, 89));
    EXPECT_EQ(dialogo->vObservacao, "");
    // A text pasted in beyond the limit is cut too.
    dialogo->Memo1->setFocus();
    // Inserting the text directly sends no key presses, so this shows that the limit also holds
    // for text that does not come from typing.
    dialogo->Memo1->insertPlainText(QString(150, QLatin1Char('x')));
    EXPECT_EQ(dialogo->Memo1->Text().size(), 100);
}

// ---- the outside-carrier test ------------------------------------------------------------

// Company 1 "12.345.678/0001-90", its branch 2 (not affiliated) "12.345.678/0002-71", and the
// affiliated firm 3; carrier 4 is the company without punctuation, 10 the branch, 9 the affiliate.
struct TerceiroCase {
    // A pair of carrier and company with the expected answer; the reason is printed when a row
    // fails.
    double transportadora, empresa;
    bool terceiro;
    const char* why;
};

// The relation does not work both ways: the branch's carrier 10 is no outsider to company 1, but
// the company's carrier 4 is an outsider to branch 2. A carrier without a registry number counts
// as outside, a carrier that does not exist does not.
const TerceiroCase kTerceiros[] = {
    {4, 1, false, "the company itself, registry number without punctuation"},
    {10, 1, false, "a non-affiliated branch of the company"},
    {9, 1, true, "an affiliated firm carries as an outside carrier"},
    {1, 1, true, "an ordinary carrier"},
    {12, 1, true, "a carrier without registry number"},
    {999, 1, false, "no such carrier"},
    {4, 2, true, "the head office is no branch of its branch"},
    {10, 2, false, "the branch's own registry number"},
    {9, 3, false, "the affiliated firm's own carrier"},
};

TEST_F(SaveRules, VerificaFreteTerceiroRecognisesOutsideCarriers) {
    OpenOrder(1001);
    // EXPECT lets the loop go on after a wrong answer, so one run reports each failing pair.
    for (const TerceiroCase& c : kTerceiros) {
        EXPECT_EQ(details->VerificaFreteTerceiro(c.transportadora, c.empresa), c.terceiro)
            << "carrier " << c.transportadora << " for company " << c.empresa << ": " << c.why;
    }
}

TEST_F(SaveRules, VerificaFreteTerceiroCountsAFailureAsNoOutsideCarrierAndKeepsTheTransactionUsable) {
    OpenOrder(1001);
    // Replaces a database function with one that always raises an error, which makes the carrier
    // test fail on the server. Carrier 1 with company 1 normally answers true, so the false below
    // can only come from the failure.
    db.exec(
        "create or replace function talix.so_alfanumerico(p_texto text) returns text language plpgsql as "
        "$$ begin raise exception 'registro indisponível'; end $$");
    TDatabase& banco = TDatabase::ByName("Data_Base");
    // PostgreSQL refuses further statements in a transaction after an error until it is rolled
    // back, at least to a savepoint. The carrier test is called inside an open transaction to show
    // that its failure does not spoil the caller's.
    banco.StartTransaction();
    EXPECT_FALSE(details->VerificaFreteTerceiro(1, 1));
    TQuery q("Data_Base");
    // The simplest query there is: if it fails, the cause is the state of the transaction and not
    // the query.
    q.SQL().Add("select 1 ok");
    EXPECT_NO_THROW(q.Open()) << "the save that asked goes on in the same transaction";
    banco.Rollback();
}

// ---- the save rules, from the editor -----------------------------------------------------

struct Typed {
    // One field by object name and the text typed over its content; an empty text clears the
    // field.
    const char* control;
    const char* text;
};
using Expected = std::vector<std::pair<const char*, const char*>>;

// The members follow the order in which the test uses them. A null before, meanwhile or
// justification skips that step. A null message means that the first save must succeed, and then
// kind, focus, record and correction are not looked at. The stored expressions are checked in both
// kinds of case, after the editor has closed.
struct SaveCase {
    const char* name;
    const char* user;
    int receipt;
    const char* before;         // run as administrator before the login
    std::vector<Typed> typed;   // the user's changes
    const char* meanwhile;      // run as administrator before the save: another desk's change
    const char* justification;  // typed when the dialog is expected on the first save
    const char* message;        // the refusal; none when the first save is stored
    TMsgDlgType kind;
    const char* focus;              // where the refusal leaves the focus
    Expected record;                // fields of the row still in editing after the refusal
    std::vector<Typed> correction;  // typed after the refusal
    const char* correctionJustification;
    Expected stored;  // expressions on the stored row after everything
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

const char* const kSemTipoFrota = "Atenção! Tipo Frota não informado";
const char* const kSemJustificativa =
    "Atenção! Para alterar o KM Negociado ou KM Negociado Terra é necessário informar a justificativa para o "
    "Gestor aprovar";
// The blank at the end belongs to the expected text, because messages are compared whole.
const char* const kInativa =
    "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ";
const char* const kTerceiro =
    "Atenção! Para Fretes por conta de Terceiro, os campos CTe, Série e Placa Veículo são de preenchimento "
    "obrigatórios! Por favor, preencha esses campos para prosseguir com o Fechamento! ";
const char* const kNaoCadastrada = "Transportadora não cadastrada!";

// The rules' own cases are the receipt unit's table; these show the editor's part: its fields, its
// focus, its dialogs and what the server stores.
// Receipt 7001: carrier 1 (an outside carrier, per-km), fleet type 1, km 120 + 15, CTe "000123" series "1".
const SaveCase kSaves[] = {
    {"linked_receipt_is_stored_with_freight_0",
     "ANA",
     7007,
     nullptr,
     {{"DBEdit4", "CT-9"}, {"DBEdit8", "A"}},
     nullptr,
     nullptr,
     nullptr,
     mtCustom,
     nullptr,
     {},
     {},
     nullptr,
     {{"valor_frete", "0"}, {"ctrc", "CT-9"}}},
    // a sector receipt: a per-km one refuses the empty fleet type already when the field is left
    {"no_fleet_type_is_refused_at_the_fleet_type_field",
     "ANA",
     7005,
     nullptr,
     {{"DBEdit6", ""}},
     nullptr,
     nullptr,
     kSemTipoFrota,
     mtWarning,
     "DBEdit6",
     {},
     {{"DBEdit6", "1"}},
     nullptr,
     {{"codigo_tipo_frota", "1"}}},
    {"supervisor_changing_only_the_dirt_km_justifies_it",
     "CARLOS",
     7001,
     nullptr,
     {{"EdtKM_NEGOCIADO_TERRA", "20"}},
     nullptr,
     "Desvio pela ponte nova",
     nullptr,
     mtCustom,
     nullptr,
     {},
     {},
     nullptr,
     {{"km_negociado_terra", "20"},
      {"km_negociado", "120"},
      {"justificativa_km_negociado", "Desvio pela ponte nova"},
      {"usuario_alteracao_km", "CARLOS"},
      {"data_alteracao_km::date = current_date", "true"}}},
    {"blank_justification_restores_both_km",
     "CARLOS",
     7001,
     nullptr,
     {{"EdtKM_NEGOCIADO", "125"}, {"EdtKM_NEGOCIADO_TERRA", "20"}},
     nullptr,
     "  \n ",
     kSemJustificativa,
     mtWarning,
     "EdtKM_NEGOCIADO",
     {{"km_negociado", "120"},
      {"km_negociado_terra", "15"},
      {"justificativa_km_negociado", "  \n "},
      {"usuario_alteracao_km", "CARLOS"}},
     {{"EdtKM_NEGOCIADO_TERRA", "20"}},
     "Estrada de terra alagada",
     {{"km_negociado_terra", "20"},
      {"km_negociado", "120"},
      {"justificativa_km_negociado", "Estrada de terra alagada"}}},
    {"carrier_inactivated_meanwhile_is_refused",
     "ANA",
     7001,
     nullptr,
     {{"DBEdit13", "Conferido"}},
     "update talix_ven.entidade set ativa = 0 where id_entidade = 301",
     nullptr,
     kInativa,
     mtError,
     "DBEdit1",
     {},
     {{"DBEdit1", "4"}},
     nullptr,
     {{"sequencial_transportadora", "4"}, {"observacao2", "Conferido"}}},
    {"carrier_left_without_entity_counts_as_inactive",
     "ANA",
     7001,
     nullptr,
     {{"DBEdit13", "Conferido"}},
     "update talix_ven.transportadora set id_entidade = null where sequencial_transportadora = 1",
     nullptr,
     kInativa,
     mtError,
     "DBEdit1",
     {},
     {{"DBEdit1", "4"}},
     nullptr,
     {{"sequencial_transportadora", "4"}}},
    {"outside_carrier_without_series_is_refused",
     "ANA",
     7001,
     nullptr,
     {{"DBEdit8", ""}},
     nullptr,
     nullptr,
     kTerceiro,
     mtError,
     "DBEdit8",
     {},
     {{"DBEdit8", "2"}},
     nullptr,
     {{"serie", "2"}}},
    {"outside_carrier_of_a_truck_without_plate_is_refused",
     "ANA",
     7001,
     "update talix_pec.pesagem_gado set placa_caminhao = null where id_pesagem_gado = 5001",
     {{"DBEdit13", "Sem placa"}},
     nullptr,
     nullptr,
     kTerceiro,
     mtError,
     "DBEdit1",
     {},
     {{"DBEdit1", "4"}},
     nullptr,
     {{"sequencial_transportadora", "4"}}},
    {"the_company_itself_needs_no_document",
     "ANA",
     7001,
     nullptr,
     {{"DBEdit1", "4"}, {"DBEdit4", ""}, {"DBEdit8", ""}},
     nullptr,
     nullptr,
     nullptr,
     mtCustom,
     nullptr,
     {},
     {},
     nullptr,
     {{"sequencial_transportadora", "4"}, {"coalesce(ctrc, '')", ""}, {"coalesce(serie, '')", ""}}},
    {"an_affiliated_firm_is_an_outside_carrier",
     "ANA",
     7001,
     nullptr,
     {{"DBEdit1", "9"}, {"DBEdit4", ""}, {"DBEdit8", ""}},
     nullptr,
     nullptr,
     kTerceiro,
     mtError,
     "DBEdit4",
     {},
     {{"DBEdit4", "CT-300"}, {"DBEdit8", "B"}},
     nullptr,
     {{"sequencial_transportadora", "9"}, {"ctrc", "CT-300"}, {"serie", "B"}}},
    {"carrier_deleted_since_the_carrier_step_is_refused",
     "ANA",
     7001,
     "insert into talix_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, cgc, "
     "id_calculo_frete_compra) values (50, 301, 'Transportes Efêmeros', '34.567.890/0001-12', 1)",
     {{"DBEdit1", "50"}},
     "delete from talix_ven.transportadora where sequencial_transportadora = 50",
     nullptr,
     kNaoCadastrada,
     mtError,
     "DBEdit1",
     {},
     {{"DBEdit1", "1"}},
     nullptr,
     {{"sequencial_transportadora", "1"}}},
    // every permission that lets the km change asks why, not only 1: the employee's value reaches the rules
    {"a_km_permission_other_than_1_asks_the_justification_too",
     "ANA",
     7001,
     "update talix_rh.funcionario set permite_alterar_km_negociado = 2 where username = 'ANA'",
     {{"EdtKM_NEGOCIADO", "130"}},
     nullptr,
     "Balsa",
     nullptr,
     mtCustom,
     nullptr,
     {},
     {},
     nullptr,
     {{"km_negociado", "130"}, {"justificativa_km_negociado", "Balsa"}, {"usuario_alteracao_km", "ANA"}}},
    // values stored before the limits stay until the clerk changes them: a weighing's 5 200 km, a negative toll
    {"stored_values_beyond_the_limits_stay_while_untouched",
     "ANA",
     7001,
     "alter table talix_pec.recebimento_gado disable trigger tg_recebimento_gado_antes_alterar;"
     "update talix_pec.recebimento_gado set km_negociado = 5200, valor_pedagio = -5 where id_recebimento_gado = 7001;"
     "alter table talix_pec.recebimento_gado enable trigger tg_recebimento_gado_antes_alterar",
     {{"EdtKM_NEGOCIADO", "5200"}, {"DBEdit10", "1"}},
     nullptr,
     nullptr,
     nullptr,
     mtCustom,
     nullptr,
     {},
     {},
     nullptr,
     {{"km_negociado", "5200"}, {"valor_pedagio", "-5"}, {"valor_desconto_frete", "1"}}},
};

// Runs the editor scenario once for each row of kSaves, with the SaveRules helpers at hand.
class SaveRulesFromTheEditor : public SaveRules, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveRulesFromTheEditor, RefusesOrStoresAsTheRulesSay) {
    const SaveCase& c = GetParam();
    // Runs before the login, so the session and the editor already load the changed data.
    if (c.before) db.exec(c.before);
    OpenReceipt(c.receipt, c.user);
    // The row as it stands before the editor opens, for the later check that a refused save wrote
    // nothing.
    const std::string before = Row(c.receipt);

    Edit([&](TF_Editor& editor) {
        TQuery* record = editor.MainTable;
        // the state the opening sequence leaves for the rules
        editor.kmNegociado = record->FieldByName("KM_NEGOCIADO")->AsFloat();
        editor.KmNegociadoTerra = record->FieldByName("KM_NEGOCIADO_TERRA")->AsFloat();
        // A receipt that has no carrier yet counts as being filled in for the first time.
        editor.inserindo = record->FieldByName("SEQUENCIAL_TRANSPORTADORA")->IsNull();

        for (const Typed& t : c.typed) Type(editor, t.control, QString::fromUtf8(t.text));
        // Comes after the typing on purpose. The case of the deleted carrier needs code 50 to pass
        // the check at its field first, so that only the save finds it gone.
        if (c.meanwhile) db.exec(c.meanwhile);
        // The dialog and the message both open inside the click on save, so both replies have to
        // be waiting by then.
        if (c.justification) Justify(QString::fromUtf8(c.justification));
        if (c.message) ui.Answer(mrOk);
        const size_t shown = ui.Shown().size();
        editor.B_Grava->click();
        if (!c.message) {
            EXPECT_EQ(ui.Shown().size(), shown) << "no message on a save the rules accept";
            EXPECT_FALSE(editor.isVisible()) << "a stored receipt closes the editor";
            // Leaves only the lambda; the checks on the stored row after Edit still run.
            return;
        }

        // Stopping here on a wrong count keeps Last from reading another step's message. Edit then
        // closes the editor that was left open.
        ASSERT_EQ(ui.Shown().size(), shown + 1) << "the refusal shows its message";
        EXPECT_EQ(ui.Last().Text.toStdString(), c.message);
        EXPECT_EQ(ui.Last().Kind, c.kind);
        EXPECT_EQ(ui.Last().Buttons, mbOK);
        EXPECT_TRUE(editor.isVisible()) << "the editor stays open";
        EXPECT_EQ(record->State(), dsEdit) << "the row stays in editing";
        EXPECT_EQ(Row(c.receipt), before) << "nothing reaches the database";
        if (c.focus) {
            // The message box took the activation with it, and an inactive window reports no focus
            // widget to the application.
            if (QApplication::activeWindow() != &editor) ShowActive(&editor);  // back from the dialog, as a desk is
            // Handles events still waiting, so that a pending change of focus is complete before
            // it is checked.
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), editor.findChild<QWidget*>(QString::fromLatin1(c.focus)));
        }
        // Reads the row still in editing, not the database. After a blank justification the km are
        // back at their old values, while the blank text and the user's name remain in the row.
        for (const auto& [field, value] : c.record) EXPECT_EQ(record->FieldByName(field)->AsString(), value) << field;

        for (const Typed& t : c.correction) Type(editor, t.control, QString::fromUtf8(t.text));
        // The second save asks again when the km still differs, so a new reply has to be queued
        // for it.
        if (c.correctionJustification) Justify(QString::fromUtf8(c.correctionJustification));
        editor.B_Grava->click();
        EXPECT_EQ(ui.Shown().size(), shown + 1) << "the corrected receipt saves without another message";
        EXPECT_FALSE(editor.isVisible()) << "a stored receipt closes the editor";
    });

    // A dialog that was expected but never opened leaves its reply unused. The checks inside the
    // editor would not notice that.
    EXPECT_TRUE(ui.AllUsed()) << "every expected box and dialog was shown";
    for (const auto& [expression, value] : c.stored) EXPECT_EQ(Stored(c.receipt, expression), value) << expression;
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveRulesFromTheEditor, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- bad input ---------------------------------------------------------------------------

// What the user does to one field of receipt 7001 and what the desk answers.
enum class Resposta {
    NoCampo,     // the error window at the field; the value is not written and the focus stays
    NaGravacao,  // the field takes it; the save refuses with a warning and the focus goes back there
    Guardado,    // the field keeps what the column holds and the save stores it
};

// A refused input leaves stored null, and rows that give no notice rely on its default of null.
// The meaning of message depends on resposta: a text shown to the user, or an SQL expression read
// back from the row.
struct BadInputCase {
    const char* name;
    const char* control;
    QString typed;
    bool pasted;
    Resposta resposta;
    const char* message;           // the text shown, or the expression stored
    const char* stored;            // Guardado: the stored value of message's expression
    const char* notice = nullptr;  // Guardado: what the field says of the paste
};

void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

// Dates are typed as digits only, and the mask adds the separators: 31022027 is reported as
// '31/02/2027'. Typing past a column's length just stops, while a cut paste also shows a notice. A
// pasted line break turns into one blank that counts: "CT-0001234", a blank and nine more digits
// fill the 20 places of the CTe.
const BadInputCase kBadInputs[] = {
    {"letters_in_the_head_count", "DBEdit9", "doze", false, Resposta::NoCampo, "'doze' não é um valor numérico válido"},
    {"letters_in_the_carrier_code", "DBEdit1", "1a", false, Resposta::NoCampo, "'1a' não é um valor inteiro válido"},
    {"decimal_fleet_type", "DBEdit6", "1,5", false, Resposta::NoCampo, "'1,5' não é um valor inteiro válido"},
    {"carrier_code_beyond_its_column", "DBEdit1", "99999999999", false, Resposta::NoCampo,
     "'99999999999' está fora do intervalo permitido"},
    {"additional_value_beyond_what_is_kept", "DBEdit7", "12345678901234567", false, Resposta::NoCampo,
     "'12345678901234567' está fora do intervalo permitido"},
    {"impossible_due_date", "AdrockDBDateTimeEdit2", "31022027", false, Resposta::NoCampo,
     "'31/02/2027' não é uma data válida"},
    {"due_date_typed_partly", "AdrockDBDateTimeEdit2", "1503", false, Resposta::NoCampo,
     "'15/03/' não é uma data válida"},
    {"negative_head_count", "DBEdit9", "-3", false, Resposta::NaGravacao,
     "Atenção! A quantidade de cabeças negociadas não pode ser negativa."},
    {"negative_additional_value", "DBEdit7", "-50", false, Resposta::NaGravacao,
     "Atenção! O Valor Adicional não pode ser negativo."},
    {"negative_discount", "DBEdit10", "-10", false, Resposta::NaGravacao,
     "Atenção! O Valor Desconto não pode ser negativo."},
    {"negative_toll", "edtValorPedagioKM", "-1", false, Resposta::NaGravacao,
     "Atenção! O Valor Pedágio não pode ser negativo."},
    {"cte_longer_than_its_column", "DBEdit4", QString(30, QLatin1Char('7')), false, Resposta::Guardado, "ctrc",
     "77777777777777777777"},
    {"series_longer_than_its_column", "DBEdit8", "ABCDEFG", true, Resposta::Guardado, "serie", "ABCDE",
     "O texto colado foi cortado: o campo guarda até 5 caracteres."},
    {"cte_pasted_on_two_lines_beyond_its_column", "DBEdit4", "CT-0001234\r\n5678901234567890", true, Resposta::Guardado,
     "ctrc", "CT-0001234 567890123", "O texto colado foi cortado: o campo guarda até 20 caracteres."},
    {"remark_pasted_with_line_breaks_and_control_characters", "DBEdit13",
     QString::fromUtf8("linha 1\r\nlinha 2\tfim\x07"), true, Resposta::Guardado, "observacao2", "linha 1 linha 2 fim"},
};

// Runs each row of kBadInputs against receipt 7001, with the SaveRules helpers at hand.
class BadInput : public SaveRules, public ::testing::WithParamInterface<BadInputCase> {};

// The input is typed or pasted first, and the switch then follows one of three courses: an error
// at the field, a refusal at the save, or a value that is kept and stored. Each course has to end
// with the editor closed, as Edit demands.
TEST_P(BadInput, IsRefusedOrKeptAsTheColumnHoldsIt) {
    const BadInputCase& c = GetParam();
    OpenReceipt(7001, "ANA");
    const std::string before = Row(7001);
    Edit([&](TF_Editor& editor) {
        auto* field = editor.findChild<QLineEdit*>(QString::fromLatin1(c.control));
        ASSERT_NE(field, nullptr) << c.control;
        // The bound field's text before any typing. It serves to prove that refused text was not
        // written, and later to type the good value back.
        const std::string loaded = static_cast<TDBEdit*>(field)->Field()->AsString();
        QString erro;
        // The error window opens while the field is being left, so its handler is set up before
        // the typing. The other courses expect no such window, and a handler left over would make
        // AllUsed fail.
        if (c.resposta == Resposta::NoCampo) {
            ui.OnModal([&](QDialog& Window) {
                auto& janela = dynamic_cast<TF_Erro&>(Window);
                erro = janela.Memo1->toPlainText();
                janela.SpeedButton1->click();
            });
        }
        const size_t shown = ui.Shown().size();
        if (c.notice) ui.Answer(mrOk);
        // Pasting goes through the clipboard and Ctrl+V, so that the field receives the text in
        // one piece, with line breaks and control characters; typed keys would arrive one at a
        // time.
        if (c.pasted) {
            ShowActive(&editor);
            FocusOn(field);
            field->selectAll();
            QGuiApplication::clipboard()->setText(c.typed);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Tab);
        } else {
            Type(editor, c.control, c.typed);
        }

        switch (c.resposta) {
            case Resposta::NoCampo:
                EXPECT_EQ(erro.toStdString(), c.message);
                EXPECT_EQ(editor.focusWidget(), field) << "the focus stays where the value can be fixed";
                EXPECT_EQ(static_cast<TDBEdit*>(field)->Field()->AsString(), loaded)
                    << "the refused text is not written";
                // the user types the value back (a date without its separators, as the mask takes it)
                Type(editor, c.control, QString::fromStdString(loaded).remove(QLatin1Char('/')));
                // Without a change to discard, this answer stays unused. That is why the check of
                // AllUsed further down leaves this course out.
                ui.Answer(mrNo);  // in case the opening left a change to discard
                editor.B_Sair->click();
                break;
            case Resposta::NaGravacao: {
                // These values are accepted when the field is left; it is the save that shows the
                // warning, so the answer is queued only now.
                ui.Answer(mrOk);
                editor.B_Grava->click();
                ASSERT_FALSE(ui.Shown().empty());
                EXPECT_EQ(ui.Last().Text.toStdString(), c.message);
                EXPECT_EQ(ui.Last().Kind, mtWarning);
                EXPECT_TRUE(editor.isVisible());
                QApplication::processEvents();
                EXPECT_EQ(editor.focusWidget(), field) << "the focus goes where the value can be fixed";
                // Zero is the nearest value that is not negative, which shows that the rule
                // refuses only what lies below it.
                Type(editor, c.control, "0");
                editor.B_Grava->click();
                EXPECT_FALSE(editor.isVisible()) << "the corrected value is stored";
                break;
            }
            case Resposta::Guardado:
                // Stops before Last is read when no notice appeared, as Last would then have
                // nothing of this step to show.
                ASSERT_EQ(ui.Shown().size(), shown + (c.notice ? 1 : 0)) << "a cut paste says so, a whole one nothing";
                if (c.notice) EXPECT_EQ(ui.Last().Text.toStdString(), c.notice);
                EXPECT_EQ(field->text().toStdString(), c.stored) << "the field shows what will be stored";
                editor.B_Grava->click();
                EXPECT_FALSE(editor.isVisible());
                break;
        }
    });
    if (c.resposta != Resposta::NoCampo) EXPECT_TRUE(ui.AllUsed());
    if (c.resposta == Resposta::NoCampo) EXPECT_EQ(Row(7001), before) << "nothing the user did not accept is stored";
    // For this course message holds the column to read, here compared with the text the field
    // showed.
    if (c.resposta == Resposta::Guardado) EXPECT_EQ(Stored(7001, c.message), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveRules, ADiscountBeyondTheFreightIsRefusedAtTheDiscount) {
    // as a desk stored it before the rule and the server's check: 540 + 93 + 180 - 900; it stays
    // until the discount changes, and a discount of 901 is refused
    db.exec(
        "alter table talix_pec.recebimento_gado disable trigger tg_recebimento_gado_antes_alterar;"
        "update talix_pec.recebimento_gado set valor_desconto_frete = 900, valor_frete = -87 "
        "where id_recebimento_gado = 7001;"
        "alter table talix_pec.recebimento_gado enable trigger tg_recebimento_gado_antes_alterar");
    OpenReceipt(7001, "ANA");
    Edit([&](TF_Editor& editor) {
        // The value has to differ from the stored 900: an untouched discount is let through,
        // whereas 901 is judged anew and exceeds the 813.
        Type(editor, "DBEdit10", QStringLiteral("901"));
        ui.Answer(mrOk);
        editor.B_Grava->click();
        EXPECT_EQ(ui.Last().Text.toStdString(), "Atenção! O Valor Desconto não pode ser maior que o valor do frete.");
        QApplication::processEvents();
        EXPECT_EQ(editor.focusWidget(), editor.DBEdit10);
        // Answers the question about unsaved changes, so the editor closes without storing the
        // 901.
        ui.Answer(mrNo);
        editor.B_Sair->click();
    });
}

// The server keeps what the desk refuses, with the same sentence for a plain client.
TEST_F(SaveRules, TheServerRefusesNegativeFreightValuesWithTheDesksSentence) {
    // The same freight of -87 appears twice: together with a discount of 900 the server names the
    // discount, on its own it names the freight. The sentence therefore depends on which values
    // come with the change.
    const std::pair<const char*, const char*> kCases[] = {
        {"km_negociado = -1", "Atenção! O KM Negociado não pode ser negativo."},
        {"km_negociado_terra = -0.5", "Atenção! O KM Negociado Terra não pode ser negativo."},
        {"cabecas_negociada = -2", "Atenção! A quantidade de cabeças negociadas não pode ser negativa."},
        {"valor_pedagio = -5", "Atenção! O Valor Pedágio não pode ser negativo."},
        {"valor_adicional_frete = -1", "Atenção! O Valor Adicional não pode ser negativo."},
        {"valor_desconto_frete = -1", "Atenção! O Valor Desconto não pode ser negativo."},
        {"valor_desconto_frete = 900, valor_frete = -87",
         "Atenção! O Valor Desconto não pode ser maior que o valor do frete."},
        {"valor_frete = -87", "Atenção! O Valor Frete não pode ser negativo."},
    };
    PgConn admin = db.connect();
    for (const auto& [change, sentence] : kCases) {
        // receipt 7002 has no carrier yet: only the value itself is at stake
        PGresult* r = PQexec(admin.get(), ("update talix_pec.recebimento_gado set " + std::string(change) +
                                           " where id_recebimento_gado = 7002")
                                              .c_str());
        const std::string raw = PQresultErrorMessage(r);
        PQclear(r);
        EXPECT_FALSE(raw.empty()) << change << " was stored";
        // Dollar quoting lets the raw error text contain single quotes without escaping. The
        // server's function then reduces that text to the sentence a user would read.
        EXPECT_EQ(db.scalar("select pkg_erro.mensagem_erro($$" + raw + "$$)"), sentence) << change;
    }
    // A last look at the row: the refused km of -1 left nothing behind, whether the column held
    // null or 0.
    EXPECT_EQ(db.scalar("select coalesce(km_negociado, 0) from talix_pec.recebimento_gado "
                        "where id_recebimento_gado = 7002"),
              "0");
}

// A combined carrier whose calculation also names a table kind is priced as combined: the opening
// keeps its km and agreed value, the desk asks nothing, and the server stores the untouched save of a
// user who may change km.
TEST_F(SaveRules, ACombinedCarrierWithATableKindKeepsItsKmAndAgreedValueThroughTheSave) {
    // Gives the combined carrier's calculation a table kind as well, so that the row could be
    // taken for either way of pricing.
    db.exec(
        "update talix_ven.calculo_frete set tipo_tabela_preco_gado = 1, id_preco_frete_coleta = 20 "
        "where id_calculo_frete = 3");
    // Fleet type, CTe and series are filled in so that the rules demanding them do not stop the
    // save before the pricing matters.
    db.exec(
        "update talix_pec.recebimento_gado set codigo_tipo_frota = 1, ctrc = 'CT-7006', serie = '1' "
        "where id_recebimento_gado = 7006");
    OpenReceipt(7006, "CARLOS");
    Edit([&](TF_Editor& editor) {
        const size_t shown = ui.Shown().size();
        // Saved without typing anything, by a user who may change the km. A km altered by the
        // opening itself would bring up the justification dialog here.
        editor.B_Grava->click();
        EXPECT_EQ(ui.Shown().size(), shown) << "the save asks nothing and shows nothing";
        EXPECT_FALSE(editor.isVisible()) << "the receipt was stored";
    });
    // Each part counts as 0 when null, so the sum does not depend on how the km is split between
    // the two columns.
    EXPECT_EQ(Stored(7006, "coalesce(km_negociado, 0) + coalesce(km_negociado_terra, 0)"), "200.5");
    EXPECT_EQ(Stored(7006, "valor_frete::numeric(12, 2)"), "3500.00");
    EXPECT_EQ(Stored(7006, "justificativa_km_negociado is null"), "true");
}

// A km no truck drives in one trip is a slip of the keys: it is refused at its field with a message
// of its own, instead of a price table said to be missing, and the km as it was comes back.
TEST_F(SaveRules, AKmBeyondOneTruckTripIsRefusedAtItsField) {
    OpenReceipt(7001, "CARLOS");  // allowed to change the km
    Edit([&](TF_Editor& editor) {
        const std::pair<const char*, const char*> kCampos[] = {
            {"EdtKM_NEGOCIADO", "Atenção! O KM Negociado não pode passar de 5.000 km numa viagem."},
            {"EdtKM_NEGOCIADO_TERRA", "Atenção! O KM Negociado Terra não pode passar de 5.000 km numa viagem."},
        };
        for (const auto& [control, message] : kCampos) {
            SCOPED_TRACE(control);
            auto* field = static_cast<TDBEdit*>(editor.findChild<QLineEdit*>(QString::fromLatin1(control)));
            // Read anew for each field, since the refusal has to bring back that field's own km.
            const double before = field->Field()->AsFloat();
            const size_t shown = ui.Shown().size();
            // Queued before the typing, because the message appears when Tab leaves the field and
            // not at the save.
            ui.Answer(mrOk);
            Type(editor, control, "99999999");
            // Exactly one more message: a second one, such as a complaint about a missing price,
            // would fail here.
            ASSERT_EQ(ui.Shown().size(), shown + 1) << "only the km's own message";
            EXPECT_EQ(ui.Last().Text.toStdString(), message);
            EXPECT_EQ(ui.Last().Kind, mtWarning);
            EXPECT_EQ(field->Field()->AsFloat(), before);
            EXPECT_EQ(editor.focusWidget(), field);
        }
        // Both km are back at their old values, so this save has nothing to justify and no reply
        // is queued for it.
        editor.B_Grava->click();
        EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_TRUE(ui.AllUsed());
    // Both columns in one text, so a single comparison shows that 120 and 15 are still in place.
    EXPECT_EQ(Stored(7001, "km_negociado::text || '+' || km_negociado_terra"), "120+15");
}

// An additional value beyond the installation's limit is saved only when the clerk confirms it;
// declining keeps the editor open at the value.
TEST_F(SaveRules, AnAdditionalValueBeyondTheLimitIsSavedOnlyWhenConfirmed) {
    OpenReceipt(7001, "ANA");
    Edit([&](TF_Editor& editor) {
        Type(editor, "DBEdit7", "12000");
        // Declining comes first: the save stops, the editor stays open and the focus returns to
        // the value of 12000, which is above the limit of 5000.
        ui.Answer(mrNo);
        editor.B_Grava->click();
        EXPECT_EQ(ui.Last().Text.toStdString(),
                  "Atenção! O Valor Adicional de 12.000,00 passa do limite de 5.000,00. Confirma o valor?");
        EXPECT_EQ(ui.Last().Kind, mtConfirmation);
        EXPECT_EQ(ui.Last().Buttons, mbYesNo);
        EXPECT_TRUE(editor.isVisible());
        QApplication::processEvents();
        EXPECT_EQ(editor.focusWidget(), editor.DBEdit7);
        // The earlier refusal is not remembered, so the second save asks again and needs its own
        // answer.
        ui.Answer(mrYes);
        editor.B_Grava->click();
        EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(Stored(7001, "valor_adicional_frete"), "12000");
}

// The limit is the installation's setting; what cannot be read as a positive amount gives 5.000,00.
TEST(ReceiptLimits, TheAdditionalValueLimitIsTheInstallationsSettingOr5000) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Notes where the settings live before they are redirected. For
    // <base>/talix/fechamento-frete.ini this holds <base>/talix, and the last line of the test
    // takes its parent, <base>, to restore the path.
    const QString original = QFileInfo(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("talix"),
                                                 QStringLiteral("fechamento-frete"))
                                           .fileName())
                                 .dir()
                                 .absolutePath();
    // Applies to the whole process and to QSettings objects created from now on, so it has to come
    // before the first reading of the limit and be undone at the end.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    // A point separates thousands and a comma the decimals, so "8.000,00" is 8000. In an INI file
    // an unquoted comma also splits a value into a list, which is why both a bare and a quoted
    // amount are tried. Null writes no setting at all, and neither a word nor a negative amount
    // counts as a limit.
    const std::pair<const char*, double> kCases[] = {
        {nullptr, 5000}, {"8000", 8000}, {"8.000,00", 8000}, {"\"2.500,50\"", 2500.5}, {"muito", 5000}, {"-1", 5000},
    };
    const QString path = QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("talix"),
                                   QStringLiteral("fechamento-frete"))
                             .fileName();
    // The loop truncates this file, so the test stops here unless the path really lies in the
    // temporary directory; otherwise the user's own settings would be overwritten.
    ASSERT_TRUE(path.startsWith(dir.path()));
    for (const auto& [value, expected] : kCases) {
        // The folder for the settings does not exist yet in the new temporary directory, and
        // opening a file for writing does not create it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (value) file.write(QByteArray("[Frete]\nLimiteAdicionalDesconto=") + value + "\n");
        file.close();
        EXPECT_EQ(receipt_limits::LimiteAdicionalDesconto(), expected) << (value ? value : "(none)");
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QFileInfo(original).absolutePath());
}

// The period of the list: a date typed partly or naming no day is refused at its field and the
// list keeps what it shows.
TEST_F(SaveRules, APeriodDateThatNamesNoDayIsRefusedAtItsField) {
    Login("ANA", "ana");
    OpenList();
    const int shown = list->Q_Ordem_Compra->RecordCount();
    // With an empty list the later check that it keeps its rows would prove nothing.
    ASSERT_GT(shown, 0);
    // The first entry is complete but names 31 February; the second stops after the day.
    for (const QString& typed : {QStringLiteral("31022026"), QStringLiteral("15")}) {
        FocusOn(list->AdrockDateTimeEdit1);
        list->AdrockDateTimeEdit1->selectAll();
        QTest::keyClicks(list->AdrockDateTimeEdit1, typed);
        // The warning opens inside the click on the search button, so its answer has to be ready
        // beforehand.
        ui.Answer(mrOk);
        list->B_Localiza->Click();
        EXPECT_EQ(ui.Last().Kind, mtWarning);
        // Only the fixed opening of the message is compared, as the rest depends on what was
        // typed. Its 26 characters include the blank after the colon; QString counts each accented
        // letter as one.
        EXPECT_EQ(ui.Last().Text.left(26).toStdString(), "Data inválida no período: ") << typed.toStdString();
        EXPECT_EQ(list->focusWidget(), list->AdrockDateTimeEdit1);
        // The dates are checked before the query is touched: it is still open and has as many rows
        // as before.
        EXPECT_TRUE(list->Q_Ordem_Compra->Active());
        EXPECT_EQ(list->Q_Ordem_Compra->RecordCount(), shown) << "the list keeps what it shows";
    }
}

}  // namespace

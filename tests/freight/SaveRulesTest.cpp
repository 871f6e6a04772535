// Saving a receipt's freight: the negotiated-km justification dialog, the outside-carrier test,
// and the save rules driven from the freight item editor as a clerk or supervisor would.
#include <gtest/gtest.h>

#include <QTest>

#include "FreightSession.h"
#include "freight/U_FechamentoFreteDetalhe.h"
#include "freight/U_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"

using namespace talix::test;

namespace {

class SaveRules : public FreightSession {};

using TF_Justificativa = TF_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado;

// ---- the justification dialog ------------------------------------------------------------

// How the user leaves the dialog after typing.
enum class Saida { Ok, Escape, Cancelar, CloseBox };

struct JustificativaCase {
    const char* name;
    QString typed;  // "\n" types Enter
    Saida saida;
    std::string expected;
};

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

void PrintTo(const JustificativaCase& c, std::ostream* os) { *os << c.name; }

class JustificativaDialog : public SaveRules, public ::testing::WithParamInterface<JustificativaCase> {};

TEST_P(JustificativaDialog, GivesWhatTheUserConfirmed) {
    const JustificativaCase& c = GetParam();
    OpenOrder(1001);
    std::unique_ptr<TF_Justificativa> dialogo(TForm::Create<TF_Justificativa>(details));
    ui.OnModal([&](QDialog& Window) {
        auto& d = dynamic_cast<TF_Justificativa&>(Window);
        EXPECT_EQ(QApplication::focusWidget(), d.Memo1) << "the justification is typed at once";
        const QStringList linhas = c.typed.split(QLatin1Char('\n'));
        for (int i = 0; i < linhas.size(); ++i) {
            if (i > 0) QTest::keyClick(d.Memo1, Qt::Key_Return);
            QTest::keyClicks(d.Memo1, linhas[i]);
        }
        switch (c.saida) {
            case Saida::Ok: d.B_Sair->click(); break;
            case Saida::Escape: QTest::keyClick(d.Memo1, Qt::Key_Escape); break;
            case Saida::Cancelar: d.b_Cancelar->click(); break;
            case Saida::CloseBox: d.close(); break;
        }
    });
    dialogo->ShowModal();
    EXPECT_FALSE(dialogo->isVisible());
    EXPECT_EQ(dialogo->vObservacao, c.expected);
}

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
    dialogo->Memo1->insertPlainText(QString(150, QLatin1Char('x')));
    EXPECT_EQ(dialogo->Memo1->Text().size(), 100);
}

// ---- the outside-carrier test ------------------------------------------------------------

// Company 1 "12.345.678/0001-90", its branch 2 (not affiliated) "12.345.678/0002-71", and the
// affiliated firm 3; carrier 4 is the company without punctuation, 10 the branch, 9 the affiliate.
struct TerceiroCase {
    double transportadora, empresa;
    bool terceiro;
    const char* why;
};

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
    for (const TerceiroCase& c : kTerceiros) {
        EXPECT_EQ(details->VerificaFreteTerceiro(c.transportadora, c.empresa), c.terceiro)
            << "carrier " << c.transportadora << " for company " << c.empresa << ": " << c.why;
    }
}

TEST_F(SaveRules, VerificaFreteTerceiroCountsAFailureAsNoOutsideCarrierAndKeepsTheTransactionUsable) {
    OpenOrder(1001);
    db.exec("create or replace function talix.so_alfanumerico(p_texto text) returns text language plpgsql as "
            "$$ begin raise exception 'registro indisponível'; end $$");
    TDatabase& banco = TDatabase::ByName("Data_Base");
    banco.StartTransaction();
    EXPECT_FALSE(details->VerificaFreteTerceiro(1, 1));
    TQuery q("Data_Base");
    q.SQL().Add("select 1 ok");
    EXPECT_NO_THROW(q.Open()) << "the save that asked goes on in the same transaction";
    banco.Rollback();
}

}  // namespace

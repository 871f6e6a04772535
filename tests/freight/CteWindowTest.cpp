// The check of the carriers' CT-e as a clerk uses it: a folder of files written from the demo's
// receipts chosen from the list, each row in its state, the conferring ones applied to their
// receipts, a divergent one only with a note, and the window printed.
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "FreightSession.h"
#include "freight/RelatorioConferenciaCte.h"
#include "freight/U_ConferenciaCte.h"
#include "support/CteXml.h"
#include "support/PdfText.h"

namespace talix::test {
namespace {

using cte_teste::Cte;

class CteWindow : public FreightSession {
protected:
    // Order 1002's CT-e (Pantaneiro, 7004 and 7005) confers; order 1001's (Rodoboi, 7001) diverges;
    // one file is no XML.
    CteWindow() {
        Escreve("pantaneiro.xml",
                cte_teste::Xml(cte_teste::DaTransportadora("67890123000145", 8890, "4183.50", {4501, 4502})));
        Cte rodoboi = cte_teste::DaTransportadora("34567890000112", 123, "850.00", {112});
        rodoboi.Versao = "3.00";
        rodoboi.Placa = "KLM5678";
        Escreve("rodoboi.xml", cte_teste::Xml(rodoboi));
        Escreve("texto.xml", "CT-e 123 da Rodoboi");
    }
    void Escreve(const QString& nome, const std::string& xml) {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(xml));
    }
    // Opens the window from the list of company 1 and hands it to Check while it is shown.
    void DaLista(const std::function<void(TF_ConferenciaCte&)>& Check) {
        ui.OnModal([&](QDialog& w) {
            auto* janela = qobject_cast<TF_ConferenciaCte*>(&w);
            ASSERT_NE(janela, nullptr) << "the list opened " << w.objectName().toStdString();
            ShowActive(janela);
            Check(*janela);
            janela->B_Sair->click();
        });
        list->b_cte->click();
    }
    static std::map<std::string, std::string> Situacoes(TF_ConferenciaCte& j) {
        std::map<std::string, std::string> s;
        TQuery* q = j.Q_Conferencia;
        for (int r = 0; r < q->RecordCount(); ++r)
            s[q->FieldByName("arquivo")->ValueAt(r).AsString()] = q->FieldByName("situacao")->ValueAt(r).AsString();
        return s;
    }
    static void Vai(TF_ConferenciaCte& j, const char* arquivo) {
        ASSERT_TRUE(j.Q_Conferencia->Locate("arquivo", Variant(std::string(arquivo)))) << arquivo;
    }
    std::string Documento(int recebimento) {
        return db.scalar(
            "select ctrc || '/' || serie || ' ' || (data_emissao_ctrc is not null) || ' ' || "
            "(data_entrada_ctrc is not null) from talix_pec.recebimento_gado where id_recebimento_gado = " +
            std::to_string(recebimento));
    }
    QTemporaryDir pasta;
};

}  // namespace

TEST_F(CteWindow, AFolderIsCheckedAndTheConferringCteIsAppliedToItsReceipts) {
    Login("ANA", "ana");
    OpenList();
    DaLista([&](TF_ConferenciaCte& j) {
        ui.AnswerOpen({pasta.path()});
        j.b_pasta->click();
        EXPECT_EQ(Situacoes(j),
                  (std::map<std::string, std::string>{
                      {"pantaneiro.xml", "confere"}, {"rodoboi.xml", "diverge"}, {"texto.xml", "arquivo inválido"}}));
        SaveScreenshot(j, "F_ConferenciaCte");

        // A file that is no CT-e is not applied.
        Vai(j, "texto.xml");
        ui.Answer(mrOk);
        j.b_lancar->click();
        EXPECT_EQ(ui.Last().Text.toStdString(),
                  "Só é lançado um CT-e que confere ou diverge; este está \"arquivo inválido\".");

        // Everything that confers, after the question.
        ui.Answer(mrYes);
        ui.Answer(mrOk);
        j.b_conferidos->click();
        EXPECT_EQ(ui.Last().Text.toStdString(), "1 CT-e lançados.");
        EXPECT_EQ(Situacoes(j)["pantaneiro.xml"], "já lançado") << "read again after applying";

        QTemporaryDir saida;
        j.Relatorio->Empresa = QStringLiteral("Empresa 1");
        j.Relatorio->SavePdf(saida.filePath("conferencia.pdf"));
        const std::string pdf = PdfText(saida.filePath("conferencia.pdf"));
        EXPECT_NE(pdf.find("Conferência de CT-e"), std::string::npos);
        EXPECT_NE(pdf.find("já lançado"), std::string::npos);
        EXPECT_EQ(j.Relatorio->PageCount(), 1);
    });
    EXPECT_EQ(Documento(7004), "8890/1 true true") << "the CT-e's number and series replace what was typed";
    EXPECT_EQ(Documento(7005), "8890/1 true true");
    EXPECT_EQ(db.scalar("select situacao || ' ' || usuario from talix_pec.cte_frete"), "C ANA");
    EXPECT_TRUE(ui.AllUsed());
}

// A divergent CT-e asks why; the server lets only a user with the permission apply it.
TEST_F(CteWindow, ADivergentCteIsAppliedWithTheNoteOfAUserAllowedTo) {
    db.exec("update talix_rh.funcionario set permite_cte_divergente = 1 where username = 'CARLOS'");
    Login("CARLOS", "carlos");
    OpenList();
    DaLista([&](TF_ConferenciaCte& j) {
        ui.AnswerOpen({pasta.filePath("rodoboi.xml")});
        j.b_arquivos->click();
        Vai(j, "rodoboi.xml");
        ui.OnModal([](QDialog& d) {
            auto& pergunta = dynamic_cast<TF_ObservacaoCte&>(d);
            pergunta.Memo1->insertPlainText(QString::fromUtf8("Diária de espera na fazenda"));
            pergunta.accept();
        });
        ui.Answer(mrOk);
        j.b_lancar->click();
        EXPECT_EQ(ui.Last().Text.toStdString(), "CT-e lançado.");
        EXPECT_EQ(Situacoes(j)["rodoboi.xml"], "já lançado");
    });
    EXPECT_EQ(Documento(7001), "123/1 true true");
    EXPECT_EQ(db.scalar("select situacao || ' ' || valor_prestacao || ' ' || valor_frete_recebimentos || ' ' || "
                        "observacao from talix_pec.cte_frete"),
              "D 850.00 813.00 Diária de espera na fazenda");
    EXPECT_EQ(db.scalar("select valor_frete from talix_pec.recebimento_gado where id_recebimento_gado = 7001"),
              "813.00");
}

// From the receipts window the check shows the order's CT-e and the files that matched nothing.
TEST_F(CteWindow, FromTheReceiptsWindowOnlyTheOrdersCte) {
    OpenOrder(1002);
    ui.OnModal([&](QDialog& w) {
        auto& j = dynamic_cast<TF_ConferenciaCte&>(w);
        ui.AnswerOpen({pasta.path()});
        j.b_pasta->click();
        EXPECT_EQ(Situacoes(j), (std::map<std::string, std::string>{{"pantaneiro.xml", "confere"},
                                                                    {"texto.xml", "arquivo inválido"}}));
        j.B_Sair->click();
    });
    details->b_cte->click();
    EXPECT_TRUE(ui.AllUsed());
}

}  // namespace talix::test

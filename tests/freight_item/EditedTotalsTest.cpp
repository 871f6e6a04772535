// Ordinary edits of a receipt in the freight item editor, followed to what it stores: after any
// change of a pricing input the parts and the total are those the carrier's tables give for the
// inputs saved, and every window can be left with Escape, the close box or Sair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorFixture.h"

using namespace talix::test;

namespace {

// Edits receipts in the freight item editor as a clerk would and checks the result twice: in the
// open record through Num, and in the database through Stored or StoredNum once the window has
// closed. Answers to message boxes are queued before the step that shows them, in the order the
// boxes appear, and ShownSince with an earlier count picks out the boxes of one step. The first
// tests follow the price through changes of head count, km, carrier, link and toll. The later ones
// leave the window with a pending or refused value and check that each message comes once.
const char* const kMsgCte = "Obrigatório informar o número do CTe.";
const char* const kMsgSemJustificativa =
    "Atenção! Para alterar o KM Negociado ou KM Negociado Terra é necessário informar a justificativa para o "
    "Gestor aprovar";
const char* const kDadosAlterados = "Dados alterados. Deseja gravar o registro?";

class EditedTotals : public EditorSession {
protected:
    double StoredNum(int receipt, const char* column) {
        // A null column reads as 0, so a zero from here does not tell an empty column from a
        // stored zero. The column name goes into the SQL as it stands.
        return CTextToFloat(Stored(receipt, ("coalesce(" + std::string(column) + ", 0)").c_str()));
    }
    // Receipt 7001 as the demo stores it: 120 km on asphalt and 15 on dirt road in band "U".
    void ExpectPerKm813() {
        // In this band each km is multiplied by its price: 120 x 4,50 = 540 on asphalt and 15 x
        // 6,20 = 93 on dirt. With the exit value of 180 that makes 813.
        EXPECT_NEAR(Num("valor_frete_asfalto"), 540, 1e-9);
        EXPECT_NEAR(Num("valor_frete_terra"), 93, 1e-9);
        EXPECT_NEAR(Num("valor_saida"), 180, 1e-9);
        EXPECT_NEAR(Num("valor_frete"), 813, 1e-9);
    }
};

}  // namespace

TEST_F(EditedTotals, AHeadCountChangedAndChangedBackIsPricedForTheCountItEndsWith) {
    // A head count above the fleet type's capacity is refused and holds the focus. The higher
    // limit, set before the order is opened, lets 20 through without a message.
    db.exec("update talix_fro.tipo_frota set capacidade_un = 30 where codigo_tipo = 1");
    OpenOrder(1011);
    Edit(7025, [&](TF_FechamentoFreteDetalheItem& ed) {
        TypeInto(ed.DBEdit9, QStringLiteral("18"));
        EXPECT_NEAR(Num("valor_frete"), 1833.80, 1e-9) << "330 x 4,20 + 42 x 5,90 + 200 for 18 of 18 head";
        TypeInto(ed.DBEdit9, QStringLiteral("20"));
        // The asphalt part is 330 x 4,20 = 1386 for 18 head, and 1386 x 20 / 18 = 1540 once 20 are
        // negotiated again.
        EXPECT_NEAR(Num("valor_frete_asfalto"), 1540, 1e-9);
        EXPECT_NEAR(Num("valor_frete_terra"), 275.33, 1e-9) << "42 x 5,90 x 20 / 18, in cents as stored";
        EXPECT_NEAR(Num("valor_frete"), 2015.33, 1e-9) << "back at the loaded head count, priced for it";
        EXPECT_TRUE(ui.Shown().empty());
    });
}

TEST_F(EditedTotals, AnAsphaltKmAcrossABandLimitSavedWithTheMouseMovesEveryPartToTheNewBand) {
    // The tests that type a km log in as CARLOS. EditingModelTest has to set
    // permite_alterar_km_negociado for ANA before she can do the same.
    OpenOrder(1001, "CARLOS", "carlos");
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        FocusOn(ed.EdtKM_NEGOCIADO);
        ed.EdtKM_NEGOCIADO->selectAll();
        // No Tab follows, so the field still has the focus and the new km is pending when the save
        // button is clicked. The click has to take the value in and price it before the save.
        Type(QStringLiteral("85"));
        Justify(QStringLiteral("Rota pela rodovia nova"));
        QTest::mouseClick(ed.B_Grava, Qt::LeftButton);
        EXPECT_FALSE(ed.isVisible());
    });
    // 85 + 15 = 100 km, band "I": every part and the exit value of that band
    EXPECT_EQ(StoredNum(7001, "valor_frete_asfalto"), 800);
    EXPECT_EQ(StoredNum(7001, "valor_frete_terra"), 950);
    EXPECT_EQ(StoredNum(7001, "valor_saida"), 120);
    // The parts of this band are fixed amounts, not multiplied by the km: 800 + 950 + 120 = 1870.
    // A total of exactly 100 km still belongs to it.
    EXPECT_EQ(StoredNum(7001, "valor_frete"), 1870);
}

TEST_F(EditedTotals, TabbingThroughTheKmOfACombinedReceiptKeepsTheAgreedValue) {
    struct Combined {
        int order, receipt;
        double agreed;
    };
    // Receipt 7026 has no per-km rows behind its combined carrier and 7006 has them, so the agreed
    // value is tested both where a km price could replace it and where none exists.
    for (const Combined c : {Combined{1011, 7026, 1100}, Combined{1003, 7006, 3500}}) {
        SCOPED_TRACE(c.receipt);
        OpenOrder(c.order, "CARLOS", "carlos");
        Edit(c.receipt, [&](TF_FechamentoFreteDetalheItem& ed) {
            FocusOn(ed.EdtKM_NEGOCIADO);
            // The two Tabs pass through both km fields without changing them, which must not start
            // a new pricing.
            Press(Qt::Key_Tab);
            Press(Qt::Key_Tab);
            EXPECT_NEAR(Num("valor_frete"), c.agreed, 1e-9);
            TypeInto(ed.EdtKM_NEGOCIADO_TERRA, QStringLiteral("10"));
            EXPECT_NEAR(Num("valor_frete"), c.agreed, 1e-9) << "a changed km does not replace the agreed value";
            EXPECT_TRUE(ui.Shown().empty());
        });
        CloseList();
        // The host is dropped as well as the list, so that the next OpenOrder can start under
        // another login, as the one after the loop does.
        host_.reset();
    }
    // and it is what a save stores
    OpenOrder(1011);
    Edit(7026, [&](TF_FechamentoFreteDetalheItem& ed) {
        FocusOn(ed.EdtKM_NEGOCIADO);
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        Press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(ed.isVisible());
    });
    EXPECT_EQ(StoredNum(7026, "valor_frete"), 1100);
}

TEST_F(EditedTotals, LinkingAndUnlinkingGivesBackTheAdditionalValueAndTheDiscount) {
    OpenOrder(1001);
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        TypeInto(ed.DBEdit7, QStringLiteral("50"));
        TypeInto(ed.DBEdit10, QStringLiteral("25,50"));
        // 813 + 50 additional - 25,50 discount = 837,50.
        EXPECT_NEAR(Num("valor_frete"), 837.50, 1e-9);
        FocusOn(ed.check_recebimento);
        Press(Qt::Key_Space);
        // Linking clears both amounts in the record, so the editor has to remember them itself for
        // the second press of Space to bring them back.
        EXPECT_EQ(Num("valor_adicional_frete"), 0);
        EXPECT_EQ(Num("valor_desconto_frete"), 0);
        Press(Qt::Key_Space);
        EXPECT_EQ(Num("valor_adicional_frete"), 50);
        EXPECT_EQ(Num("valor_desconto_frete"), 25.50);
        EXPECT_NEAR(Num("valor_frete"), 837.50, 1e-9);
        ed.B_Grava->click();
        EXPECT_FALSE(ed.isVisible());
    });
    EXPECT_EQ(StoredNum(7001, "valor_adicional_frete"), 50);
    EXPECT_EQ(StoredNum(7001, "valor_frete"), 837.50);
}

TEST_F(EditedTotals, KmSetBackByARefusedJustificationArePricedAgain) {
    OpenOrder(1001, "CARLOS", "carlos");
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        TypeInto(ed.EdtKM_NEGOCIADO, QStringLiteral("130"));
        // 130 + 15 = 145 km keeps the prices of the former band: 585 + 93 + 180 = 858.
        EXPECT_NEAR(Num("valor_frete"), 130 * 4.50 + 93 + 180, 1e-9);
        // Blanks alone count as no justification. The justification is queued before the OK
        // because its window opens first and the refusal follows it.
        Justify(QStringLiteral("   "));
        ui.Answer(mrOk);
        ed.B_Grava->click();
        ASSERT_EQ(ui.Last().Text.toStdString(), kMsgSemJustificativa);
        ASSERT_TRUE(ed.isVisible());
        EXPECT_EQ(Num("km_negociado"), 120);
        EXPECT_EQ(Num("km_negociado_total"), 135) << "the total row keeps the refused 150";
        // The texts on screen are checked besides the record, since a km put back in the data must
        // also reach the fields that show it.
        EXPECT_EQ(ed.DBText19->text().toStdString(), "135,000");
        EXPECT_EQ(ed.EdtKM_NEGOCIADO->text().toStdString(), "120,000");
        ExpectPerKm813();
        ed.B_Grava->click();
        EXPECT_FALSE(ed.isVisible()) << "the km as loaded need no justification";
    });
    EXPECT_EQ(StoredNum(7001, "km_negociado"), 120);
    EXPECT_EQ(StoredNum(7001, "valor_frete"), 813);
}

TEST_F(EditedTotals, ACarrierWithoutAPriceForTheFarmLeavesNoOldTotalAndTheKmComeBackWithTheFormerOne) {
    OpenOrder(1001);
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        // Carrier 6 has no sector price for this farm, and its message appears while the number is
        // being typed in, so the OK must already be waiting.
        ui.Answer(mrOk);
        TypeInto(ed.DBEdit1, QStringLiteral("6"));
        EXPECT_EQ(ShownSince(0), std::vector<std::string>{kMsgSetor});
        EXPECT_EQ(Num("valor_frete_setor"), 0);
        EXPECT_EQ(Num("valor_frete"), 0) << "no part of the old carrier's total stays";
        EXPECT_EQ(Num("km_negociado"), 0);
        TypeInto(ed.DBEdit1, QStringLiteral("1"));
        // Counting from 1 skips the message of carrier 6: going back to carrier 1 shows nothing
        // new.
        EXPECT_EQ(ShownSince(1), std::vector<std::string>{});
        // The change to carrier 6 set the km to 0, so these values come from what the editor kept
        // of the former carrier, not from the clerk.
        EXPECT_EQ(Num("km_negociado"), 120);
        EXPECT_EQ(Num("km_negociado_terra"), 15);
        EXPECT_EQ(Num("cabecas_negociada"), 18);
        ExpectPerKm813();
        ed.B_Grava->click();
        EXPECT_FALSE(ed.isVisible());
    });
    EXPECT_EQ(StoredNum(7001, "valor_frete"), 813);
}

TEST_F(EditedTotals, ATollTypedOnASectorTableWithoutTollStaysWhileTheCarrierStays) {
    OpenOrder(1009, "ANA", "ana", 2);
    Edit(7012, [&](TF_FechamentoFreteDetalheItem& ed) {
        ASSERT_TRUE(ed.edtValorPedagioSetor->isVisible());
        TypeInto(ed.edtValorPedagioSetor, QStringLiteral("50"));
        EXPECT_EQ(Num("valor_frete"), 1800);
        // Neither a pass through the unchanged carrier nor a newly typed fleet type may overwrite
        // the typed toll, as the table has none to put in its place.
        FocusOn(ed.DBEdit1);
        Press(Qt::Key_Tab);
        TypeInto(ed.DBEdit6, QStringLiteral("1"));
        EXPECT_EQ(Num("valor_pedagio"), 50);
        EXPECT_EQ(Num("valor_frete"), 1800);
        ed.B_Grava->click();
        EXPECT_FALSE(ed.isVisible());
    });
    EXPECT_EQ(StoredNum(7012, "valor_pedagio"), 50);
    EXPECT_EQ(StoredNum(7012, "valor_frete"), 1800);
}

TEST_F(EditedTotals, NumbersAreTypedTheBrazilianWay) {
    OpenOrder(1011);
    Edit(7026, [&](TF_FechamentoFreteDetalheItem& ed) {
        // The dot groups thousands and the comma marks the decimals, so 3.650 is 3650, not 3,65.
        TypeInto(ed.DBEdit3, QStringLiteral("3.650"));
        EXPECT_EQ(Num("valor_frete"), 3650);
        TypeInto(ed.DBEdit3, QStringLiteral("1.234.567,89"));
        EXPECT_NEAR(Num("valor_frete"), 1234567.89, 1e-6);
        // A dot followed by two digits is no thousands group. The words are included because
        // common number parsers accept them as values.
        for (const char* refused : {"3.65", "nan", "inf", "infinity"}) {
            SCOPED_TRACE(refused);
            const QString text = ErrorShownBy([&] { TypeInto(ed.DBEdit3, QString::fromLatin1(refused)); });
            EXPECT_NE(text.indexOf(QString::fromLatin1(refused)), -1) << text.toStdString();
            EXPECT_EQ(ed.focusWidget(), ed.DBEdit3) << "the refused text stays to be corrected";
            EXPECT_NEAR(Num("valor_frete"), 1234567.89, 1e-6) << "the refused text changes nothing";
            // Puts the record's value back in the box. Without it the refused text would still
            // hold the focus when the next round begins.
            ed.DBEdit3->Reset();
            ShowActive(&ed);  // back from the error window
        }
    });
    CloseList();
    host_.reset();
    // "1.200" km is twelve hundred, priced in the band of 1.215 km
    OpenOrder(1001, "CARLOS", "carlos");
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        TypeInto(ed.EdtKM_NEGOCIADO, QStringLiteral("1.200"));
        EXPECT_EQ(Num("km_negociado"), 1200);
        EXPECT_EQ(Num("km_negociado_total"), 1215);
        // A band type other than I, U or C gives no value for the km, while the exit value of the
        // band is still charged, hence 0 here and 300 below.
        EXPECT_EQ(Num("valor_frete_asfalto"), 0) << "type X of the band 600-9999";
        EXPECT_EQ(Num("valor_saida"), 300);
    });
}

// ---- windows that can be left -----------------------------------------------------------

namespace {

enum class Leave { Escape, CloseBox, Sair };
// Escape goes to whichever widget has the focus, so the editor must be the active window when this
// is called. The close box is played by close(), which raises the same close event.
void LeaveBy(TF_FechamentoFreteDetalheItem& ed, Leave how) {
    switch (how) {
        case Leave::Escape: Press(Qt::Key_Escape); break;
        case Leave::CloseBox: ed.close(); break;
        case Leave::Sair: QTest::mouseClick(ed.B_Sair, Qt::LeftButton); break;
    }
}
const Leave kLeaves[] = {Leave::Escape, Leave::CloseBox, Leave::Sair};

}  // namespace

TEST_F(EditedTotals, AReceiptOfAnInactiveCarrierCanBeLeft) {
    OpenOrder(1010);
    for (Leave how : kLeaves) {
        SCOPED_TRACE(int(how));
        // The message comes while the receipt opens, before the callback runs, so its answer is
        // queued ahead of Edit.
        ui.Answer(mrOk);
        Edit(7013, [&](TF_FechamentoFreteDetalheItem& ed) {
            // Counted after the opening message. The focus is in the carrier field, so leaving the
            // window also leaves that field, and its check must not tell the same thing again.
            const size_t shown = ui.Shown().size();
            EXPECT_EQ(ui.Last().Text.toStdString(), kMsgInativa) << "told once at the opening";
            ASSERT_EQ(QApplication::focusWidget(), ed.DBEdit1);
            LeaveBy(ed, how);
            EXPECT_FALSE(ed.isVisible());
            EXPECT_EQ(ui.Shown().size(), shown) << "nothing changed, nothing told again";
        });
    }
    EXPECT_EQ(Stored(7013, "sequencial_transportadora"), "5");
}

TEST_F(EditedTotals, AFleetTypeWithoutAPriceIsToldOnceAndTheWindowCanBeLeft) {
    // With a document number and series in place, the CTe message cannot come between the boxes
    // this test counts.
    db.exec("update talix_pec.recebimento_gado set ctrc = '000135', serie = '1' where id_recebimento_gado = 7022");
    OpenOrder(1011);
    for (Leave how : kLeaves) {
        SCOPED_TRACE(int(how));
        ui.Answer(mrOk);
        Edit(7022, [&](TF_FechamentoFreteDetalheItem& ed) {
            FocusOn(ed.DBEdit6);
            Press(Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), ed.DBEdit6) << "an unchanged fleet type is not priced again";
            // Type 1 comes first so that typing 3, the type the receipt was stored with, is a real
            // change that is priced again.
            TypeInto(ed.DBEdit6, QStringLiteral("1"));
            const size_t shown = ui.Shown().size();
            ui.Answer(mrOk);
            TypeInto(ed.DBEdit6, QStringLiteral("3"));
            EXPECT_EQ(ShownSince(shown), std::vector<std::string>{kMsgKm});
            EXPECT_EQ(QApplication::focusWidget(), ed.DBEdit6);
            EXPECT_EQ(Num("valor_frete"), 0) << "no price, no old total";
            ui.Answer(mrNo);
            LeaveBy(ed, how);
            // shown + 1 skips the price message, leaving the closing question as the only box that
            // leaving may show.
            EXPECT_EQ(ShownSince(shown + 1), std::vector<std::string>{kDadosAlterados});
            EXPECT_FALSE(ed.isVisible());
        });
    }
    EXPECT_EQ(Stored(7022, "codigo_tipo_frota"), "3");
}

TEST_F(EditedTotals, AnEmptyDocumentNumberIsToldOnceAndNoDiscardsIt) {
    OpenOrder(1001);
    for (Leave how : kLeaves) {
        SCOPED_TRACE(int(how));
        Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
            ui.Answer(mrOk);
            TypeInto(ed.DBEdit4, QString());
            EXPECT_EQ(ui.Last().Text.toStdString(), kMsgCte);
            ASSERT_EQ(QApplication::focusWidget(), ed.DBEdit4);
            // Taken after the CTe message, so the check below fails if leaving the window tells it
            // a second time.
            const size_t shown = ui.Shown().size();
            ui.Answer(mrNo);
            LeaveBy(ed, how);
            EXPECT_EQ(ShownSince(shown), std::vector<std::string>{kDadosAlterados});
            EXPECT_FALSE(ed.isVisible());
        });
    }
    EXPECT_EQ(Stored(7001, "ctrc"), "000123");
}

TEST_F(EditedTotals, LeavingWithARefusedValueTypedTellsItOnceAndSavesNothing) {
    OpenOrder(1001);
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        FocusOn(ed.DBEdit4);
        ed.DBEdit4->selectAll();
        // The number is deleted but the field is not left, so its check has not run yet. Escape
        // brings it on, and only then the closing question.
        Press(Qt::Key_Delete);
        const size_t shown = ui.Shown().size();
        ui.Answer(mrOk);   // the document step
        ui.Answer(mrYes);  // save?
        Press(Qt::Key_Escape);
        EXPECT_EQ(ShownSince(shown), (std::vector<std::string>{kMsgCte, kDadosAlterados}));
        EXPECT_TRUE(ed.isVisible()) << "the refused value is not saved";
        EXPECT_EQ(QApplication::focusWidget(), ed.DBEdit4);
        ui.Answer(mrNo);
        Press(Qt::Key_Escape);
        // shown + 2 skips the two boxes of the first Escape. The second one goes straight to the
        // question, as the empty number has already been told.
        EXPECT_EQ(ShownSince(shown + 2), std::vector<std::string>{kDadosAlterados});
        EXPECT_FALSE(ed.isVisible());
    });
    EXPECT_EQ(Stored(7001, "ctrc"), "000123");
}

TEST_F(EditedTotals, SavingFromTheClosingQuestionRunsTheRules) {
    OpenOrder(1001);
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        TypeInto(ed.DBEdit13, QStringLiteral("Conferido"));
        // Changed behind the open editor, which loaded the carrier while it was active. Only the
        // rules run at the save can notice it.
        db.exec("update talix_ven.entidade set ativa = 0 where id_entidade = 301");  // the carrier, meanwhile
        const size_t shown = ui.Shown().size();
        ui.Answer(mrYes);
        ui.Answer(mrOk);
        Press(Qt::Key_Escape);
        EXPECT_EQ(ShownSince(shown), (std::vector<std::string>{kDadosAlterados, kMsgInativa}));
        EXPECT_TRUE(ed.isVisible()) << "a save refused by a rule keeps the window";
        // The message boxes took the activation, and the next Escape needs the editor to be the
        // active window again.
        ShowActive(&ed);
        ui.Answer(mrNo);
        Press(Qt::Key_Escape);
        EXPECT_FALSE(ed.isVisible());
    });
    // The coalesce turns a null note into an empty text, so the search works whether or not the
    // receipt had one.
    EXPECT_EQ(Stored(7001, "coalesce(observacao2, '')").find("Conferido"), std::string::npos);
}

// ---- small ones -------------------------------------------------------------------------

TEST_F(EditedTotals, CtrlSDoesNothingWhereTheSaveButtonIsDisabled) {
    OpenOrder(1004);
    Edit(7008, [&](TF_FechamentoFreteDetalheItem& ed) {
        ASSERT_FALSE(ed.B_Grava->isEnabled());
        Press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(ed.isVisible()) << "nothing was saved, so the window stays";
        EXPECT_TRUE(ui.Shown().empty());
    });
}

TEST_F(EditedTotals, AnEmptyAmountReadsZero) {
    OpenOrder(1011);
    ui.Answer(mrOk);
    Edit(7022, [&](TF_FechamentoFreteDetalheItem& ed) {
        // Num gives 0 for a null column too, so Null is asked to make sure that the texts below
        // come from an empty amount and not from a stored zero.
        ASSERT_TRUE(Null("valor_frete_asfalto"));
        EXPECT_EQ(ed.DBText12->text(), QStringLiteral("0,00"));
        EXPECT_EQ(ed.DBText16->text(), QStringLiteral("0,00"));
        EXPECT_EQ(ed.txtValorSaida->text(), QStringLiteral("0,00"));
    });
}

// The editor's field steps driven as a clerk drives them: focus a field, type, leave it with
// Tab; the messages each refusal shows and what stays in the receipt afterwards.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "platform/db/StatementObserver.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/TDBGrid.h"

using namespace talix::test;

namespace {

// Empty on purpose: it gives the suite its name, while the drivers and the session come from
// EditorSession. Edit closes an editor that is still visible with mrCancel, so what a test types
// is not saved and a later Edit of the same receipt starts from the stored values.
class EditorSteps : public EditorSession {};

// Compared in full by the asphalt and the dirt km tests, so both fields must refuse with exactly
// the same text.
const char* const kSemPermissaoKm =
    "Usuário sem permissão para alterar o KM Negociado! Verifique as permissões no cadastro de Funcionário!";

// The negotiated-km permission: any value but 0 allows a change beyond hundredths (the save asks why).
struct PermissionCase {
    const char* what;
    const char* user;
    const char* password;
    int permission;  // -1: the user's own
    // Typed with a decimal comma, as the field reads it: "120,004" becomes 120.004 in the receipt.
    const char* typed;
    bool refused;
    // The asphalt km expected in the record after leaving the field; on a refusal it is the 120
    // the receipt had before.
    double kmAfter;
};
// The order of the rows matters: the last one writes 2 into ANA's row and nothing in the loop
// undoes it, so the rows that count on her own 0 must come before it. In the first row the change
// from 120 to 120.004 is less than a hundredth and passes without permission; 130 does not.
const PermissionCase kPermissions[] = {
    {"0 and a change within hundredths", "ANA", "ana", -1, "120,004", false, 120.004},
    {"0 and a real change", "ANA", "ana", -1, "130", true, 120},
    {"1", "CARLOS", "carlos", -1, "130", false, 130},
    {"2", "ANA", "ana", 2, "130", false, 130},
};

}  // namespace

TEST_F(EditorSteps, TheAsphaltKmChangesOnlyAsThePermissionAllows) {
    for (const PermissionCase& c : kPermissions) {
        SCOPED_TRACE(c.what);
        // A permission of -1 skips the update. Otherwise the value is stored before OpenOrder, so
        // that the session opened for this user already finds it.
        if (c.permission >= 0) {
            db.exec("update talix_rh.funcionario set permite_alterar_km_negociado = " + std::to_string(c.permission) +
                    " where username = '" + c.user + "'");
        }
        OpenOrder(1001, c.user, c.password);
        Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
            // Taking the count first limits the comparison to the boxes that leaving this field
            // shows, whatever was shown earlier.
            const size_t before = ui.Shown().size();
            // The answer has to be waiting before the typing: the refusal box opens during the Tab
            // inside TypeInto, which goes on once the box is answered.
            if (c.refused) ui.Answer(mrOk);
            TypeInto(ed.EdtKM_NEGOCIADO, QString::fromUtf8(c.typed));
            EXPECT_EQ(ShownSince(before),
                      c.refused ? std::vector<std::string>{kSemPermissaoKm} : std::vector<std::string>{});
            EXPECT_DOUBLE_EQ(Num("km_negociado"), c.kmAfter);
            // A refusal must undo the typing in both places, the record and the visible text, and
            // bring the focus back from the next field.
            if (c.refused) {
                EXPECT_EQ(ed.EdtKM_NEGOCIADO->text().toStdString(), "120") << "the field shows the km again";
                EXPECT_EQ(QApplication::focusWidget(), ed.EdtKM_NEGOCIADO);
            } else {
                // The receipt also has 15 km of dirt road, so the total must follow an accepted
                // change: 130 + 15 = 145, or 120.004 + 15 = 135.004.
                EXPECT_DOUBLE_EQ(Num("km_negociado_total"), c.kmAfter + 15);
            }
        });
        // The list is closed and the host dropped so that the next row can open the order again
        // under its own user.
        CloseList();
        host_.reset();
    }
}

// The dirt km goes through the same permission check with the same message. Typing 40 over 15 is
// refused, and the total stays at 120 + 15 = 135, which shows that the refused value did not reach
// the sum either.
TEST_F(EditorSteps, TheDirtKmIsCheckedLikeTheAsphaltKm) {
    OpenOrder(1001);
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        ui.Answer(mrOk);
        TypeInto(ed.EdtKM_NEGOCIADO_TERRA, QStringLiteral("40"));
        EXPECT_EQ(ui.Last().Text.toStdString(), kSemPermissaoKm);
        EXPECT_EQ(Num("km_negociado_terra"), 15);
        EXPECT_EQ(Num("km_negociado_total"), 135);
    });
}

TEST_F(EditorSteps, TheNegotiatedHeadCountMayReachTheFleetsCapacityButNotPassIt) {
    OpenOrder(1001);
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        // Guards the numbers below: 17, 18 and 19 lie just under, at and just over the limit only
        // while the fleet's capacity is 18.
        ASSERT_EQ(Num("capacidade_frota"), 18);
        TypeInto(ed.DBEdit9, QStringLiteral("17"));
        TypeInto(ed.DBEdit9, QStringLiteral("18"));
        EXPECT_TRUE(ui.Shown().empty()) << "equal to the capacity is accepted";
        ui.Answer(mrOk);
        TypeInto(ed.DBEdit9, QStringLiteral("19"));
        // One box in all, so the refusal belongs to 19 and neither 17 nor 18 caused one.
        ASSERT_EQ(ui.Shown().size(), 1u);
        EXPECT_EQ(ui.Last().Text.toStdString(),
                  "A quantidade de cabeças negociadas não pode ser maior que a capacidade da frota. Verifique!");
        EXPECT_EQ(ui.Last().Kind, mtWarning);
        EXPECT_EQ(QApplication::focusWidget(), ed.DBEdit9);
    });
}

// Typing a carrier code: what each kind of carrier shows and leaves in the receipt.
struct CarrierCase {
    const char* what;
    const char* typed;
    const char* message;  // "" for none
    // Kind of the first box only; it is not checked when message is empty, so mtCustom in the last
    // row is just a filler.
    TMsgDlgType kind;
    const char* pricing;  // the pricing's own message after it, "" for none
    // Compared as text, so "" means that the carrier code was emptied.
    const char* carrierAfter;
    // Can differ from what the code suggests: after an unknown carrier the code is empty, but the
    // former carrier's name is still in the record.
    const char* nameAfter;
    bool sectorPanel;
};
// The rows differ in how far the step gets. An unknown code is dropped, an inactive carrier is
// reported but stays, a carrier without a usable table gets a second message from the pricing, and
// the last one passes silently.
const CarrierCase kCarriers[] = {
    {"unknown carrier", "99", "Transportadora não cadastrada!", mtError, "", "", "Transportes Rodoboi Ltda.", false},
    {"inactive carrier", "5",
     "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ", mtError, "",
     "5", "Transportadora Boiadeira Ltda.", false},
    // the receipt is priced again for the new carrier: its tables give no price, so neither part stays
    {"carrier without freight calculation", "7", "Não está configurado a tabela de frete para esta transportadora!",
     mtWarning, "Cálculo de frete ou Tabela de preço de Km não configurados!", "7", "Transportes Vale do Taquari Ltda.",
     false},
    {"sector kind without collection table", "8", "Não está configurado a tabela de frete para esta transportadora!",
     mtWarning, "Cálculo de frete ou Tabela de preço por Setor não configurados!", "8", "Transcoleta Aquidauana Ltda.",
     false},
    {"another per-km carrier", "9", "", mtCustom, "", "9", "Agropecuária Pantanal Ltda.", false},
};

TEST_F(EditorSteps, LeavingTheCarrierFieldChecksTheCarrierAndItsTables) {
    OpenOrder(1001);
    for (const CarrierCase& c : kCarriers) {
        SCOPED_TRACE(c.what);
        // The receipt is opened anew for each row. The previous editor was cancelled, so the rows
        // do not build on one another's carrier.
        Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
            const size_t before = ui.Shown().size();
            std::vector<std::string> messages;
            // The expected list is made of the non-empty texts in the order they must appear:
            // carrier 99 gives one, carrier 7 gives two, carrier 9 none.
            for (const char* m : {c.message, c.pricing}) {
                if (*m != '\0') messages.push_back(m);
            }
            // One OK is queued per expected box, because two boxes can follow each other within a
            // single Tab.
            for (size_t i = 0; i < messages.size(); ++i) ui.Answer(mrOk);
            TypeInto(ed.DBEdit1, QString::fromUtf8(c.typed));
            ASSERT_EQ(ShownSince(before), messages);
            // Without an expected message there is no box at index before, so reading its kind
            // would run past the end of the list.
            if (!messages.empty()) {
                EXPECT_EQ(ui.Shown()[before].Kind, c.kind);
            }
            if (*c.pricing != '\0') {
                EXPECT_EQ(Num("valor_frete"), 0) << "no price, no total of the former carrier";
            }
            EXPECT_EQ(Text("sequencial_transportadora"), c.carrierAfter);
            EXPECT_EQ(Text("razao_social_transportadora"), c.nameAfter);
            EXPECT_TRUE(ed.PnlKM->isVisible()) << "the panels stay as they were";
            EXPECT_EQ(ed.PnlSetor->isVisible(), c.sectorPanel);
        });
    }
}

// Emptying the carrier takes away what depended on it, but the additional value and the discount
// stay in the total: 50 - 20 = 30.
TEST_F(EditorSteps, ClearingTheCarrierZeroesTheKmAndHeadAndLeavesAdditionalMinusDiscount) {
    OpenOrder(1001);
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        // Both amounts are set on the record rather than typed, so no exit step of their fields
        // takes part in the result.
        Record()->FieldByName("valor_adicional_frete")->SetAsFloat(50);
        Record()->FieldByName("valor_desconto_frete")->SetAsFloat(20);
        TypeInto(ed.DBEdit1, QString());
        EXPECT_TRUE(Null("sequencial_transportadora"));
        EXPECT_EQ(Text("razao_social_transportadora"), "");
        EXPECT_EQ(Num("km_negociado"), 0);
        EXPECT_EQ(Num("km_negociado_terra"), 0);
        EXPECT_EQ(Num("cabecas_negociada"), 0);
        EXPECT_EQ(Num("valor_frete"), 30);
        EXPECT_TRUE(ed.PnlKM->isVisible());
    });
}

TEST_F(EditorSteps, ASectorCarrierChosenWithF3ShowsTheSectorPanel) {
    OpenOrder(1001);
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        FocusOn(ed.DBEdit1);
        QStringList titles;
        // The handler must be registered before F3 is pressed, since the search window is modal
        // and the key press returns only after it closes. The column titles are collected inside
        // it, while the query is open, and compared afterwards.
        ui.OnModal([&](QDialog&) {
            for (int i = 0; i < F_PesquisaGlobal5->Query->FieldCount(); ++i) {
                titles << QString::fromStdString(F_PesquisaGlobal5->Query->Fields(i)->FieldName());
            }
            Type(QStringLiteral("Pantaneiro"));
            Press(Qt::Key_Return);  // one carrier found: accepted at once
        });
        Press(Qt::Key_F3);
        EXPECT_EQ(titles, (QStringList{QString::fromUtf8("Código"), QStringLiteral("Transportadora")}));
        EXPECT_EQ(Num("sequencial_transportadora"), 2);
        EXPECT_EQ(Text("razao_social_transportadora"), "Expresso Pantaneiro Ltda.");
        // The chosen carrier also sets the editor's own members, not just the record; the panel
        // shown must agree with them.
        EXPECT_EQ(ed.nTipo_Tabela_Preco_Gado, 1);
        EXPECT_EQ(ed.nId_Preco_Frete_Coleta, 20);
        EXPECT_EQ(ed.nGera_CTRC, 1);
        EXPECT_TRUE(ed.PnlSetor->isVisible());
        EXPECT_FALSE(ed.PnlKM->isVisible());
        // The window's height goes with the panel: 492 here with the sector panel, 613 in the
        // per-km test below.
        EXPECT_EQ(ed.height(), 492);
        EXPECT_EQ(Num("km_negociado"), 0);
        EXPECT_EQ(Num("cabecas_negociada"), 0);
        // Only the first four characters are compared, the number and its separator, so the
        // sector's name is left open.
        EXPECT_EQ(Text("setor_coleta").substr(0, 4), "1 - ") << "Campo Grande's lowest sector in the carrier's table";
    });
}

TEST_F(EditorSteps, CancellingTheCarrierSearchLeavesTheField) {
    OpenOrder(1001);
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        FocusOn(ed.DBEdit1);
        // Here the search is opened by the button instead of F3 and left with Escape; the receipt
        // must keep carrier 1.
        ui.OnModal([&](QDialog&) { Press(Qt::Key_Escape); });
        ed.b_transportadora->click();
        EXPECT_EQ(Num("sequencial_transportadora"), 1);
        // Asks the editor for its own focus child, which Qt remembers even when the window is not
        // the active one.
        EXPECT_EQ(ed.focusWidget(), ed.DBEdit1);
    });
}

TEST_F(EditorSteps, TheFleetTypeMustBeVisibleToPurchasing) {
    OpenOrder(1001);
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        ui.Answer(mrOk);
        // Type 4 is treated like a code that does not exist: the same "não cadastrado" message,
        // and the focus returns to the field.
        TypeInto(ed.DBEdit6, QStringLiteral("4"));
        EXPECT_EQ(ui.Last().Text.toStdString(), "Tipo de Frota não cadastrado!");
        EXPECT_EQ(ui.Last().Kind, mtWarning);
        EXPECT_EQ(QApplication::focusWidget(), ed.DBEdit6);
        ui.Answer(mrOk);
        // Type 5 is found, so its description and capacity reach the record even though the
        // pricing that follows fails. The box seen here comes from the pricing, not from the fleet
        // lookup.
        TypeInto(ed.DBEdit6, QStringLiteral("5"));
        EXPECT_EQ(ui.Last().Text.toStdString(), "Cálculo de frete ou Tabela de preço de Km não configurados!")
            << "the toco has no price in the carrier's band";
        EXPECT_EQ(Text("descricao_frota"), "Toco");
        EXPECT_EQ(Num("capacidade_frota"), 0) << "a fleet type without capacity";
    });
}

TEST_F(EditorSteps, ACarrierIssuingItsDocumentNeedsItsNumberWhenTheNumberOrSeriesIsLeft) {
    OpenOrder(1001);
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        // The whole test depends on this flag: with 0 an empty number is accepted, as the next
        // test shows.
        ASSERT_EQ(ed.nGera_CTRC, 1);
        const char* const mensagem = "Obrigatório informar o número do CTe.";
        // The focus is on the series before the number is cleared directly on the record. The
        // first check is thus triggered by leaving the series and not by leaving the number
        // itself.
        FocusOn(ed.DBEdit8);
        Record()->FieldByName("ctrc")->Clear();
        ui.Answer(mrOk);
        Press(Qt::Key_Tab);
        EXPECT_EQ(ui.Last().Text.toStdString(), mensagem);
        EXPECT_EQ(ui.Last().Kind, mtInformation);
        EXPECT_EQ(QApplication::focusWidget(), ed.DBEdit4) << "leaving the series sends the focus to the number";
        ui.Answer(mrOk);
        Press(Qt::Key_Tab);
        EXPECT_EQ(ui.Shown().size(), 2u);
        EXPECT_EQ(QApplication::focusWidget(), ed.DBEdit4) << "leaving the empty number keeps the focus there";
        // With a number typed, the count of boxes stays at two, so no third message appears; the
        // number is kept as text with its leading zeros.
        Type(QStringLiteral("000124"));
        Press(Qt::Key_Tab);
        EXPECT_EQ(ui.Shown().size(), 2u);
        EXPECT_EQ(Text("ctrc"), "000124");
    });
}

TEST_F(EditorSteps, AnOutsideCarrierWithoutItsOwnDocumentAcceptsAnEmptyNumber) {
    OpenOrder(1011);
    Edit(7015, [&](TF_FechamentoFreteDetalheItem& ed) {
        ASSERT_EQ(ed.nGera_CTRC, 0);
        // Both fields are emptied and left, the same two exits that demand a number from a carrier
        // with the flag at 1.
        TypeInto(ed.DBEdit4, QString());
        TypeInto(ed.DBEdit8, QString());
        EXPECT_TRUE(ui.Shown().empty());
        EXPECT_FALSE(ed.AdrockDBDateTimeEdit1->isEnabled()) << "issue and entry dates only for own documents";
        EXPECT_FALSE(ed.cxDBDateEdit1->isEnabled());
    });
}

TEST_F(EditorSteps, LinkingAReceiptToItsPrincipalAndUnlinkingIt) {
    OpenOrder(1001);
    Edit(7002, [&](TF_FechamentoFreteDetalheItem& ed) {
        EXPECT_FALSE(ed.check_recebimento->isChecked());
        EXPECT_FALSE(ed.DBLookupComboBox1->isEnabled());
        ASSERT_EQ(ed.DBLookupComboBox1->count(), 1) << "the same truck written without a blank, never itself";
        EXPECT_EQ(ed.DBLookupComboBox1->itemText(0).toStdString(), "7001");

        FocusOn(ed.check_recebimento);
        // Space toggles the check box that has the focus, so the step runs as it does from the
        // keyboard. Ticking opens the list and closes the carrier fields at once, before a
        // principal is chosen.
        Press(Qt::Key_Space);
        EXPECT_TRUE(ed.DBLookupComboBox1->isEnabled());
        EXPECT_FALSE(ed.DBEdit1->isEnabled());
        EXPECT_FALSE(ed.b_transportadora->isEnabled());
        EXPECT_TRUE(ed.DBEdit4->isEnabled());
        EXPECT_EQ(Num("valor_adicional_frete"), 0);
        EXPECT_TRUE(Null("id_recebimento_gado_principal")) << "nothing chosen yet";

        // activated is the signal Qt sends when a user picks an entry. Changing the index from
        // code would not send it, so the test emits it itself for entry 0, receipt 7001.
        emit ed.DBLookupComboBox1->activated(0);
        EXPECT_EQ(Num("id_recebimento_gado_principal"), 7001);
        EXPECT_EQ(ed.DBText14->text().toStdString(), "Transportes Rodoboi Ltda. - KLM 5678 - 18");

        // The second toggle must take back everything the link set: the stored principal, the text
        // describing it and the closed carrier field.
        FocusOn(ed.check_recebimento);
        Press(Qt::Key_Space);
        EXPECT_TRUE(Null("id_recebimento_gado_principal"));
        EXPECT_EQ(ed.DBText14->text().toStdString(), "");
        EXPECT_FALSE(ed.DBLookupComboBox1->isEnabled());
        EXPECT_TRUE(ed.DBEdit1->isEnabled());
    });
}

TEST_F(EditorSteps, ALinkedReceiptOpensWithItsLinkAndTheCarrierClosed) {
    OpenOrder(1003);
    // Nothing is typed here, so the checks describe the state that opening a linked receipt sets
    // by itself; it must match what ticking the box does in the test above.
    Edit(7007, [&](TF_FechamentoFreteDetalheItem& ed) {
        EXPECT_TRUE(ed.check_recebimento->isChecked());
        EXPECT_TRUE(ed.DBLookupComboBox1->isEnabled());
        EXPECT_EQ(ed.DBLookupComboBox1->currentText().toStdString(), "7006");
        EXPECT_FALSE(ed.DBEdit1->isEnabled());
        EXPECT_FALSE(ed.DBEdit6->isEnabled());
        EXPECT_FALSE(ed.b_frota->isEnabled());
        EXPECT_TRUE(ed.DBEdit4->isEnabled()) << "the carrier step opens the document again";
        EXPECT_EQ(Num("valor_adicional_frete"), 0);
        EXPECT_EQ(Num("valor_desconto_frete"), 0);
        EXPECT_FALSE(ed.DBText14->text().isEmpty());
    });
}

TEST_F(EditorSteps, ATollTypedForASectorTableWithoutTollIsKeptWhenTheReceiptIsOpenedAgain) {
    OpenOrder(1009, "ANA", "ana", 2);
    Edit(7012, [&](TF_FechamentoFreteDetalheItem& ed) {
        EXPECT_TRUE(ed.PnlSetor->isVisible());
        // The table gives no toll, so pricing the receipt on opening must not overwrite the 30;
        // the total counts it, 1750 + 30 = 1780.
        EXPECT_EQ(Num("valor_pedagio"), 30) << "the toll the clerk typed";
        EXPECT_TRUE(ed.edtValorPedagioSetor->isVisible()) << "typed by hand";
        EXPECT_FALSE(ed.txtValorPedagioSetor->isVisible());
        EXPECT_EQ(Num("valor_frete"), 1750 + 30);
        // The editor closes itself here, inside the drive. Edit sees that it is no longer visible
        // and does not close it a second time.
        Press(Qt::Key_Escape);
        EXPECT_FALSE(ed.isVisible());
        EXPECT_TRUE(ui.Shown().empty()) << "opened and left without typing: nothing to ask";
    });
}

TEST_F(EditorSteps, ASectorTableWithATollShowsItAndReplacesATypedOne) {
    OpenOrder(1002);
    Edit(7005, [&](TF_FechamentoFreteDetalheItem& ed) {
        EXPECT_EQ(Num("valor_frete_setor"), 1500);
        // The toll comes from the table, so the typing field gives way to the read-only text, the
        // reverse of the test above. The total is 1500 + 35 = 1535; adding 100 makes 1635 and the
        // discount of 35 brings it to 1600.
        EXPECT_EQ(Num("valor_pedagio"), 35);
        EXPECT_FALSE(ed.edtValorPedagioSetor->isVisible());
        EXPECT_TRUE(ed.txtValorPedagioSetor->isVisible()) << "fixed by the table";
        EXPECT_EQ(Num("valor_frete"), 1535);
        TypeInto(ed.DBEdit11, QStringLiteral("100"));
        EXPECT_EQ(Num("valor_frete"), 1635);
        TypeInto(ed.DBEdit12, QStringLiteral("35"));
        EXPECT_EQ(Num("valor_frete"), 1600);
    });
}

// A per-km receipt typed field by field; after each field the parts and the total it sets.
TEST_F(EditorSteps, APerKmReceiptTypedFromCarrierToDiscount) {
    // CARLOS is used because his permission allows km changes beyond hundredths; the step from 135
    // to 120 below would otherwise be refused.
    OpenOrder(1001, "CARLOS", "carlos");
    Edit(7002, [&](TF_FechamentoFreteDetalheItem& ed) {
        ASSERT_EQ(Num("km_negociado"), 135) << "the weighing's km, all on asphalt";
        EXPECT_FALSE(ed.AdrockDBDateTimeEdit2->isEnabled()) << "no due date before a carrier";
        TypeInto(ed.DBEdit1, QStringLiteral("1"));
        EXPECT_EQ(Text("razao_social_transportadora"), "Transportes Rodoboi Ltda.");
        EXPECT_TRUE(ed.AdrockDBDateTimeEdit2->isEnabled()) << "the carrier found, its due date can be typed";
        EXPECT_TRUE(ed.PnlKM->isVisible());
        EXPECT_EQ(ed.height(), 613);
        // The fleet type completes what the pricing needs, so the first amounts appear after this
        // field: 135 x 4.50 = 607.50, plus 180 for the exit, makes 787.50.
        TypeInto(ed.DBEdit6, QStringLiteral("1"));
        EXPECT_EQ(Text("descricao_frota"), "Truck boiadeiro");
        EXPECT_DOUBLE_EQ(Num("valor_frete_asfalto"), 135 * 4.50);
        EXPECT_DOUBLE_EQ(Num("valor_saida"), 180);
        EXPECT_DOUBLE_EQ(Num("valor_frete"), 135 * 4.50 + 180);
        // Carrier 1 requires a document number, so one is typed when the field is visited; leaving
        // it empty would show a box and break the final check that none appeared.
        TypeInto(ed.DBEdit4, QStringLiteral("000777"));
        TypeInto(ed.EdtKM_NEGOCIADO, QStringLiteral("120"));
        EXPECT_DOUBLE_EQ(Num("km_negociado_total"), 120);
        EXPECT_DOUBLE_EQ(Num("valor_frete"), 120 * 4.50 + 180);
        TypeInto(ed.EdtKM_NEGOCIADO_TERRA, QStringLiteral("15"));
        EXPECT_DOUBLE_EQ(Num("km_negociado_total"), 135);
        EXPECT_DOUBLE_EQ(Num("valor_frete_terra"), 15 * 6.20);
        // 120 x 4.50 = 540 of asphalt, 15 x 6.20 = 93 of dirt and 180 for the exit. The toll, the
        // additional value and the discount then move this sum: 813 + 12.50 + 50 - 25.50 = 850.
        EXPECT_DOUBLE_EQ(Num("valor_frete"), 813);
        TypeInto(ed.edtValorPedagioKM, QStringLiteral("12,5"));
        EXPECT_DOUBLE_EQ(Num("valor_frete"), 825.5);
        TypeInto(ed.DBEdit7, QStringLiteral("50"));
        EXPECT_DOUBLE_EQ(Num("valor_frete"), 875.5);
        TypeInto(ed.DBEdit10, QStringLiteral("25,5"));
        EXPECT_DOUBLE_EQ(Num("valor_frete"), 850);
        EXPECT_EQ(ed.DBEdit3->text().toStdString(), "850,00");
        EXPECT_TRUE(ui.Shown().empty());
    });
}

// Where bands meet at 100 km: the band of the total distance prices both parts and the exit
// value, so leaving the asphalt km moves them all to the new band.
TEST_F(EditorSteps, CrossingABandLimitMovesEveryPartToTheNewBand) {
    OpenOrder(1001, "CARLOS", "carlos");
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        // 85 + 15 of dirt makes exactly 100 km, and the limit itself still belongs to the lower
        // band. The dirt part moves too although its km did not change: 950 instead of 15 x 6.20 =
        // 93.
        TypeInto(ed.EdtKM_NEGOCIADO, QStringLiteral("85"));
        EXPECT_DOUBLE_EQ(Num("valor_frete_asfalto"), 800) << "band I: a fixed value";
        EXPECT_DOUBLE_EQ(Num("valor_frete_terra"), 950);
        EXPECT_DOUBLE_EQ(Num("valor_saida"), 120);
        EXPECT_DOUBLE_EQ(Num("valor_frete"), 800 + 950 + 120);
    });
}

TEST_F(EditorSteps, ACombinedReceiptKeepsItsAgreedValue) {
    OpenOrder(1003, "CARLOS", "carlos");
    Edit(7006, [&](TF_FechamentoFreteDetalheItem& ed) {
        EXPECT_DOUBLE_EQ(Num("valor_frete"), 3500) << "opening keeps the value agreed with the carrier";
        TypeInto(ed.DBEdit3, QStringLiteral("3600"));
        EXPECT_DOUBLE_EQ(Num("valor_frete"), 3600) << "the freight value is typed";
        EXPECT_FALSE(ed.DBEdit7->isEnabled()) << "no additional value, discount, toll or head count to type";
        EXPECT_FALSE(ed.DBEdit9->isEnabled());
        // The field is disabled and cannot take the focus, so its exit step is called directly to
        // show that it leaves the agreed total alone.
        ed.DBEdit10Exit(ed.DBEdit10);
        EXPECT_DOUBLE_EQ(Num("valor_frete"), 3600) << "their steps set no total in combined mode";
        TypeInto(ed.EdtKM_NEGOCIADO, QStringLiteral("150"));
        // Checks only that the asphalt part has moved away from 1120; the new amount is not fixed
        // here.
        EXPECT_NE(Num("valor_frete_asfalto"), 1120) << "the parts follow the km";
        EXPECT_DOUBLE_EQ(Num("valor_frete"), 3600) << "the agreed value is never the parts' sum";
    });
}

// Leaving a changed km prices the receipt in one round trip: the server's working gives every part,
// the exit value and the total of the band of the new distance.
TEST_F(EditorSteps, LeavingAChangedKmRunsOneStatement) {
    OpenOrder(1001, "CARLOS", "carlos");
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        FocusOn(ed.EdtKM_NEGOCIADO_TERRA);  // the carrier field's step, left on the way, apart
        std::vector<std::string> ran;
        // Declared before the assignment because the lambda captures it by reference: it is then a
        // valid, empty observer even if a statement runs before the former one has been stored.
        TStatementObserver anterior;
        anterior = SetStatementObserver([&](const std::string& Sql, const std::vector<TBoundValue>& Params) {
            ran.push_back(Sql);
            // Passes the statement on, so an observer that was already installed keeps seeing what
            // runs; there may be none, hence the check.
            if (anterior) anterior(Sql, Params);
        });
        TypeInto(ed.EdtKM_NEGOCIADO_TERRA, QStringLiteral("200"));
        // The former observer must be back before this block ends, since the lambda refers to ran
        // and anterior, which are local to it. It also keeps the statements run while the editor
        // closes out of the count.
        SetStatementObserver(anterior);
        // Asserted rather than expected, because ran[0] is read next and must exist.
        ASSERT_EQ(ran.size(), 1u) << "the pricing of the new km";
        EXPECT_NE(ran[0].find("pkg_preco_frete.calcula"), std::string::npos) << ran[0];
        // 120 + 200 = 320 km, band "C" for 18 of 18 head: 120 x 4,20 and 200 x 5,90, exit 200
        EXPECT_DOUBLE_EQ(Num("valor_frete_asfalto"), 504);
        EXPECT_DOUBLE_EQ(Num("valor_frete_terra"), 1180);
        EXPECT_DOUBLE_EQ(Num("valor_saida"), 200);
        EXPECT_DOUBLE_EQ(Num("valor_frete"), 1884);
    });
}

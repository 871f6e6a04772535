// The freight item editor as the receipts window opens it on the demo orders: the panel of
// each pricing mode and the window's height, what the opening writes, the closed order, the
// read-only user, saving with reload and a failed save.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QRect>
#include <QScreen>

#include "EditorFixture.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/TDBGrid.h"

using namespace talix::test;

namespace {

// Drives the real editor window on receipts of the demo orders and compares three views of each
// one: the controls, the record being edited and the row in the database. A test opens an order,
// then hands Edit a lambda that runs while the editor is open; once Edit returns, the editor is
// gone and only the record and the database can be checked. Messages and nested dialogs are
// scripted through ui, and the script must be in place before the action that raises them. The log
// of shown messages grows through a test, so later checks count from a remembered position.
class EditorWindow : public EditorSession {};

// Nenhum means that both panels must be hidden, since each panel's visibility is compared with its
// own value.
enum class Painel { Nenhum, Km, Setor };

// What the opening leaves for each kind of receipt: panel, height and the fields open to typing.
struct OpeningCase {
    const char* what;
    // The receipt has to belong to the order, because the editor is opened from that order's list
    // of receipts.
    int order, receipt;
    Painel painel;
    // Exact window height in pixels, so a layout change has to update it. Against the 334 of a
    // window with no panel, the per-km panel adds 279 (613) and the sector panel 158 (492).
    int height;
    // Expected enabled state of DBEdit1, DBEdit3, DBEdit9, EdtKM_NEGOCIADO and B_Grava, in that
    // order. A false save also means that the read-only label must be visible.
    bool carrier, freightValue, headCount, km, save;
};
// The combined row is the one where the freight value can be typed, and there the head count
// cannot. The closed order still shows the per-km panel at its full height: closing disables the
// fields but does not change the panel.
const OpeningCase kOpenings[] = {
    {"per-km receipt", 1001, 7001, Painel::Km, 613, true, false, true, true, true},
    {"combined receipt", 1003, 7006, Painel::Km, 613, true, true, false, true, true},
    {"collection-sector receipt", 1002, 7005, Painel::Setor, 492, true, false, false, false, true},
    {"receipt without carrier", 1001, 7002, Painel::Nenhum, 334, true, false, true, false, true},
    {"receipt of a closed order", 1004, 7008, Painel::Km, 613, false, false, false, false, false},
};

}  // namespace

TEST_F(EditorWindow, OpensOnEachKindOfReceiptWithThePanelOfItsMode) {
    for (const OpeningCase& c : kOpenings) {
        SCOPED_TRACE(c.what);
        // Each row opens its own order and closes the list at the end of the pass, so no row
        // starts from the list of the one before.
        OpenOrder(c.order);
        Edit(c.receipt, [&](TF_FechamentoFreteDetalheItem& ed) {
            EXPECT_EQ(ed.Caption().toStdString(), "Fechamento de Fretes de Compra de Matéria-Prima Detalhes Itens");
            EXPECT_EQ(ed.parent(), details);
            // The editor works on the very record object the tests read, so Num and Text see its
            // unsaved values.
            EXPECT_EQ(ed.MainTable, Record());
            EXPECT_EQ(Record()->State(), dsEdit) << "the receipt is in editing while the editor is open";
            EXPECT_EQ(Num("id_recebimento_gado"), c.receipt) << "the editor works on the receipt it was opened on";
            EXPECT_EQ(ed.PnlKM->isVisible(), c.painel == Painel::Km);
            EXPECT_EQ(ed.PnlSetor->isVisible(), c.painel == Painel::Setor);
            EXPECT_EQ(ed.height(), c.height);
            EXPECT_FALSE(ed.B_Novo->isVisible());
            EXPECT_EQ(ed.DBEdit1->isEnabled(), c.carrier);
            EXPECT_EQ(ed.DBEdit3->isEnabled(), c.freightValue);
            EXPECT_EQ(ed.DBEdit9->isEnabled(), c.headCount);
            EXPECT_EQ(ed.EdtKM_NEGOCIADO->isEnabled(), c.km);
            EXPECT_EQ(ed.B_Grava->isEnabled(), c.save);
            // Among these rows the flag is set only for 7002, the receipt without a carrier,
            // although 7001 of the same order leaves it unset.
            EXPECT_EQ(ed.inserindo, c.receipt == 7002);
            EXPECT_EQ(ed.LblSomenteConsulta->isVisible(), !c.save) << "only a closed order's receipt is read-only";
            // These figures may sit in disabled controls, which a palette normally greys. Equal
            // Disabled and Active text colours keep them as legible as an editable field.
            for (QWidget* total : std::initializer_list<QWidget*>{ed.DBEdit3, ed.DBText23}) {
                EXPECT_TRUE(total->font().bold()) << "the total is a figure to read";
                EXPECT_EQ(total->palette().color(QPalette::Disabled, QPalette::Text),
                          total->palette().color(QPalette::Active, QPalette::Text));
            }
        });
        EXPECT_EQ(F_FechamentoFreteDetalheItem, nullptr) << "the editor is released when it closes";
        EXPECT_EQ(Record()->State(), dsBrowse) << "closing without saving cancels the editing";
        CloseList();
    }
}

TEST_F(EditorWindow, TheGridsDoubleClickAndModificaOpenTheCurrentReceiptToo) {
    OpenOrder(1001);
    Goto(7003);
    int opened = 0;
    // The dialog argument is not needed here: the handler reaches the editor through its global
    // pointer, which must be set while the window is open.
    const auto drive = [&](QDialog&) {
        ++opened;
        EXPECT_EQ(Num("id_recebimento_gado"), 7003);
        // Ends the modal loop; without it the call that opened the editor would not return to the
        // test.
        F_FechamentoFreteDetalheItem->done(mrCancel);
    };
    // Registered before the signal, because the editor opens and closes while the signal is being
    // handled. The second opening gets its own registration.
    ui.OnModal(drive);
    emit details->DBGrid2->dblClick();
    ui.OnModal(drive);
    // The key goes to whichever widget has the focus, so the window is made active and the grid
    // focused before Return is pressed.
    ShowActive(details);
    FocusOn(details->DBGrid2);
    Press(Qt::Key_Return);
    // The receipt check lives inside the handler, so without this count the test would pass even
    // if neither way opened the editor.
    EXPECT_EQ(opened, 2);
}

// The opening defaults: negotiated km from the receipt's km, else the farm's distances; head
// count from the received head.
struct DefaultCase {
    const char* what;
    int receipt;
    // The total is asphalt plus dirt: 120 + 15 = 135 for receipt 7001, and with no dirt km it
    // equals the asphalt km, as in 140 + 0 = 140.
    double km, kmTerra, kmTotal, cabecas;
};
const DefaultCase kDefaults[] = {
    {"no carrier: the weighing's 135 km on asphalt", 7002, 135, 0, 135, 12},
    {"its own 140 km on asphalt", 7003, 140, 0, 140, 25},
    {"negotiated km kept", 7001, 120, 15, 135, 18},
};

TEST_F(EditorWindow, OpeningWritesTheDefaultKmAndHeadCount) {
    // One opening serves all the rows, since the three receipts belong to this order.
    OpenOrder(1001);
    for (const DefaultCase& c : kDefaults) {
        SCOPED_TRACE(c.what);
        Edit(c.receipt, [&](TF_FechamentoFreteDetalheItem& ed) {
            EXPECT_EQ(Num("km_negociado"), c.km);
            EXPECT_EQ(Num("km_negociado_terra"), c.kmTerra);
            EXPECT_EQ(Num("km_negociado_total"), c.kmTotal);
            EXPECT_EQ(Num("cabecas_negociada"), c.cabecas);
            // The editor keeps its own copy of both distances, which must agree with what the
            // opening wrote to the record.
            EXPECT_EQ(ed.kmNegociado, c.km);
            EXPECT_EQ(ed.KmNegociadoTerra, c.kmTerra);
        });
    }
}

TEST_F(EditorWindow, AClosedOrdersReceiptShowsItsOwnValuesWithEveryFieldDisabled) {
    OpenOrder(1004);
    Edit(7008, [&](TF_FechamentoFreteDetalheItem& ed) {
        // The list type is spelled out because the controls are of different classes and only
        // share QWidget as a base.
        for (QWidget* w : std::initializer_list<QWidget*>{ed.B_Grava,
                                                          ed.DBEdit1,
                                                          ed.b_transportadora,
                                                          ed.DBEdit6,
                                                          ed.b_frota,
                                                          ed.DBEdit4,
                                                          ed.DBEdit8,
                                                          ed.EdtKM_NEGOCIADO,
                                                          ed.EdtKM_NEGOCIADO_TERRA,
                                                          ed.DBEdit3,
                                                          ed.DBEdit7,
                                                          ed.DBEdit9,
                                                          ed.DBEdit10,
                                                          ed.edtValorPedagioKM,
                                                          ed.DBEdit11,
                                                          ed.DBEdit12,
                                                          ed.edtValorPedagioSetor,
                                                          ed.AdrockDBDateTimeEdit1,
                                                          ed.cxDBDateEdit1,
                                                          ed.AdrockDBDateTimeEdit2,
                                                          ed.check_recebimento,
                                                          ed.DBLookupComboBox1,
                                                          ed.DBEdit13}) {
            // The object name tells which control of the list failed.
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        }
        EXPECT_EQ(Ctl::Color(ed.DBEdit1), clBtnFace);
        EXPECT_EQ(Num("valor_saida"), 120) << "the receipt's own exit value, not another receipt's";
        EXPECT_EQ(Num("valor_frete"), 920);
        EXPECT_EQ(ed.txtValorSaida->text().toStdString(), "120,00");
        EXPECT_TRUE(ed.LblSomenteConsulta->isVisible());
        // MatchesRegex has to match the whole text. The date is checked for its shape only, not
        // its value. The {2} repetitions need a regular expression engine that supports them,
        // which the simple one built into GoogleTest does not.
        EXPECT_THAT(ed.LblSomenteConsulta->text().toStdString(),
                    testing::MatchesRegex("Frete fechado em [0-9]{2}/[0-9]{2}/[0-9]{4} — somente consulta"));
    });
    EXPECT_EQ(ui.Shown().size(), 0u) << "nothing to ask about";
}

TEST_F(EditorWindow, AReadOnlyUserCannotSaveNorSearch) {
    // The order is open and its receipt 7001 can be saved in the opening cases, so what is
    // disabled here comes from the user's rights and not from the order.
    OpenOrder(1001, "LUCIA", "lucia");
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        EXPECT_FALSE(ed.B_Grava->isEnabled());
        EXPECT_FALSE(ed.b_transportadora->isEnabled());
        EXPECT_FALSE(ed.b_frota->isEnabled());
        EXPECT_TRUE(ed.B_Sair->isEnabled());
    });
}

TEST_F(EditorWindow, SavingStoresTheReceiptClosesAndReloadsTheReceipts) {
    OpenOrder(1001);
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        TypeInto(ed.DBEdit13, QStringLiteral("Frete conferido"));
        ed.B_Grava->click();
        // Checked inside the lambda: a successful save hides the window at once, while the editor
        // object can still be asked about it.
        EXPECT_FALSE(ed.isVisible());
    });
    // Read from the database, whereas Text below reads the reloaded record; together they show
    // that the value was written and then loaded back.
    EXPECT_EQ(Stored(7001, "observacao2"), "Frete conferido");
    EXPECT_EQ(Record()->State(), dsBrowse);
    EXPECT_EQ(Record()->RecordCount(), 3) << "the receipts are loaded again";
    // The record is positioned explicitly, so the check does not depend on which receipt is
    // current after the reload.
    Goto(7001);
    EXPECT_EQ(Text("observacao2"), "Frete conferido");
}

TEST_F(EditorWindow, AFailedSaveKeepsTheEditorOpenWithTheReceiptInEditing) {
    // The trigger makes the server itself refuse each update of a receipt, so the failure reaches
    // the editor through the ordinary saving path. The message raised here is the one expected on
    // screen, with nothing added around it.
    db.exec(
        "create function talix_pec.recusa() returns trigger language plpgsql as "
        "$$ begin raise exception 'Recebimento bloqueado'; end $$;"
        "create trigger recusa before update on talix_pec.recebimento_gado "
        "for each row execute function talix_pec.recusa()");
    OpenOrder(1001);
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        TypeInto(ed.DBEdit13, QStringLiteral("Frete conferido"));
        const QString erro = ErrorShownBy([&] { ed.B_Grava->click(); });
        EXPECT_EQ(erro.toStdString(), "Recebimento bloqueado");
        EXPECT_TRUE(ed.isVisible());
        EXPECT_EQ(Record()->State(), dsEdit);
        EXPECT_EQ(Text("observacao2"), "Frete conferido") << "what the user typed stays";
    });
    // The typed text lives on in the record under editing only; the row in the database is
    // untouched.
    EXPECT_EQ(Stored(7001, "observacao2"), "");
}

TEST_F(EditorWindow, OpeningAndLeavingWithoutTypingAsksNothing) {
    struct Case {
        int order, receipt;
    };
    // One receipt each of the per-km, combined, sector and closed kinds. Opening may write default
    // values to the record, and those writes must not count as changes made by the user.
    for (const Case& c : {Case{1001, 7001}, Case{1003, 7006}, Case{1002, 7005}, Case{1004, 7008}}) {
        SCOPED_TRACE(c.receipt);
        OpenOrder(c.order);
        // The log is not emptied between passes, so each one looks only at the messages that came
        // after this point.
        const size_t before = ui.Shown().size();
        Edit(c.receipt, [&](TF_FechamentoFreteDetalheItem& ed) {
            Press(Qt::Key_Escape);
            EXPECT_FALSE(ed.isVisible());
        });
        // Comparing with an empty list, rather than a count, prints the text of an unexpected
        // message when the check fails.
        EXPECT_EQ(ShownSince(before), std::vector<std::string>{});
        CloseList();
    }
}

// A linked receipt's freight is carried by its principal: it opens showing the 0 it stores.
TEST_F(EditorWindow, ALinkedReceiptShowsWhatItStoresAndAsksNothingOnLeaving) {
    OpenOrder(1003);
    const size_t before = ui.Shown().size();
    Edit(7007, [&](TF_FechamentoFreteDetalheItem& ed) {
        EXPECT_TRUE(ed.check_recebimento->isChecked());
        for (const char* part : {"valor_frete_asfalto", "valor_frete_terra", "valor_saida", "valor_frete"}) {
            EXPECT_EQ(Num(part), 0) << part;
        }
        // Receipt 7006 of this same order has the field enabled, so here it is the link that
        // closes it.
        EXPECT_FALSE(ed.DBEdit3->isEnabled()) << "no total to type on a linked receipt";
        Press(Qt::Key_Escape);
        EXPECT_FALSE(ed.isVisible());
    });
    EXPECT_EQ(ShownSince(before), std::vector<std::string>{});
}

// Choosing a principal fills the receipt area with longer texts: no field moves, and the dates,
// plate and weight are read whole.
TEST_F(EditorWindow, TheReceiptAreaKeepsItsFieldsInPlaceWhateverItHolds) {
    OpenOrder(1001);
    Edit(7002, [&](TF_FechamentoFreteDetalheItem& ed) {
        const auto lugares = [&] {
            QApplication::processEvents();  // the layout settles on what it now holds
            std::vector<std::string> r;
            // The search goes through nested children and hidden ones too, so a control that moves
            // inside an inner container is also noticed.
            for (QWidget* w : ed.Panel37->findChildren<QWidget*>()) {
                // Positions are converted to Panel37's coordinates, since a nested widget's own
                // position is relative to its direct parent.
                const QRect g(w->mapTo(ed.Panel37, QPoint()), w->size());
                r.push_back(QStringLiteral("%1 %2,%3 %4x%5")
                                .arg(w->objectName())
                                .arg(g.x())
                                .arg(g.y())
                                .arg(g.width())
                                .arg(g.height())
                                .toStdString());
            }
            return r;
        };
        const auto antes = lugares();
        FocusOn(ed.check_recebimento);
        Press(Qt::Key_Space);
        // Emitted by hand, as though the user had picked the first principal in the list; the
        // check box was ticked just before with the space bar.
        emit ed.DBLookupComboBox1->activated(0);
        // Stops the test if no principal's text arrived, because comparing the places would then
        // prove nothing.
        ASSERT_FALSE(ed.DBText14->text().isEmpty());
        EXPECT_EQ(lugares(), antes);
        // DBText14 is left out of the width check: its text may be longer than its place, and the
        // tool tip carries it whole.
        for (TDBText* t : {ed.DBText7, ed.DBText8, ed.DBText1, ed.DBText9}) {
            EXPECT_LE(t->fontMetrics().horizontalAdvance(t->text()), t->contentsRect().width())
                << t->objectName().toStdString() << " cut: " << t->text().toStdString();
        }
        EXPECT_EQ(ed.DBText14->toolTip(), ed.DBText14->text()) << "a long text is read whole in its tool tip";
    });
}

TEST_F(EditorWindow, TheServerRefusesAReceiptAsItsOwnPrincipal) {
    OpenOrder(1001);
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        // Set straight on the record, past the editor's controls, so that the refusal has to come
        // from the server when saving.
        Record()->FieldByName("id_recebimento_gado_principal")->SetAsFloat(7001);
        const QString erro = ErrorShownBy([&] { ed.B_Grava->click(); });
        EXPECT_EQ(erro.toStdString(), "Um recebimento não pode ser o seu próprio recebimento principal.");
        EXPECT_TRUE(ed.isVisible());
    });
    EXPECT_EQ(Stored(7001, "id_recebimento_gado_principal"), "");
}

TEST_F(EditorWindow, TheWindowIsKeptOnItsScreenWithThirtyPixelsFreeBelow) {
    OpenOrder(1001);
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        const QRect tela = ed.screen()->geometry();
        // Pushed out at the left and the bottom: x returns to 0 and y leaves 30 pixels free. On a
        // screen 768 high, a window of 613 ends at 768 - 613 - 30 = 125. The expected positions
        // take the screen to begin at 0,0.
        ed.move(-40, tela.height());
        ed.AjustaTela();
        EXPECT_EQ(ed.pos(), QPoint(0, tela.height() - ed.height() - 30));
        // The opposite corner: the right edge is met exactly, with no margin, and a negative y
        // returns to 0.
        ed.move(tela.width(), -10);
        ed.AjustaTela();
        EXPECT_EQ(ed.pos(), QPoint(tela.width() - ed.width(), 0));
    });
}

// Back from a sector carrier to a per-km one, every field of the per-km panel takes typing again:
// the toll, the additional value and the discount are reached with Tab as before.
TEST_F(EditorWindow, BackFromASectorCarrierTheFieldsOfThePerKmModeTakeTyping) {
    OpenOrder(1001);
    Edit(7003, [&](TF_FechamentoFreteDetalheItem& ed) {
        // Remembered to show later that typing the additional value did not land in the fleet
        // type.
        const double frota = Num("codigo_tipo_frota");
        FocusOn(ed.DBEdit1);
        // Both the search dialog and the message after it appear while F3 is being handled, so
        // both are scripted before the key is pressed.
        ui.OnModal([&](QDialog&) {
            Type(QStringLiteral("rapido"));
            Press(Qt::Key_Return);
        });
        ui.Answer(mrOk);  // the farm's city has no price in that carrier's sectors
        Press(Qt::Key_F3);
        EXPECT_EQ(ShownSince(0), std::vector<std::string>{kMsgSetor});
        ASSERT_TRUE(ed.PnlSetor->isVisible()) << "a sector carrier chosen";
        for (QWidget* f : std::initializer_list<QWidget*>{ed.DBEdit11, ed.DBEdit12}) {
            EXPECT_TRUE(f->isEnabled()) << f->objectName().toStdString();
        }
        // Brings the editor back to the front after the dialogs, so that the typing below reaches
        // its fields.
        ShowActive(&ed);
        TypeInto(ed.DBEdit1, QStringLiteral("1"));
        ASSERT_TRUE(ed.PnlKM->isVisible());
        for (QWidget* f : std::initializer_list<QWidget*>{ed.DBEdit9, ed.EdtKM_NEGOCIADO, ed.EdtKM_NEGOCIADO_TERRA,
                                                          ed.DBEdit7, ed.DBEdit10}) {
            EXPECT_TRUE(f->isEnabled()) << f->objectName().toStdString() << " is per-km typing";
        }
        EXPECT_FALSE(ed.DBEdit3->isEnabled()) << "the per-km total is computed";
        TypeInto(ed.DBEdit7, QStringLiteral("50"));
        EXPECT_EQ(Num("valor_adicional_frete"), 50);
        EXPECT_EQ(Num("codigo_tipo_frota"), frota) << "the clerk's 50 went to the fleet type";
    });
}

// A receipt whose fleet type has no price in the band: the opening tells it, yet leaving without
// typing asks nothing, and linking it to a principal does not tell it again.
TEST_F(EditorWindow, AReceiptWithoutAPriceAsksNothingOnLeavingAndLinksSilently) {
    OpenOrder(1011);
    // The message appears during the opening itself, before the lambda runs, so its answer is
    // queued ahead of Edit.
    ui.Answer(mrOk);
    Edit(7022, [&](TF_FechamentoFreteDetalheItem& ed) {
        EXPECT_EQ(ShownSince(0), std::vector<std::string>{kMsgKm});
        Press(Qt::Key_Escape);
        EXPECT_FALSE(ed.isVisible());
    });
    // Position 0 holds the message of the opening; counting from 1 leaves only what leaving the
    // editor might have asked.
    EXPECT_EQ(ShownSince(1), std::vector<std::string>{}) << "Dados alterados? with nothing typed";
    ui.Answer(mrOk);
    Edit(7022, [&](TF_FechamentoFreteDetalheItem& ed) {
        // Taken inside the lambda, after this second opening has shown its own message, so that
        // only the linking is measured.
        const size_t before = ui.Shown().size();
        FocusOn(ed.check_recebimento);
        Press(Qt::Key_Space);
        EXPECT_TRUE(ed.check_recebimento->isChecked());
        EXPECT_EQ(ShownSince(before), std::vector<std::string>{}) << "the per-km price is not the link's";
    });
}

// A user who may not update reads the receipt and its breakdown, and is told why nothing saves.
TEST_F(EditorWindow, AReadOnlyUserIsToldSheOnlyConsultsAndReadsTheBreakdown) {
    OpenOrder(1001, "LUCIA", "lucia");
    Edit(7001, [&](TF_FechamentoFreteDetalheItem& ed) {
        EXPECT_TRUE(ed.LblSomenteConsulta->isVisible());
        EXPECT_THAT(ed.LblSomenteConsulta->text().toStdString(), testing::HasSubstr("somente consulta"));
        EXPECT_TRUE(ed.b_memoria->isEnabled());
        bool shown = false;
        ui.OnModal([&](QDialog& window) {
            // Stays false both when no dialog opens and when a different one does, so the final
            // check covers either failure.
            shown = window.objectName() == QStringLiteral("F_MemoriaCalculoFrete");
            window.done(mrCancel);
        });
        Press(Qt::Key_F9);
        EXPECT_TRUE(shown) << "F9 opens the breakdown";
    });
}

// A plant's largest amounts read whole in the per-km panel of a 1366-pixel desk's editor.
TEST_F(EditorWindow, PlantSizeAmountsShowWholeInThePerKmPanel) {
    // written while the order is open, then closed again, as the server allows
    db.exec(
        "update talix_pec.ordem_compra_gado set data_fechamento_frete = null where id_ordem_compra_gado = 1004; "
        "update talix_pec.recebimento_gado set valor_frete = 9999999.99, valor_frete_asfalto = 9999999.99, "
        "valor_frete_terra = 9999999.99, valor_saida = 9999999.99, valor_adicional_frete = 9999999.99, "
        "valor_desconto_frete = 9999999.99 where id_recebimento_gado = 7008; "
        "update talix_pec.ordem_compra_gado set data_fechamento_frete = localtimestamp(0) "
        "where id_ordem_compra_gado = 1004");
    // Opened only after the amounts are written, so that the record loads the new values.
    OpenOrder(1004);
    Edit(7008, [&](TF_FechamentoFreteDetalheItem& ed) {
        ShowActive(&ed);
        // The casts give the list a single element type, as the controls are of different classes
        // derived from QLabel.
        for (QLabel* t : {static_cast<QLabel*>(ed.DBText12), static_cast<QLabel*>(ed.DBText16),
                          static_cast<QLabel*>(ed.txtValorSaida)}) {
            EXPECT_EQ(t->text().toStdString(), "9.999.999,99") << t->objectName().toStdString();
            // A strict comparison: at least one pixel must remain beyond the text.
            EXPECT_GT(t->contentsRect().width(), t->fontMetrics().horizontalAdvance(t->text()))
                << t->objectName().toStdString() << " is cut";
        }
        for (QLineEdit* e : {static_cast<QLineEdit*>(ed.DBEdit3), static_cast<QLineEdit*>(ed.DBEdit7),
                             static_cast<QLineEdit*>(ed.DBEdit10)}) {
            EXPECT_EQ(e->text().toStdString(), "9.999.999,99") << e->objectName().toStdString();
            // Eight pixels of the width are set aside for the field's frame and margins: a text 70
            // pixels long needs a field at least 79 wide.
            EXPECT_GT(e->width() - 8, e->fontMetrics().horizontalAdvance(e->text()))
                << e->objectName().toStdString() << " is cut";
        }
    });
}

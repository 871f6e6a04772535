// The receipts window and its receipt freight record on the demo orders: what each column
// reads, what a save stores, and the state of the freight button.
#include <gtest/gtest.h>

#include <functional>

#include "FreightSession.h"
#include "freight/U_FechamentoFreteDetalhe.h"
#include "freight_item/U_FechamentoFreteDetalheItem.h"
#include "platform/db/TField.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/TDBGrid.h"

using namespace talix::test;

namespace {

// Opens demo orders in the receipts window and compares the joined record, the grid, the buttons
// and the stored rows with known values. The fixture wraps the window's Q_Recebimento: Goto makes
// a receipt current, Text and Null read the current row, and Stored asks the database directly, so
// a value shown in the window can be told from one that was saved. A test therefore opens an order
// first, moves with Goto, and only then reads or edits.
class Receipts : public FreightSession {
protected:
    TQuery* Record() { return details->Q_Recebimento; }
    // Moves the record to a receipt (and GTA, when it has several).
    void Goto(int receipt, const char* gta = nullptr) {
        // ValueAt reads a row without moving the record, so the search leaves the current row
        // alone until it finds a match. Rows count from 0 here but record numbers from 1: a match
        // at row 2 becomes SetRecNo(3). With no GTA given, the first row of the receipt wins.
        for (int row = 0; row < Record()->RecordCount(); ++row) {
            if (Record()->FieldByName("id_recebimento_gado")->ValueAt(row).AsFloat() == receipt &&
                (!gta || Record()->FieldByName("numero_gta")->ValueAt(row).AsString() == gta)) {
                Record()->SetRecNo(row + 1);
                return;
            }
        }
        // FAIL returns from Goto only. The calling test is marked as failed but runs on with
        // whatever row was current.
        FAIL() << "receipt " << receipt << " not loaded";
    }
    std::string Text(const char* field) { return Record()->FieldByName(field)->AsString(); }
    bool Null(const char* field) { return Record()->FieldByName(field)->IsNull(); }
    std::string Stored(int receipt, const char* column) {
        return db.scalar("select " + std::string(column) +
                         " from talix_pec.recebimento_gado where id_recebimento_gado = " + std::to_string(receipt));
    }
};

TEST_F(Receipts, ReceiptWithCarrierFarmAndWeighingReadsEveryJoin) {
    OpenOrder(1001);
    EXPECT_EQ(Record()->RecordCount(), 3);
    Goto(7001);
    EXPECT_EQ(Text("razao_social_transportadora"), "Transportes Rodoboi Ltda.");
    EXPECT_EQ(Text("descricao_frota"), "Truck boiadeiro");
    EXPECT_EQ(Record()->FieldByName("capacidade_frota")->AsFloat(), 18);
    EXPECT_EQ(Text("propriedade_rural"), "1-Fazenda Santa Rita");
    EXPECT_EQ(Text("cidade_propriedade_rural"), "Campo Grande - MS");
    EXPECT_EQ(Record()->FieldByName("distancia_asfalto")->AsFloat(), 120);
    EXPECT_EQ(Record()->FieldByName("distancia_terra")->AsFloat(), 15);
    // The farm's distance is the sum of its two parts, 120 on asphalt and 15 on dirt.
    EXPECT_EQ(Record()->FieldByName("km_propriedade")->AsFloat(), 135);
    EXPECT_EQ(Record()->FieldByName("km_recebimento")->AsFloat(), 135) << "the weighing's km when the receipt has none";
    EXPECT_EQ(Record()->FieldByName("quantidade_bovino")->AsFloat(), 18) << "both items summed";
    EXPECT_EQ(Record()->FieldByName("id_preco_frete_km")->AsFloat(), 10);
    EXPECT_EQ(Text("placa_caminhao"), "KLM 5678");
    EXPECT_EQ(Text("numero_gta"), "123456");
    // DisplayText checks the value as the user sees it, with a decimal comma and fixed places,
    // where AsFloat would check the number alone.
    EXPECT_EQ(Record()->FieldByName("valor_frete")->DisplayText(), "813,00");
    EXPECT_EQ(Record()->FieldByName("km_negociado_total")->DisplayText(), "135,000");
    EXPECT_TRUE(Null("data_fechamento_frete"));
    EXPECT_EQ(Record()->FieldByName("valor_frete_setor")->AsFloat(), 0);
}

TEST_F(Receipts, ReceiptWithoutCarrierReadsEmptyCarrierAndZeroTables) {
    OpenOrder(1001);
    Goto(7002);
    EXPECT_TRUE(Null("sequencial_transportadora"));
    EXPECT_EQ(Text("razao_social_transportadora"), "");
    EXPECT_TRUE(Null("combinado"));
    EXPECT_EQ(Record()->FieldByName("id_preco_frete_km")->AsFloat(), 0);
    EXPECT_EQ(Record()->FieldByName("id_preco_frete_coleta")->AsFloat(), 0);
    EXPECT_EQ(Record()->FieldByName("capacidade_frota")->AsFloat(), 0);
    EXPECT_FALSE(Null("valor_pedagio")) << "a null toll reads as 0";
    EXPECT_EQ(Record()->FieldByName("valor_pedagio")->AsFloat(), 0);
    Goto(7003);
    EXPECT_EQ(Record()->FieldByName("km_recebimento")->AsFloat(), 140) << "the receipt's own km wins";
}

TEST_F(Receipts, AReceiptWithTwoGtasGivesOneRowPerGta) {
    OpenOrder(1003);
    // The receipt number alone matches two rows here, so the GTA picks the row. Both rows read the
    // receipt's full 45 head; adding up the column over the rows would count this receipt twice,
    // as 90.
    Goto(7006, "334401");
    EXPECT_EQ(Record()->FieldByName("quantidade_bovino")->AsFloat(), 45);
    Goto(7006, "334402");
    EXPECT_EQ(Record()->FieldByName("quantidade_bovino")->AsFloat(), 45);
    Goto(7007);
    EXPECT_EQ(Record()->FieldByName("id_recebimento_gado_principal")->AsFloat(), 7006);
    EXPECT_EQ(Record()->FieldByName("combinado")->AsInteger(), 1);
}

TEST_F(Receipts, TheCollectionSectorIsThatOfTheFarmsCityInTheCarriersTable) {
    OpenOrder(1002);
    Goto(7004);
    EXPECT_EQ(Text("setor_coleta"), "2 - Região Sul - Dourados");
    EXPECT_EQ(Record()->FieldByName("valor_pedagio")->DisplayText(), "48,50");
    Goto(7005);
    EXPECT_EQ(Text("setor_coleta"), "1 - Região de Campo Grande") << "a city in two sectors takes the first";
}

TEST_F(Receipts, SavingStoresNullKmAndFreightAsZeroAndKeepsNullDirtKm) {
    OpenOrder(1001);
    Goto(7002);
    details->MainTable = Record();
    details->Altera();
    Record()->FieldByName("ctrc")->SetAsString("CT-1");
    Record()->FieldByName("codigo_tipo_frota")->SetAsFloat(1);  // the save rules demand a fleet type
    // Three fields are emptied to show that nulls are not all treated alike: km and freight are
    // stored as 0, while the dirt km stays null.
    Record()->FieldByName("km_negociado")->Clear();
    Record()->FieldByName("valor_frete")->Clear();
    Record()->FieldByName("km_negociado_terra")->Clear();
    Record()->FieldByName("data_embarque")->SetAsDateTime(Date() - 10);  // not a saved column
    details->Grava();

    EXPECT_FALSE(Record()->UpdatesPending());
    EXPECT_EQ(Stored(7002, "ctrc"), "CT-1");
    EXPECT_EQ(Stored(7002, "km_negociado"), "0");
    EXPECT_EQ(Stored(7002, "valor_frete"), "0");
    // An empty string from the query stands for null, which tells this column apart from the
    // stored 0 of the two checks above.
    EXPECT_EQ(Stored(7002, "km_negociado_terra"), "");
    EXPECT_EQ(Stored(7002, "valor_pedagio"), "0") << "the toll loaded as 0 is stored as 0";

    // Closing and opening reads the rows from the server again, so what was only held in the
    // window is gone. The current row has to be found again as well. The shipping date then reads
    // yesterday, not the ten days back that were set before the save.
    Record()->Close();
    Record()->Open();
    Goto(7002);
    EXPECT_EQ(DateToStr(Record()->FieldByName("data_embarque")->AsDateTime()), DateToStr(Date() - 1))
        << "a change to a column that is not saved is lost at the next load";
}

TEST_F(Receipts, ATitleClickOrdersTheReceiptsAndKeepsTheRecordSaveable) {
    OpenOrder(1001);
    // The signal is emitted directly with the column's index, counted from 0, so the test depends
    // on the order of the grid's columns but not on mouse positions.
    emit details->DBGrid2->titleClick(4);  // "Qtde Cabeças"
    std::vector<double> heads;
    // Reading through ValueAt collects the rows in their loaded order without moving the current
    // one.
    for (int row = 0; row < Record()->RecordCount(); ++row)
        heads.push_back(Record()->FieldByName("quantidade_bovino")->ValueAt(row).AsFloat());
    EXPECT_EQ(heads, (std::vector<double>{12, 18, 25}));
    // The ordering is the last line of the query text, with the column name in double quotes.
    EXPECT_EQ(Record()->SQL()[Record()->SQL().Count() - 1], "ORDER BY \"quantidade_bovino\"");
}

TEST_F(Receipts, TheFreightButtonFollowsTheOrdersState) {
    OpenOrder(1004);
    EXPECT_EQ(details->SpeedButton1->Caption(), "&Desfaz Fechamento");
    EXPECT_EQ(details->SpeedButton1->Hint(), "Desfaz Fechamento");
    EXPECT_TRUE(details->SpeedButton1->isEnabled());

    // The parameter is changed while the query is closed, and the reopening runs it for the other
    // order. With no row to act on, both the freight button and the modify button must be
    // disabled.
    details->Q_Recebimento->Close();
    details->Q_Recebimento->ParamByName("id_ordem_compra_gado").SetAsFloat(1008);  // no receipt
    details->Q_Recebimento->Open();
    EXPECT_FALSE(details->SpeedButton1->isEnabled());
    EXPECT_FALSE(details->b_altera->isEnabled());
}

// The clerk works down the grid: a save or a Sair in the editor brings them back to the receipt
// they opened, not to the first one.
TEST_F(Receipts, TheGridKeepsItsRowAfterTheEditorSavesOrLeaves) {
    OpenOrder(1001);
    ShowActive(details);
    FocusOn(details->DBGrid2);
    // One step down from the first row. The check on row 2 makes sure the test starts away from
    // the first row, where a grid that lost its place would also end up.
    Press(Qt::Key_Down);
    const int row = Record()->RecNo();
    ASSERT_EQ(row, 2);
    const std::string receipt = Text("id_recebimento_gado");
    // Runs one visit to the editor. The handler is set before Enter is pressed, because that key
    // press does not return until the modal editor has closed; Drive must therefore close it.
    // Afterwards the record number, the receipt and the grid's own index must be unchanged, the
    // index being one less as it counts from 0.
    const auto driven = [&](const std::function<void(TF_FechamentoFreteDetalheItem&)>& Drive) {
        ui.OnModal([&](QDialog& Window) {
            auto& editor = dynamic_cast<TF_FechamentoFreteDetalheItem&>(Window);
            ShowActive(&editor);
            Drive(editor);
            EXPECT_FALSE(editor.isVisible());
        });
        ShowActive(details);  // back from the editor, as a desk is
        FocusOn(details->DBGrid2);
        Press(Qt::Key_Return);  // "&Modifica"
        EXPECT_EQ(Record()->RecNo(), row);
        EXPECT_EQ(Text("id_recebimento_gado"), receipt);
        EXPECT_EQ(details->DBGrid2->currentIndex().row(), row - 1) << "the grid shows another row as current";
    };

    driven([](TF_FechamentoFreteDetalheItem& editor) {
        FocusOn(editor.DBEdit13);
        editor.DBEdit13->selectAll();
        Type(QStringLiteral("Conferido"));
        Press(Qt::Key_S, Qt::ControlModifier);  // "&Grava"
    });
    EXPECT_EQ(Stored(std::stoi(receipt), "observacao2"), "Conferido");
    EXPECT_EQ(Text("observacao2"), "Conferido") << "the receipts are read again";
    // The second visit leaves without a change, so no question is expected and no answer is
    // queued.
    driven([](TF_FechamentoFreteDetalheItem&) { Press(Qt::Key_Escape); });  // "&Sair"
    driven([this](TF_FechamentoFreteDetalheItem& editor) {
        FocusOn(editor.DBEdit13);
        editor.DBEdit13->selectAll();
        Type(QStringLiteral("Descartado"));
        // The answer is queued before Escape, since the question opens inside that key press.
        // AllUsed at the end proves that the question was really asked.
        ui.Answer(mrNo);  // "Dados alterados. Deseja gravar o registro?"
        Press(Qt::Key_Escape);
    });
    EXPECT_EQ(Text("observacao2"), "Conferido");
    EXPECT_TRUE(ui.AllUsed());
}

TEST_F(Receipts, LeavingRefreshesTheListWhichStaysOnTheOrder) {
    OpenOrder(1003);
    const int row = list->Q_Ordem_Compra->RecNo();
    // On the first row the check below would pass even if the refresh had jumped back to the top,
    // so the order has to stand further down the list.
    ASSERT_GT(row, 1) << "the case shows no fault";
    details->B_Sair->Click();
    EXPECT_EQ(list->Q_Ordem_Compra->RecNo(), row);
    EXPECT_EQ(list->Q_Ordem_Compra->FieldByName("ordem_compra")->AsFloat(), 1003);
}

TEST_F(Receipts, TheWindowShowsTheListsOrderAndKeepsOnlyTheModifyShortcut) {
    OpenOrder(1003);
    EXPECT_EQ(details->DBText1->text(), "1003");
    EXPECT_EQ(details->DBText2->text(), DateToStr(Date()).c_str());
    EXPECT_EQ(details->DBText4->text(), "Paulo Mendes de Oliveira");
    EXPECT_FALSE(details->B_Novo->isVisible());
    EXPECT_FALSE(details->B_Grava->isVisible());
    EXPECT_FALSE(details->Adiciona1->Enabled());
    EXPECT_FALSE(details->Exclui1->Enabled());
    EXPECT_TRUE(details->Modifica1->Enabled());
    // The menu text holds the caption, a tab and the shortcut's name, so the key's wording is
    // compared along with the caption.
    EXPECT_EQ(details->Modifica1->text().toStdString(), "&Modifica\tEnter") << "the key named in Portuguese";
    EXPECT_EQ(details->PageControl2->currentIndex(), 0);
    EXPECT_EQ(details->Q_Ultima_Compra->FieldByName("km_negociado")->DisplayFormat(), "###,##0.000");
}

}  // namespace

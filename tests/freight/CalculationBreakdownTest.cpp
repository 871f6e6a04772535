// The calculation breakdown, opened with F9 from the receipts window for the selected receipt
// and from the item editor for the receipt as it is being priced: the working in the clerk's
// words and Brazilian formats, the same figures the record holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "FreightSession.h"
#include "errors/U_Erro.h"
#include "freight/U_FechamentoFreteDetalhe.h"
#include "freight_item/U_FechamentoFreteDetalheItem.h"
#include "freight_item/U_MemoriaCalculoFrete.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/SysUtils.h"
#include "support/PdfText.h"

using namespace talix::test;

namespace {

// Joins the lines into one comparable text, such as "Km total=240;", with a "!" after the value of
// a highlighted line, so that a lost highlight shows up in a comparison as well.
std::string AsText(const std::vector<memoria_calculo::Linha>& lines) {
    std::string text;
    for (const memoria_calculo::Linha& l : lines) text += l.Item + "=" + l.Valor + (l.Destaque ? "!" : "") + ";";
    return text;
}

// Opens the breakdown the way a user does and copies what it shows into plain strings, because the
// window is released as soon as it closes. PressF9 returns captions with their first value and
// also refills header, note, titles and columns; Kept reads what the database holds.
class CalculationBreakdown : public FreightSession {
protected:
    // The breakdown's rows as "caption: value", read from the window that F9 opened over Over.
    using Rows = std::map<std::string, std::string>;
    // A caption that occurs in several rows keeps the value of the last one, as the map has one
    // entry for each caption.
    static Rows Read(TF_MemoriaCalculoFrete& Memoria) {
        Rows rows;
        QTableWidget* grid = Memoria.Grade;
        for (int r = 0; r < grid->rowCount(); ++r)
            rows[grid->item(r, 0)->text().toStdString()] = grid->item(r, 1)->text().toStdString();
        return rows;
    }
    // Sends F9 to a window with the focus on the given control and returns the rows of the
    // breakdown that opens. It can be called from inside another window's script, as the editor
    // test does.
    Rows PressF9(QWidget* over, QWidget* focus) {
        Rows rows;
        QPointer<QDialog> shown;
        // Set before the key press, because the script runs while F9 is still being handled.
        ui.OnModal([&](QDialog& Window) {
            // Casting to a reference throws std::bad_cast when another kind of window comes up, so
            // a wrong dialog cannot be read as a breakdown.
            auto& memoria = dynamic_cast<TF_MemoriaCalculoFrete&>(Window);
            // The guarded pointer turns null when the window is destroyed, which is what the last
            // check looks at.
            shown = &Window;
            ShowActive(&Window);
            rows = Read(memoria);
            header = memoria.Label1->text().toStdString();
            // A hidden note is recorded as empty, so a test sees only text that the user could
            // see.
            note = memoria.Label2->isVisible() ? memoria.Label2->text().toStdString() : "";
            ReadColumns(memoria);
            Press(Qt::Key_Escape);
        });
        ShowActive(over);
        FocusOn(focus);
        Press(Qt::Key_F9);
        // Without this check a window that never opened would also leave the pointer null and pass
        // the next one.
        EXPECT_TRUE(ui.AllUsed()) << "F9 opens the breakdown";
        EXPECT_TRUE(shown.isNull()) << "the window is released";
        return rows;
    }
    // Selects the receipt in the receipts window. The ASSERT leaves only this function when the
    // receipt is not found; the test that called it goes on.
    void Goto(int receipt) {
        ASSERT_TRUE(details->Q_Recebimento->Locate("id_recebimento_gado", Variant(double(receipt))));
    }
    // Formats a field of the selected receipt as the breakdown does, with two decimals and grouped
    // thousands, so 1500 compares as "1.500,00".
    std::string Money(const char* field) {
        return FormatFloat("#,##0.00", details->Q_Recebimento->FieldByName(field)->AsFloat());
    }
    // Every column of the breakdown's rows, and the columns' titles.
    void ReadColumns(TF_MemoriaCalculoFrete& Memoria) {
        QTableWidget* grid = Memoria.Grade;
        // Both are emptied first, since a test may open several breakdowns and the second may have
        // fewer columns.
        titles.clear();
        columns.clear();
        for (int c = 0; c < grid->columnCount(); ++c)
            titles.push_back(grid->horizontalHeaderItem(c)->text().toStdString());
        for (int r = 0; r < grid->rowCount(); ++r) {
            // The values start at the grid's second column, so they sit one place lower than in
            // titles: titles[1] is the heading of columns[caption][0]. A caption that occurs twice
            // gets the values of both rows, one after the other.
            std::vector<std::string>& row = columns[grid->item(r, 0)->text().toStdString()];
            for (int c = 1; c < grid->columnCount(); ++c) row.push_back(grid->item(r, c)->text().toStdString());
        }
    }
    // The breakdowns kept for the receipt, newest first, each as "user: caption=value; ...".
    std::vector<std::string> Kept(int receipt) {
        std::vector<std::string> kept;
        TQuery q("Data_Base");
        // The left joins keep a breakdown whose receipt has no matching carrier or fleet type.
        // Breakdowns written at the same moment are put in order by their id, the newest first.
        q.SQL().SetText(
            "select m.usuario, m.memoria::text memoria, r.sequencial_transportadora, r.codigo_tipo_frota, "
            "t.razao_social razao_social_transportadora, f.descricao descricao_frota "
            "from talix_pec.memoria_calculo_frete m "
            "join talix_pec.recebimento_gado r using (id_recebimento_gado) "
            "left join talix_ven.transportadora t using (sequencial_transportadora) "
            "left join talix_fro.tipo_frota f on f.codigo_tipo = r.codigo_tipo_frota "
            "where m.id_recebimento_gado = " +
            std::to_string(receipt) + " order by m.data_gravacao desc, m.id_memoria_calculo_frete desc");
        for (q.Open(); !q.Eof(); q.Next()) {
            std::string linha = q.FieldByName("usuario")->AsString() + ":";
            // The names are taken from the row the query stands on, so they have to be read inside
            // the loop, before Next.
            for (const memoria_calculo::Linha& l : memoria_calculo::LinhasDoJson(q.FieldByName("memoria")->AsString(),
                                                                                 memoria_calculo::NomesDoRegistro(q)))
                linha += " " + l.Item + "=" + l.Valor + ";";
            kept.push_back(linha);
        }
        return kept;
    }
    // Builds the same text as Kept from lines taken off the screen, for example "ANA: Km
    // total=240;", so that shown and stored breakdowns can be compared directly.
    static std::string AsKept(const std::string& user, const std::vector<memoria_calculo::Linha>& lines) {
        std::string linha = user + ":";
        for (const memoria_calculo::Linha& l : lines) linha += " " + l.Item + "=" + l.Valor + ";";
        return linha;
    }
    // Filled by PressF9 with what the last breakdown showed; the next call overwrites it.
    std::string header, note;
    std::vector<std::string> titles;
    std::map<std::string, std::vector<std::string>> columns;
};

// Compares the amounts with the fields of the receipt itself and not with fixed numbers, so the
// breakdown has to show the very figures the record stores.
TEST_F(CalculationBreakdown, FromTheReceiptsWindowShowsTheBandFactorsAndPartsTheReceiptStored) {
    OpenOrder(1011);
    Goto(7023);  // weighed twenty head, eighteen penned
    Rows rows = PressF9(details, details->DBGrid2);
    EXPECT_NE(header.find("Ordem de Compra 1011 - Recebimento 7023"), std::string::npos) << header;
    EXPECT_EQ(rows["Cálculo do frete"], "Tabela de preço por km");
    EXPECT_EQ(rows["Tabela de preço por km"], "10 - Tabela por km - Rodoboi 2024");
    EXPECT_EQ(rows["Tipo de frota"], "2 - Carreta") << "the fleet type picks the band's prices";
    EXPECT_EQ(rows["Frete asfalto"], Money("valor_frete_asfalto"));
    EXPECT_EQ(rows["Frete terra"], Money("valor_frete_terra"));
    EXPECT_EQ(rows["Valor de saída"], Money("valor_saida"));
    EXPECT_EQ(rows["Escala do curral"], "no curral 18 ÷ pesadas 20");
    EXPECT_EQ(rows["Valor do frete"], Money("valor_frete"));
    EXPECT_FALSE(rows["Faixa do km total"].empty());
    EXPECT_FALSE(rows["Tipo de valor"].empty());

    // A band with an unknown value type is priced at zero, and the breakdown must say why and not
    // just show 0,00.
    Goto(7021);  // a band of a type the system does not know
    rows = PressF9(details, details->DBGrid2);
    EXPECT_EQ(rows["Frete asfalto"], "0,00 (tipo de valor desconhecido)");
    EXPECT_NE(rows["Tipo de valor"].find("desconhecido (vale 0)"), std::string::npos) << rows["Tipo de valor"];
}

// A receipt priced by collection sector shows the table, fleet type, city sector and sector value
// that led to its freight, and says that the toll of 35,00 came from the table.
TEST_F(CalculationBreakdown, ASectorReceiptShowsItsCityTheSectorsAndTheTablesToll) {
    OpenOrder(1002);
    Goto(7005);
    Rows rows = PressF9(details, details->DBGrid2);
    EXPECT_EQ(rows["Cálculo do frete"], "Setor de coleta");
    EXPECT_EQ(rows["Tabela de preço por setor"], "20 - Coleta Pantaneiro 2024");
    EXPECT_EQ(rows["Tipo de frota"], "1 - Truck boiadeiro");
    EXPECT_EQ(rows["Setor"], "1 - Região de Campo Grande");
    EXPECT_EQ(rows["Valor do setor"], "1.500,00");
    EXPECT_EQ(rows["Pedágio"], "35,00 (da tabela)");
    EXPECT_EQ(rows["Valor do frete"], Money("valor_frete"));
}

// The breakdown opened from the editor must work with the values being edited, not with the stored
// receipt: the 20 km typed here are never saved.
TEST_F(CalculationBreakdown, FromTheEditorShowsTheReceiptAsPricedNowBeforeItIsSaved) {
    OpenOrder(1001, "CARLOS", "carlos");  // allowed to change the negotiated km
    Goto(7001);
    Rows rows;
    std::string stored;
    ui.OnModal([&](QDialog& Window) {
        auto& editor = dynamic_cast<TF_FechamentoFreteDetalheItem&>(Window);
        ShowActive(&editor);
        // The new kilometres are typed as a user would, and leaving the box by Tab completes the
        // entry before the freight is read.
        FocusOn(editor.EdtKM_NEGOCIADO_TERRA);
        editor.EdtKM_NEGOCIADO_TERRA->selectAll();
        QTest::keyClicks(editor.EdtKM_NEGOCIADO_TERRA, QStringLiteral("20"));
        QTest::keyClick(editor.EdtKM_NEGOCIADO_TERRA, Qt::Key_Tab);
        // Taken from the editor's own record before F9, so that the breakdown is compared with the
        // figure the editor holds at that moment.
        stored = FormatFloat("#,##0.00", editor.MainTable->FieldByName("valor_frete_terra")->AsFloat());
        // Runs a second modal window inside the editor's; its script is queued here and used up
        // before the editor's script goes on.
        rows = PressF9(&editor, editor.DBEdit13);
        // Drops the unsaved change first, so leaving the editor brings up no question for which an
        // answer would be needed.
        editor.MainTable->Cancel();
        editor.B_Sair->click();
    });
    details->b_altera->click();
    EXPECT_EQ(rows["Km terra"], "20");
    EXPECT_EQ(rows["Frete terra"], stored) << "the figure the editor holds, unsaved";
    EXPECT_EQ(stored, "124,00");
}

// Ctrl+S saves the breakdown as PDF, Alt+I prints it through the print dialog: both name the
// company, order, receipt, carrier, freight document and the time of printing beside the working.
TEST_F(CalculationBreakdown, PrintedAndSavedAsPdfFromTheKeyboardWithItsHeader) {
    OpenOrder(1011);
    Goto(7023);
    QTemporaryDir dir;
    const QString salvo = dir.filePath("memoria.pdf"), impresso = dir.filePath("impresso.pdf");
    std::string empresa;
    ui.OnModal([&](QDialog& Window) {
        ShowActive(&Window);
        empresa = QString::fromStdString(dynamic_cast<TF_MemoriaCalculoFrete&>(Window).Dados().Empresa)
                      .left(7)
                      .toStdString();  // before the "fi" ligature
        // The file name is queued before Ctrl+S, since the save dialog opens while the key press
        // is handled.
        ui.AnswerSave(salvo);
        Press(Qt::Key_S, Qt::ControlModifier);
        // Queued from within the breakdown's script because the print dialog opens on top of that
        // window.
        ui.OnModal([&](QDialog& Dialog) {
            auto* print = qobject_cast<QPrintDialog*>(&Dialog);
            ASSERT_NE(print, nullptr) << "Alt+I shows the print dialog";
            // Sends the printout to a PDF file, so the test needs no printer and can read the
            // printed page like the saved one.
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(impresso);
            print->done(QDialog::Accepted);
        });
        Press(Qt::Key_I, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ui.AllUsed(); }, 2000));  // a mnemonic clicks a moment later
        // The print dialog took the activation, so the breakdown needs it back before Escape can
        // reach it.
        ShowActive(&Window);
        Press(Qt::Key_Escape);
    });
    ShowActive(details);
    FocusOn(details->DBGrid2);
    Press(Qt::Key_F9);
    ASSERT_TRUE(ui.AllUsed()) << "the save and print dialogs were shown";
    ASSERT_FALSE(empresa.empty());
    // The carrier is read from the selected receipt, so the header must name the one that belongs
    // to it.
    const std::string transportadora = "Transportadora: 1 - " +
                                       details->Q_Recebimento->FieldByName("razao_social_transportadora")->AsString();
    // Both ways out, saved and printed, must carry the same header and working.
    for (const QString& arquivo : {salvo, impresso}) {
        const std::string texto = PdfText(arquivo);
        for (const std::string& esperado :
             {std::string("Memória de Cálculo do Frete"), "Empresa: " + empresa, std::string("Ordem de Compra: 1011"),
              std::string("Recebimento: 7023"), transportadora, std::string("Documento: CTe 000132 série 1"),
              "Impresso em " + DateToStr(Date()), std::string("Página 1 de 1"), std::string("Escala do curral"),
              Money("valor_frete")})
            EXPECT_NE(texto.find(esperado), std::string::npos) << "the PDF lacks \"" << esperado << "\"\n" << texto;
    }
}

// A save that prices keeps the server's breakdown, the one the receipt then shows; once the order
// is closed the receipt's breakdown shows the kept one beside today's recomputation, the lines the
// tables changed since marked; a receipt not priced since breakdowns are kept says so.
TEST_F(CalculationBreakdown, ASaveKeepsTheBreakdownShownAndTheClosedOrderShowsItBesideTodays) {
    OpenOrder(1011);
    Goto(7023);
    EditAndSave({{"DBEdit13", "Conferido"}});
    EXPECT_TRUE(Kept(7023).empty()) << "a save that changes no pricing input prices nothing";
    // The receipt is selected again before each step, so the step acts on 7023 wherever the save
    // has left the list.
    Goto(7023);
    EditAndSave({{"DBEdit7", "10"}});  // an additional value
    Goto(7023);
    // Filled by the script below and still usable after the window is gone, because the lines are
    // copied.
    std::vector<memoria_calculo::Linha> shown;
    ui.OnModal([&](QDialog& Window) {
        ShowActive(&Window);
        shown = dynamic_cast<TF_MemoriaCalculoFrete&>(Window).Linhas();
        Press(Qt::Key_Escape);
    });
    ShowActive(details);
    FocusOn(details->DBGrid2);
    Press(Qt::Key_F9);
    ASSERT_FALSE(shown.empty());
    // The expected list has exactly one entry, so a second breakdown kept for the same save would
    // fail here too.
    EXPECT_EQ(Kept(7023), std::vector<std::string>{AsKept("ANA", shown)}) << "one breakdown, the one shown";
    // The stored JSON holds more than the lines: the pricing mode and the total. Both amounts are
    // rounded to two decimals before they are compared, and the result reads "PorKm true" when
    // they agree.
    EXPECT_EQ(db.scalar("select m.memoria #>> '{memoria,modo}' || ' ' || "
                        "(round((m.memoria #>> '{memoria,total}')::numeric, 2) = round(r.valor_frete, 2)) "
                        "from talix_pec.memoria_calculo_frete m join talix_pec.recebimento_gado r "
                        "using (id_recebimento_gado) where r.id_recebimento_gado = 7023"),
              "PorKm true")
        << "the pricing's working is kept beside the lines";

    // the band's asphalt price goes up, then another desk closes the order
    db.exec(
        "update talix_ven.preco_frete_km_frota set valor_asfalto = 6.50 "
        "where id_preco_frete_km_item = 102 and codigo_tipo_frota = 2");
    // The closing date is what makes the order closed, and only then does the breakdown put the
    // kept working beside today's.
    db.exec(
        "update talix_pec.ordem_compra_gado set data_fechamento_frete = localtimestamp(0) "
        "where id_ordem_compra_gado = 1011");
    // The order was closed behind the window's back, directly in the database, so the window has
    // to read its receipts again.
    details->RecarregaRecebimentos();
    Goto(7023);
    PressF9(details, details->DBGrid2);
    ASSERT_EQ(titles.size(), 4u);
    // Looking for the text backwards from position 0 tests whether the title starts with it; the
    // rest of the title is left open.
    EXPECT_EQ(titles[1].rfind("Gravada em " + DateToStr(Date()), 0), 0u) << titles[1];
    EXPECT_EQ(titles[2], "Recalculada hoje");
    // The three values are the kept one, today's and the mark: 6,10 was stored, 6,50 comes from
    // the raised price, and so the line is marked "difere".
    EXPECT_EQ(columns["Preço asfalto"], (std::vector<std::string>{"6,10", "6,50", "difere"}));
    // The distance does not depend on the price, so both sides agree and the mark stays empty.
    EXPECT_EQ(columns["Km total"], (std::vector<std::string>{"240", "240", ""}));
    EXPECT_EQ(columns["Valor de saída"][2], "") << "a line the change left alone is not marked";
    EXPECT_EQ(columns["Frete asfalto"][0], Money("valor_frete_asfalto")) << "the kept figure is the stored one";
    EXPECT_EQ(columns["Frete asfalto"][2], "difere");
    EXPECT_NE(note.find("por ANA"), std::string::npos) << note;
    EXPECT_NE(note.find("diferem"), std::string::npos) << note;

    // This receipt belongs to the same closed order but has no kept breakdown, so there are only
    // two columns and the note says that none exists.
    Goto(7020);  // never saved since breakdowns are kept
    Rows today = PressF9(details, details->DBGrid2);
    EXPECT_EQ(titles, (std::vector<std::string>{"Item", "Recalculada hoje"}));
    EXPECT_NE(note.find("sem memória de cálculo"), std::string::npos) << note;
    EXPECT_EQ(today["Valor do frete"], Money("valor_frete"));
}

// On a desk's 1366 px screen, a closed order's combined receipt at a plant's largest agreed value
// and its linked receipt: every text of the breakdown shows whole, the notes that say why a
// figure is what it is included, with no empty mark column when nothing differs; its PDF cuts
// nothing and no text runs into its neighbour, the kept breakdown's caption included.
TEST_F(CalculationBreakdown, AtADesksScreenWidthEveryTextShowsWholeOnScreenAndInThePdf) {
    // Prepares the longest texts of the breakdown: an agreed freight of 9.999.999,99 with its
    // explanation on 7006, and a receipt linked to it, 7007, whose freight is zero for a reason
    // that is spelt out.
    OpenOrder(1003);
    Goto(7006);
    // the value agreed with the combined carrier, and the outside carrier's freight document
    EditAndSave({{"DBEdit4", "000777"}, {"DBEdit8", "1"}, {"DBEdit3", "9999999,99"}});
    db.exec(
        "update talix_pec.ordem_compra_gado set data_fechamento_frete = localtimestamp(0) "
        "where id_ordem_compra_gado = 1003");
    details->RecarregaRecebimentos();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("memoria.pdf");
    struct Shown {
        const char* what;
        const char* change;  // made by another desk before the breakdown is opened
        int receipt;
        const char* note;  // the line that says why, whole
        // Two columns mean item and today's value, three add the kept value, and four add the mark
        // because some line differs.
        size_t columns;
    };
    const char* const combinado = "9.999.999,99 (frete combinado com a transportadora)";
    // The order of the cases matters: the last one raises all the per-km prices for good, and a
    // case after it would no longer find the kept values equal to today's.
    for (const Shown& s : {Shown{"kept as today", "", 7006, combinado, 3},
                           Shown{"never kept", "", 7007, "0,00 (vinculado ao recebimento principal 7006)", 2},
                           Shown{"the per-km prices changed since",
                                 "update talix_ven.preco_frete_km_frota set valor_asfalto = "
                                 "valor_asfalto + 1, valor_terra = valor_terra + 1",
                                 7006, combinado, 4}}) {
        SCOPED_TRACE(s.what);
        if (*s.change) db.exec(s.change);
        Goto(s.receipt);
        ui.OnModal([&](QDialog& Window) {
            ShowActive(&Window);
            // Gives the window 1340 pixels, a little less than the full width of the screen.
            Window.resize(1366 - 26, 700);
            // Lets Qt deal with the resize first, as the column widths and label heights measured
            // below depend on the new layout.
            QApplication::processEvents();
            if (s.columns == 4) SaveScreenshot(Window, QStringLiteral("F_MemoriaCalculoFrete_1366"));
            auto& memoria = dynamic_cast<TF_MemoriaCalculoFrete&>(Window);
            QTableWidget* grid = memoria.Grade;
            ReadColumns(memoria);
            EXPECT_EQ(titles.size(), s.columns) << "a mark column only where a line differs";
            // With a mark column the check takes the recomputed value (index 1), otherwise the
            // first value column (index 0). Either way the agreed freight must appear with its
            // whole explanation.
            EXPECT_EQ(columns["Valor do frete"].at(s.columns == 4 ? 1 : 0), s.note);
            // A wrapped label is whole when it is at least as high as its text needs at the width
            // it was given.
            for (const TLabel* label : {memoria.Label1, memoria.Label2})
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << label->text().toStdString() << " is cut";
            const int last = grid->columnCount() - 1;
            if (s.columns == 4)
                EXPECT_LE(grid->columnWidth(last), grid->horizontalHeader()->sectionSizeHint(last))
                    << "the mark column is as wide as its caption";
            // Position plus width gives the right edge of the last column; if it lies beyond the
            // viewport, part of the column can be seen only by scrolling.
            EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width())
                << "the last column ends past the window's edge";
            for (int r = 0; r < grid->rowCount(); ++r) {
                for (int c = 0; c <= last; ++c) {
                    const QTableWidgetItem* item = grid->item(r, c);
                    // Bold text is wider, so the text is measured with the item's own boldness and
                    // not just with the grid's font.
                    QFont font = grid->font();
                    font.setBold(item->font().bold());
                    EXPECT_GT(grid->columnWidth(c), QFontMetrics(font).horizontalAdvance(item->text()))
                        << item->text().toStdString() << " is cut";
                }
            }
            // Every case saves to the same path, so the words are read before the next one starts.
            ui.AnswerSave(pdf);
            Press(Qt::Key_S, Qt::ControlModifier);
            Press(Qt::Key_Escape);
        });
        ShowActive(details);
        FocusOn(details->DBGrid2);
        Press(Qt::Key_F9);
        ASSERT_TRUE(ui.AllUsed());

        std::vector<PdfWord> words = PdfWords(pdf);
        ASSERT_FALSE(words.empty());
        std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
            return std::abs(a.Top - b.Top) > 1 ? a.Top < b.Top : a.Left < b.Left;
        });
        QString all;
        // The words are now in reading order, so the previous one on the same line is the
        // left-hand neighbour. Tops at most 1 apart count as the same line.
        for (size_t i = 0; i < words.size(); ++i) {
            EXPECT_FALSE(words[i].Text.endsWith(QStringLiteral("…"))) << words[i].Text.toStdString() << " is cut";
            // A word may begin where its neighbour ends but not before; with a right edge of 120
            // the next word must start at 120 or later.
            if (i > 0 && std::abs(words[i].Top - words[i - 1].Top) <= 1)
                EXPECT_LE(words[i - 1].Right, words[i].Left)
                    << words[i - 1].Text.toStdString() << " runs into " << words[i].Text.toStdString();
            all += words[i].Text + QLatin1Char(' ');
        }
        // Each word of the note is looked for by itself, since the PDF may break the text over
        // several lines.
        for (const QString& word : QString::fromUtf8(s.note).split(QLatin1Char(' ')))
            EXPECT_TRUE(all.contains(word)) << "the PDF lacks " << word.toStdString();
        // The caption with the date of the kept breakdown is looked for in the three-column case,
        // where the kept and today's values stand side by side without marks.
        if (s.columns == 3)
            EXPECT_TRUE(all.contains(QStringLiteral("Gravada em ") + QString::fromStdString(DateToStr(Date()))));
    }
}

// A kept breakdown beside today's: a caption's occurrences pair in order, a line on one side only
// and a changed figure are marked.
TEST(BreakdownComparison, PairsEachCaptionInOrderAndMarksWhatDiffers) {
    using memoria_calculo::Linha;
    struct Case {
        const char* name;
        std::vector<Linha> kept, today;
        std::vector<std::string> expected;  // "item: kept | today *" (* when marked)
    };
    // A line found only in the kept breakdown comes after today's lines: "Fator de cabeças" stands
    // first in the kept list but last in the result. Repeated captions pair first with first and
    // second with second, so "4 - Sul" meets "5 - Leste".
    const Case cases[] = {
        {"equal", {{"Km total", "240"}}, {{"Km total", "240"}}, {"Km total: 240 | 240"}},
        {"changed", {{"Preço asfalto", "6,10"}}, {{"Preço asfalto", "6,50"}}, {"Preço asfalto: 6,10 | 6,50 *"}},
        {"repeated captions",
         {{"Outro setor da cidade", "3 - Norte"}, {"Outro setor da cidade", "4 - Sul"}},
         {{"Outro setor da cidade", "3 - Norte"}, {"Outro setor da cidade", "5 - Leste"}},
         {"Outro setor da cidade: 3 - Norte | 3 - Norte", "Outro setor da cidade: 4 - Sul | 5 - Leste *"}},
        {"only today",
         {},
         {{"Escala do curral", "no curral 18 ÷ pesadas 20"}},
         {"Escala do curral:  | no curral 18 ÷ pesadas 20 *"}},
        {"only kept",
         {{"Fator de cabeças", "x"}, {"Valor do frete", "1,00"}},
         {{"Valor do frete", "1,00"}},
         {"Valor do frete: 1,00 | 1,00", "Fator de cabeças: x |  *"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const memoria_calculo::Comparacao& l : memoria_calculo::Compara(c.kept, c.today)) {
            // A side without the line is printed as empty text, which is why a line found only
            // today reads "Escala do curral:  | ..." with nothing before the bar.
            got.push_back(l.Item + ": " + l.Gravado.value_or("") + " | " + l.Hoje.value_or("") +
                          (l.Difere ? " *" : ""));
        }
        EXPECT_EQ(got, c.expected) << c.name;
        // Writes the kept lines as JSON and reads them back. AsText includes the highlight, so
        // caption, value and highlight must all survive the way; the empty list of one case must
        // come back empty.
        EXPECT_EQ(AsText(memoria_calculo::LinhasDoJson(memoria_calculo::Json({}, c.kept))), AsText(c.kept))
            << c.name << ": the lines come back from their JSON";
    }
}

// Another session changes a sector price while the editor is open: the save says so with both
// freights and shows the new figures; saving again stores them, with the breakdown the server priced.
TEST_F(CalculationBreakdown, APriceChangedUnderTheOpenEditorIsToldAndSavedAgain) {
    OpenOrder(1002);
    Goto(7005);
    // Copied out of the editor's script, because the editor and its table are checked again only
    // after it has closed.
    std::string said, total, sector;
    ui.OnModal([&](QDialog& Window) {
        auto& editor = dynamic_cast<TF_FechamentoFreteDetalheItem&>(Window);
        ShowActive(&editor);
        FocusOn(editor.DBEdit11);  // the additional value of the sector panel
        editor.DBEdit11->selectAll();
        Type(QStringLiteral("10"));
        Press(Qt::Key_Tab);
        // Moves away before the price changes, so that no step of the editor prices again in
        // between and the save is the first to meet the new price.
        FocusOn(editor.DBEdit13);  // a field without a pricing step, which would show the new price
        db.exec(
            "update talix_pec.preco_frete_coleta_frota set valor = 1600 "
            "where id_preco_frete_coleta_setor = 201 and tipo_frota = 1");
        // Queued before the click, since the message appears while the save is still running.
        ui.Answer(mrOk);
        editor.B_Grava->click();
        said = ui.Last().Text.toStdString();
        EXPECT_TRUE(editor.isVisible()) << "the save was not repeated";
        // Read after the message and before the second save: the editor must already show the new
        // figures that the user is asked to check.
        total = FormatFloat("#,##0.00", editor.MainTable->FieldByName("valor_frete")->AsFloat());
        sector = FormatFloat("#,##0.00", editor.MainTable->FieldByName("valor_frete_setor")->AsFloat());
        // Nothing changes between the two saves this time, so the second one is accepted and
        // closes the editor.
        editor.B_Grava->click();
        EXPECT_FALSE(editor.isVisible()) << "the second save was refused";
    });
    details->b_altera->click();
    // The old freight is 1.500,00 for the sector plus 35,00 toll and 10,00 additional, which makes
    // 1.545,00; with the sector at 1.600,00 it becomes 1.645,00.
    EXPECT_EQ(said,
              "Os preços das tabelas de frete mudaram: o frete do recebimento 7005 passou de 1.545,00 para "
              "1.645,00. Confira os valores e grave novamente.");
    EXPECT_EQ(total, "1.645,00");
    EXPECT_EQ(sector, "1.600,00");
    // Reads the receipt's freight and the total of the kept breakdown in one text, so that one
    // comparison shows both were stored with the new price.
    EXPECT_EQ(db.scalar("select r.valor_frete::numeric(12, 2) || ' ' || (m.memoria #>> '{memoria,total}') "
                        "from talix_pec.recebimento_gado r join talix_pec.memoria_calculo_frete m "
                        "using (id_recebimento_gado) where r.id_recebimento_gado = 7005"),
              "1645.00 1645.00");
}

// A save the server refuses (the order was closed meanwhile) keeps no breakdown.
TEST_F(CalculationBreakdown, ARefusedSaveKeepsNoBreakdown) {
    // The order is still open when the editor comes up and is closed only after the change was
    // typed, so it is the save that has to find out.
    OpenOrder(1011);
    Goto(7023);
    std::string refused;
    ui.OnModal([&](QDialog& Window) {
        auto& editor = dynamic_cast<TF_FechamentoFreteDetalheItem&>(Window);
        ShowActive(&editor);
        FocusOn(editor.DBEdit13);
        Type(QStringLiteral("Conferido"));
        Press(Qt::Key_Tab);
        db.exec(
            "update talix_pec.ordem_compra_gado set data_fechamento_frete = localtimestamp(0) "
            "where id_ordem_compra_gado = 1011");
        // The error window opens during the click on B_Grava, so its script has to be waiting. It
        // copies the message before closing the window, as the text goes with it.
        ui.OnModal([&](QDialog& Erro) {
            refused = dynamic_cast<TF_Erro&>(Erro).Memo1->toPlainText().toStdString();
            dynamic_cast<TF_Erro&>(Erro).SpeedButton1->click();
        });
        editor.B_Grava->click();
        EXPECT_TRUE(editor.isVisible()) << "the refused save leaves the editor open";
        // The refused change is still in the editor, so leaving asks whether to save it; No lets
        // the editor close.
        ui.Answer(mrNo);  // leaves without the change
        editor.B_Sair->click();
    });
    details->b_altera->click();
    // The message names both the closed order and the receipt, so the user can tell which record
    // was refused.
    EXPECT_EQ(refused, "O frete da ordem de compra 1011 está fechado: o recebimento 7023 não pode ser alterado.");
    EXPECT_TRUE(Kept(7023).empty());
}

}  // namespace

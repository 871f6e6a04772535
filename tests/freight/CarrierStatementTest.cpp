// The carriers' statement of freight, opened from the list: what it adds up per order and per
// carrier, its filters, and the printed PDF read back.
#include <map>
#include <set>

#include <QPointer>
#include <QTemporaryDir>

#include "FreightSession.h"
#include "freight/RelatorioExtratoFrete.h"
#include "freight/U_ExtratoFreteTransportadora.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "support/CsvReader.h"
#include "support/CteXml.h"
#include "support/PdfText.h"

namespace talix::test {
namespace {

// Drives the carriers' freight statement as a user would: a test logs in, filters the list, opens
// the statement from it and reads the shown query, the grid's texts, the exported spreadsheet or
// the printed PDF. OpenMonth prepares the list, WithStatement runs a test's checks while the
// dialog is up, and Linhas turns the query into plain rows. The free functions below it parse
// Brazilian amounts and check that a row's columns sum to its freight. Expected numbers come from
// seeded receipts such as 7002 and 7004 to 7007, so changing that data changes these tests.
class CarrierStatement : public FreightSession {
protected:
    // The list of company 1 over the last month, open and closed orders.
    void OpenMonth() {
        Login("ANA", "ana");
        OpenList();
        list->CheckBox3->SetChecked(true);
        // The statement takes over this start date: the PDF test expects its period to run from 30
        // days ago to today.
        list->AdrockDateTimeEdit1->SetDate(Date() - 30);
        list->B_Localiza->Click();
    }
    // Opens the statement from the list and hands it to Check while it is shown.
    void WithStatement(const std::function<void(TF_ExtratoFreteTransportadora&)>& Check) {
        // The handler is registered before the click at the end, because that click opens the
        // dialog that the handler must drive and close.
        ui.OnModal([&](QDialog& w) {
            auto* extrato = qobject_cast<TF_ExtratoFreteTransportadora*>(&w);
            ASSERT_NE(extrato, nullptr) << "the list opened " << w.objectName().toStdString();
            // A fatal assertion inside Check returns from Check alone, so the next line still
            // closes the dialog and the test can go on.
            Check(*extrato);
            extrato->B_Sair->click();
        });
        list->b_extrato->click();
    }
    // One row of the statement. A nivel of 0 is a receipt, 1 a carrier's subtotal and 2 the grand
    // total; on the totals, recebimentos holds how many receipts were added up.
    struct Linha {
        int nivel;
        std::string transportadora;
        int ordem, recebimento, recebimentos;
        double frete;
        // The receipt number as displayed, where leading spaces mark a linked receipt; recebimento
        // keeps the bare number for lookups.
        std::string exibido;
    };
    // Reads the rows by index through ValueAt, in the order of the query, which the tests on
    // grouping and position rely on.
    static std::vector<Linha> Linhas(TQuery* q) {
        std::vector<Linha> linhas;
        for (int r = 0; r < q->RecordCount(); ++r) {
            auto v = [&](const char* f) { return q->FieldByName(f)->ValueAt(r); };
            linhas.push_back({int(v("nivel").AsFloat()), v("transportadora").AsString(),
                              int(v("ordem_compra").AsFloat()), int(v("recebimento").AsFloat()),
                              int(v("recebimentos").AsFloat()), v("valor_frete").AsFloat(),
                              v("recebimento_exibido").AsString()});
        }
        return linhas;
    }
    // Every test gets its own fixture and so its own directory, deleted with it; that is why
    // several tests can reuse the name extrato.csv or extrato.pdf.
    QTemporaryDir dir;
};

TEST_F(CarrierStatement, EachOrdersTotalIsTheListsFreightSumAndEachCarrierIsAddedUp) {
    OpenMonth();
    // The list's freight by order number, taken before the statement opens, as the independent
    // figure to compare with.
    std::map<int, double> lista;
    for (int r = 0; r < list->Q_Ordem_Compra->RecordCount(); ++r)
        lista[int(list->Q_Ordem_Compra->FieldByName("ordem_compra")->ValueAt(r).AsFloat())] =
            list->Q_Ordem_Compra->FieldByName("valor_frete")->ValueAt(r).AsFloat();
    // Keeps the comparison from passing on an empty or nearly empty list.
    ASSERT_GE(lista.size(), 8u);
    WithStatement([&](TF_ExtratoFreteTransportadora& extrato) {
        EXPECT_TRUE(extrato.RadioAmbos->Checked()) << "the statement starts from the list's situation";
        const std::vector<Linha> linhas = Linhas(extrato.Q_Extrato);
        std::map<int, double> porOrdem;
        // Two running sums: subtotal starts again after each carrier, geral runs to the end.
        // Receipts of 100 and 250 must be followed by a subtotal row of 350 with a count of 2.
        double subtotal = 0, geral = 0;
        int contados = 0, todos = 0;
        for (const Linha& l : linhas) {
            // Receipts must come before the subtotal that closes them; a subtotal placed ahead of
            // its receipts would be compared with a sum of zero.
            if (l.nivel == 0) {
                porOrdem[l.ordem] += l.frete;
                subtotal += l.frete;
                geral += l.frete;
                ++contados;
                ++todos;
            } else if (l.nivel == 1) {
                EXPECT_NEAR(l.frete, subtotal, 0.005) << "subtotal of " << l.transportadora;
                EXPECT_EQ(l.recebimentos, contados) << "receipts of " << l.transportadora;
                // Cleared only after the comparison, so the next carrier's receipts start from
                // zero.
                subtotal = 0;
                contados = 0;
            } else {
                EXPECT_NEAR(l.frete, geral, 0.005) << "grand total";
                EXPECT_EQ(l.recebimentos, todos);
                // Comparing addresses works because l is a reference into linhas; a loop by value
                // would make this fail.
                EXPECT_EQ(&l, &linhas.back()) << "the grand total closes the statement";
            }
        }
        // The sizes are compared first because porOrdem[ordem] inserts a zero for an order it
        // lacks, which would hide a missing order whose freight is zero.
        ASSERT_EQ(porOrdem.size(), lista.size()) << "the statement and the list hold other orders";
        for (const auto& [ordem, frete] : lista) EXPECT_NEAR(porOrdem[ordem], frete, 0.005) << "order " << ordem;
    });
}

TEST_F(CarrierStatement, ALinkedReceiptFollowsItsPrincipalWithItsZeroAndReceiptsWithoutCarrierComeLast) {
    OpenMonth();
    WithStatement([&](TF_ExtratoFreteTransportadora& extrato) {
        const std::vector<Linha> linhas = Linhas(extrato.Q_Extrato);
        auto principal = std::find_if(linhas.begin(), linhas.end(),
                                      [](const Linha& l) { return l.recebimento == 7006; });
        // Both positions are checked before they are read: the first guards the step to the next
        // row, the second the reads of that row.
        ASSERT_NE(principal, linhas.end());
        ASSERT_NE(principal + 1, linhas.end());
        EXPECT_EQ((principal + 1)->recebimento, 7007) << "the linked receipt is not under its principal";
        EXPECT_EQ((principal + 1)->frete, 0.0);
        EXPECT_EQ((principal + 1)->exibido, "    7007") << "the linked receipt is shown indented";
        auto sem = std::find_if(linhas.begin(), linhas.end(), [](const Linha& l) { return l.recebimento == 7002; });
        ASSERT_NE(sem, linhas.end());
        EXPECT_EQ(sem->transportadora, "Sem transportadora");
        // Walks from 7002 to the next row that is not a receipt, so no receipt in that stretch may
        // name a real carrier.
        for (auto l = sem; l != linhas.end() && l->nivel == 0; ++l) EXPECT_EQ(l->transportadora, "Sem transportadora");
    });
}

// A Brazilian amount as shown ("1.234,56"); blank reads as 0.
double Valor(const QString& Texto) {
    QString t = Texto.trimmed();
    // The dots go first: "1.234,56" becomes "1234,56" and then "1234.56". In the other order the
    // new decimal point would be removed too, giving 123456. Text that is not a number also reads
    // as 0.
    t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

// The amounts of each row, by their titles, add up to its "Valor Frete": the tables' parts, the
// sector's value, the combined value, the toll and the additional value, less the discount.
void ExpectRowsAddUp(const std::vector<QStringList>& Rows, const std::string& Where) {
    ASSERT_FALSE(Rows.empty());
    // Row 0 holds the titles, and columns are found by title, so moving a column on the grid
    // doesn't disturb this check.
    const QStringList& titulos = Rows[0];
    // Uses EXPECT because a fatal assertion can't be used in a lambda that returns a value; a
    // missing title is reported by name and yields -1.
    auto coluna = [&](const char* titulo) {
        const qsizetype c = titulos.indexOf(QString::fromUtf8(titulo));
        EXPECT_GE(c, 0) << Where << " has no column " << titulo;
        return c;
    };
    const qsizetype mais[] = {coluna("Frete Asfalto"), coluna("Frete Terra"), coluna("Valor Saída"),
                              coluna("Frete Setor"),   coluna("Frete Combinado"), coluna("Pedágio"),
                              coluna("Adicional")};
    const qsizetype desconto = coluna("Desconto"), frete = coluna("Valor Frete"), rotulo = coluna("Recebimento");
    ASSERT_GE(frete, 0);
    // Starts after the titles and takes in the subtotal and grand total rows, whose columns must
    // add up in the same way.
    for (size_t r = 1; r < Rows.size(); ++r) {
        // Starts from the negated discount and adds the rest: a discount of 50,00, asphalt of
        // 2.000,00 and a toll of 150,00 give 2100. The tolerance of half a cent absorbs floating
        // point error without letting a wrong cent through.
        double soma = -Valor(Rows[r][desconto]);
        for (qsizetype c : mais) soma += Valor(Rows[r][c]);
        EXPECT_NEAR(soma, Valor(Rows[r][frete]), 0.005)
            << Where << ": the columns of " << Rows[r][rotulo].toStdString() << " add up to " << soma
            << ", not to its freight " << Rows[r][frete].toStdString();
    }
}

// The amount a receipt's row shows under a title.
double Celula(const std::vector<QStringList>& Tela, const char* Recebimento, const char* Titulo) {
    // The amount's column is found by title, but the receipt's is fixed at index 3, so that column
    // has to stay in place. The receipt is trimmed because a linked one is shown indented.
    const qsizetype coluna = Tela[0].indexOf(QString::fromUtf8(Titulo));
    for (const QStringList& linha : Tela)
        if (linha[3].trimmed() == QString::fromUtf8(Recebimento)) return Valor(linha[coluna]);
    // Records the failure without stopping the test; the 0 returned only lets the caller's
    // expression finish.
    ADD_FAILURE() << "no row of receipt " << Recebimento;
    return 0;
}

TEST_F(CarrierStatement, EveryRowsAndSubtotalsColumnsAddUpToItsFreightOnScreenAndInTheSpreadsheet) {
    OpenMonth();
    WithStatement([&](TF_ExtratoFreteTransportadora& extrato) {
        const std::vector<QStringList> tela = ShownTexts(*extrato.DBGrid1);
        ExpectRowsAddUp(tela, "the screen");
        const auto celula = [&](const char* recebimento, const char* titulo) {
            return Celula(tela, recebimento, titulo);
        };
        EXPECT_EQ(celula("7004", "Frete Setor"), 2600.00) << "the sector receipt's value of its sector";
        EXPECT_EQ(celula("7006", "Frete Combinado"), 3500.00) << "the combined receipt's agreed value";
        // Were the parts shown beside the agreed value, the row would add up to more than its
        // freight, so a combined receipt must show 0 here.
        EXPECT_EQ(celula("7006", "Frete Asfalto"), 0.0) << "the combined receipt's parts are not its freight";
        EXPECT_EQ(celula("7007", "Frete Asfalto") + celula("7007", "Valor Saída"), 0.0) << "a linked receipt's parts";

        // with the subtotals asked for, from the keyboard
        const QString arquivo = dir.filePath("extrato.csv");
        // The answer to the save dialog is set up before the keys are pressed, since the export
        // asks for the file name while it runs.
        ui.AnswerSave(arquivo);
        FocusOn(extrato.DBGrid1);
        Press(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        const std::vector<QStringList> planilha = ReadCsv(arquivo).records;
        // Both counts include the title row, so equal sizes mean that the subtotals and the grand
        // total were exported along with the receipts.
        ASSERT_EQ(planilha.size(), tela.size()) << "the export with totals holds every row shown";
        ExpectRowsAddUp(planilha, "the spreadsheet");
        EXPECT_TRUE(planilha.back()[4].startsWith(QStringLiteral("Total geral: "))) << "the grand total row";
    });
}

// A receipt the server priced is shown in the mode it was priced in: after its carrier's
// calculation stops being combined, 7006's agreed freight is still a combined one, its parts 0.
TEST_F(CarrierStatement, AReceiptShowsTheModeTheServerPricedItInAfterItsCarrierChanges) {
    OpenOrder(1003);
    Goto(7006);
    // Saves 7006 with an agreed value of 3600 while its carrier's calculation is still combined,
    // so that it differs from the 3500 the other tests expect.
    EditAndSave({{"DBEdit4", "000777"}, {"DBEdit8", "1"}, {"DBEdit3", "3600"}});
    // Changes the calculation of carrier 3 straight in the database, and must come after the save:
    // the receipt has to be priced under the old mode and read under the new one.
    db.exec(
        "update talix_ven.calculo_frete c set combinado = 0 from talix_ven.transportadora t "
        "where t.sequencial_transportadora = 3 and c.id_calculo_frete = t.id_calculo_frete_compra");
    WithStatement([&](TF_ExtratoFreteTransportadora& extrato) {
        const std::vector<QStringList> tela = ShownTexts(*extrato.DBGrid1);
        ExpectRowsAddUp(tela, "the screen");
        EXPECT_EQ(Celula(tela, "7006", "Frete Combinado"), 3600.00) << "the value agreed when it was priced";
        EXPECT_EQ(Celula(tela, "7006", "Frete Asfalto"), 0.0);
    });
}

// On a desk's 1366 px screen: a plant's amount is shown whole in every money column, and the tool
// bar's and the filter's captions are not cut.
TEST_F(CarrierStatement, AtADesksScreenWidthAmountsAndCaptionsAreWhole) {
    OpenMonth();
    WithStatement([&](TF_ExtratoFreteTransportadora& extrato) {
        extrato.resize(1366, 740);
        // Lets the resize and the layout take effect before any width is measured.
        QApplication::processEvents();
        SaveScreenshot(extrato, QStringLiteral("F_ExtratoFreteTransportadora_1366"));
        const QFontMetrics cell(extrato.DBGrid1->font());
        // Measured in the grid's own font, so the limit follows a change of font or size. The
        // column must be wider than the text itself, not just equal to it.
        const int plantSize = cell.horizontalAdvance(QStringLiteral("9.999.999,99"));
        const auto& colunas = extrato.DBGrid1->Columns();
        for (size_t c = 0; c < colunas.size(); ++c) {
            // Money columns are recognised by a field name that starts with "valor"; a new one
            // named otherwise would not be measured here.
            if (!colunas[c].FieldName.startsWith(QStringLiteral("valor"))) continue;
            EXPECT_GT(extrato.DBGrid1->columnWidth(int(c)), plantSize)
                << colunas[c].Title.toStdString() << " cuts 9.999.999,99";
        }
        // A widget narrower than its size hint has no room for its whole caption.
        for (QWidget* w : std::initializer_list<QWidget*>{extrato.b_pdf, extrato.RadioFechamento, extrato.RadioAbate,
                                                          extrato.b_transportadoras})
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString() << " is cut";
    });
}

TEST_F(CarrierStatement, CarriersTickedInTheFilterLookupAndThePeriodOfClosingDates) {
    OpenMonth();
    WithStatement([&](TF_ExtratoFreteTransportadora& extrato) {
        // carriers 1 and 3, ticked in the report filter lookup
        ui.OnModal([&](QDialog&) {
            TQuery* q = F_PesquisaGlobal5Report->Query;
            for (int r = 0; r < q->RecordCount(); ++r) {
                const int codigo = int(q->FieldByName("codigo")->ValueAt(r).AsFloat());
                if (codigo == 1 || codigo == 3) F_PesquisaGlobal5Report->MarcaLinha(r);
            }
            F_PesquisaGlobal5Report->B_OK->click();
        });
        extrato.b_transportadoras->click();
        QStringList codigos = QString::fromStdString(extrato.Transportadoras()).split(',');
        // Sorted so that the check doesn't depend on the order in which the codes were gathered.
        codigos.sort();
        EXPECT_EQ(codigos, (QStringList{"1", "3"}));
        std::set<std::string> vistas;
        for (const Linha& l : Linhas(extrato.Q_Extrato))
            if (l.nivel == 0) vistas.insert(l.transportadora);
        EXPECT_EQ(vistas.size(), 2u) << "only the two carriers chosen";
        // The tooltip joins the names with a comma and a space, so one separator stands for two
        // carriers.
        EXPECT_EQ(extrato.LabelTransportadoras->toolTip().count(QStringLiteral(", ")), 1);

        // closed in the last three days: today's closing at 07:45 counts, the one of 13 days ago not
        extrato.b_todas->click();
        EXPECT_EQ(extrato.LabelTransportadoras->Caption(), QStringLiteral("Todas"));
        extrato.AdrockDateTimeEdit1->SetDate(Date() - 3);
        extrato.RadioFechados->click();
        // Makes the period apply to closing dates. B_Localiza is not clicked here, so the test
        // also requires the filter buttons to refresh the query by themselves.
        extrato.RadioFechamento->click();
        std::set<int> ordens;
        for (const Linha& l : Linhas(extrato.Q_Extrato))
            if (l.nivel == 0) ordens.insert(l.ordem);
        EXPECT_EQ(ordens, (std::set<int>{1004, 1006}));
    });
}

// One CT-e of Expresso Pantaneiro covers both receipts of order 1002 (2.648,50 + 1.535,00): each
// shows its key, and its value counts once in the carrier's subtotal and in the grand total, on
// screen, in the spreadsheet and in the PDF.
TEST_F(CarrierStatement, ACteCoveringTwoReceiptsShowsItsKeyOnEachAndItsValueOnce) {
    Login("ANA", "ana");
    // Built from the same issuer, series and number that the call below passes; 2612 matches its
    // issue date in December 2026.
    const std::string chave = cte_teste::Chave("67890123000145", "2612", 1, 8890);
    TQuery lanca("Data_Base");
    // Enters the CT-e through the server's own procedure, before the list and the statement are
    // opened, with both receipts in a single array.
    lanca.SQL().SetText("call pkg_ordem_compra_gado.lanca_cte(1, '" + chave +
                        "', '1', '8890', '2026-12-18T08:30:00-03:00', '67.890.123/0001-45', "
                        "'Expresso Pantaneiro Ltda.', '12.345.678/0001-90', 4183.50::double precision, "
                        "null, null, null, '{7004,7005}', null)");
    lanca.ExecSQL();
    OpenMonth();
    WithStatement([&](TF_ExtratoFreteTransportadora& extrato) {
        TQuery* q = extrato.Q_Extrato;
        std::map<int, std::string> chaves;
        std::vector<double> valores;  // the CT-e values shown on receipts
        std::string transportadora;
        for (int r = 0; r < q->RecordCount(); ++r) {
            auto v = [&](const char* f) { return q->FieldByName(f)->ValueAt(r); };
            const int nivel = int(v("nivel").AsFloat()), recebimento = int(v("recebimento").AsFloat());
            if (nivel == 0 && !v("chave_cte").IsNull()) chaves[recebimento] = v("chave_cte").AsString();
            if (nivel == 0 && !v("valor_cte").IsNull()) valores.push_back(v("valor_cte").AsFloat());
            // Remembers the carrier when 7004 goes by, so that its subtotal is recognised later;
            // this relies on receipts preceding their subtotal.
            if (recebimento == 7004) transportadora = v("transportadora").AsString();
            if (nivel == 1 && v("transportadora").AsString() == transportadora)
                EXPECT_NEAR(v("valor_cte").AsFloat(), 4183.50, 0.005) << "the carrier's subtotal counts the CT-e once";
            // The grand total equals this one document because no other CT-e is counted in the
            // statement.
            if (nivel == 2) EXPECT_NEAR(v("valor_cte").AsFloat(), 4183.50, 0.005) << "the grand total counts it once";
        }
        EXPECT_EQ(chaves, (std::map<int, std::string>{{7004, chave}, {7005, chave}}));
        // Exact comparison is fine here, as 4183.50 has an exact binary form. A value repeated on
        // the second receipt would make the vector two long.
        EXPECT_EQ(valores, std::vector<double>{4183.50}) << "the CT-e's value is shown on one receipt only";

        const std::vector<QStringList> tela = ShownTexts(*extrato.DBGrid1);
        const qsizetype coluna = tela[0].indexOf(QStringLiteral("Chave CT-e"));
        ASSERT_GE(coluna, 0) << "the screen has no column of the CT-e's key";
        for (const QStringList& linha : tela)
            if (linha[3] == QStringLiteral("7005")) EXPECT_EQ(linha[coluna].toStdString(), chave);
        // Adding the two cells accepts the value on either receipt: the blank one reads as 0,
        // while showing it on both would give 8367.
        EXPECT_EQ(Celula(tela, "7004", "Valor CT-e") + Celula(tela, "7005", "Valor CT-e"), 4183.50);

        const QString arquivo = dir.filePath("extrato.csv");
        ui.AnswerSave(arquivo);
        FocusOn(extrato.DBGrid1);
        Press(Qt::Key_E, Qt::ControlModifier);
        int comoTexto = 0;
        for (const QStringList& linha : ReadCsv(arquivo).records)
            comoTexto += int(linha.count(QString::fromStdString("=\"" + chave + "\"")));
        EXPECT_EQ(comoTexto, 2) << "the key of each receipt, kept as text in the spreadsheet";

        const QString pdf = dir.filePath("extrato.pdf");
        ui.AnswerSave(pdf);
        extrato.b_pdf->click();
        const QString texto = QString::fromStdString(PdfText(pdf));
        // Counts are by substring, so a shorter text is also found inside a longer one: the third
        // entry's 3 includes the match of the second.
        const struct {
            QString texto;
            int vezes;
        } esperados[] = {
            {QString::fromStdString("CT-e " + chave), 2},    // under each receipt
            {QStringLiteral("Valor do CT-e: 4.183,50"), 1},  // under its first receipt
            {QStringLiteral("CT-e: 4.183,50"), 3},           // that one, the subtotal and the grand total
        };
        for (const auto& e : esperados)
            EXPECT_EQ(texto.count(e.texto), e.vezes) << "\"" << e.texto.toStdString() << "\" in the PDF\n"
                                                     << texto.toStdString();
    });
}

TEST_F(CarrierStatement, AnUnreadablePeriodIsRefusedAtItsField) {
    OpenMonth();
    WithStatement([&](TF_ExtratoFreteTransportadora& extrato) {
        // Tomorrow as the start is enough to pass the end of the period, which is today.
        extrato.AdrockDateTimeEdit1->SetDate(Date() + 1);
        // The reply to the message is queued before the click, as the message is shown while the
        // click is being handled.
        ui.Answer(mrOk);
        extrato.B_Localiza->click();
        EXPECT_EQ(ui.Last().Text, QString::fromUtf8("O início do período é posterior ao fim."));
        EXPECT_TRUE(extrato.AdrockDateTimeEdit1->hasFocus());
    });
}

TEST_F(CarrierStatement, ThePdfHasTheHeaderOnEveryPageAndTheTotals) {
    OpenMonth();
    WithStatement([&](TF_ExtratoFreteTransportadora& extrato) {
        const QString arquivo = dir.filePath("extrato.pdf");
        ui.AnswerSave(arquivo);
        extrato.b_pdf->click();
        const std::string texto = PdfText(arquivo);
        // Only the first eight characters of the company are compared. The two amounts at the end
        // are the sector value of 7004 and the agreed value of 7006.
        for (const std::string& esperado :
             {std::string("Extrato de Fretes por Transportadora"),
              "Empresa: " + extrato.DBLookupComboBox2->currentText().trimmed().left(8).toStdString(),
              "Período: " + DateToStr(Date() - 30) + " a " + DateToStr(Date()) + " (data de abate)",
              std::string("Transportadoras: Todas"), std::string("Situação: Pendentes e fechados"),
              std::string("Impresso em ") + DateToStr(Date()), std::string("Página 1 de "),
              std::string("Transportadora: Sem transportadora"), std::string("Total geral:"),
              std::string("Setor"), std::string("Combinado"), std::string("2.600,00"), std::string("3.500,00")})
            EXPECT_NE(texto.find(esperado), std::string::npos) << "the PDF lacks \"" << esperado << "\"\n" << texto;
        TQuery* q = extrato.Q_Extrato;
        // The last row is the grand total; its DisplayText gives the amount formatted as on
        // screen, the form to look for in the PDF.
        q->Last();
        EXPECT_NE(texto.find(q->FieldByName("valor_frete")->DisplayText()), std::string::npos) << "grand total";
    });
}

// A carrier over several pages: each page repeats the header and the carrier it goes on with.
TEST_F(CarrierStatement, ALongStatementRepeatsItsHeaderAndCarrierOnEveryPage) {
    Login("ANA", "ana");
    TQuery linhas("Data_Base");
    // Made-up rows feed the report without the form: 199 receipts of one carrier and a last row of
    // nivel 2. With a single carrier, every page break falls inside its group. Receipt 10 has a
    // freight of 105.
    linhas.SQL().SetText(
        "select case when g = 200 then 2 else 0 end nivel, 'Transportadora Única' transportadora,"
        " g ordem_compra, g recebimento_exibido, 'Fazenda ' || g propriedade, g * 10.5 valor_frete"
        " from generate_series(1, 200) g order by g");
    linhas.Open();
    TRelatorioExtratoFrete relatorio(nullptr, "Relatorio");
    relatorio.DataSet = &linhas;
    relatorio.Empresa = "Empresa X";
    relatorio.Periodo = "01/11/2026 a 30/11/2026";
    relatorio.Filtros = {"Transportadoras: Todas"};
    const QString arquivo = dir.filePath("longo.pdf");
    relatorio.SavePdf(arquivo);
    // At least three pages, so that one in the middle is checked besides the first and the last.
    ASSERT_GE(relatorio.PageCount(), 3);
    // PdfText separates pages with a form feed; skipping empty parts drops the piece after a
    // trailing one, which would otherwise count as a page.
    const QStringList paginas = QString::fromStdString(PdfText(arquivo)).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), relatorio.PageCount());
    for (int p = 0; p < paginas.size(); ++p) {
        for (const QString& esperado :
             {QStringLiteral("Extrato de Fretes por Transportadora"), QStringLiteral("Empresa: Empresa X"),
              QStringLiteral("Período: 01/11/2026"), QStringLiteral("Impresso em"),
              QStringLiteral("Página %1 de %2").arg(p + 1).arg(paginas.size())})
            EXPECT_TRUE(paginas[p].contains(esperado)) << "page " << p + 1 << " lacks " << esperado.toStdString();
        // The first page is left out because the carrier begins there and continues nothing.
        if (p > 0) EXPECT_TRUE(paginas[p].contains(QStringLiteral("(continuação)"))) << "page " << p + 1;
    }
}

TEST_F(CarrierStatement, TheListOpensItFromTheKeyboard) {
    OpenMonth();
    FocusOn(list->DBGrid1);
    QString aberta;
    // A QPointer turns null when its object is destroyed, so the last check tells a released
    // dialog from one that was merely hidden.
    QPointer<QDialog> extrato;
    ui.OnModal([&](QDialog& w) {
        aberta = w.objectName();
        extrato = &w;
        // Escape is pressed inside the handler, while the dialog is open; otherwise it would stay
        // up and block the test.
        Press(Qt::Key_Escape);
    });
    Press(Qt::Key_E, Qt::AltModifier);
    // Returns as soon as the handler has stored the name, or after two seconds, in which case the
    // name stays empty and the next check fails.
    QTest::qWaitFor([&] { return !aberta.isEmpty(); }, 2000);  // a button's mnemonic clicks a moment later
    EXPECT_EQ(aberta, QStringLiteral("F_ExtratoFreteTransportadora"));
    EXPECT_TRUE(extrato.isNull()) << "the statement is released when closed";
}

}  // namespace
}  // namespace talix::test

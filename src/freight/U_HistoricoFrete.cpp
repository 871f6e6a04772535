/*
 * Builds one query over the recorded freight changes of a purchase order and shows its rows in a
 * read-only grid. The constructor assembles the SQL once, with the captions and formats of the
 * receipt columns written into it as a table of values, so only the order number varies between
 * readings. AbreHistorico supplies that number and opens the query; the open then calls
 * Q_HistoricoAfterOpen, which formats the date column. Old and new values arrive from the server
 * already formatted as text, so the grid needs no knowledge of their types.
 */
#include "freight/U_HistoricoFrete.h"

#include <string>
#include <vector>

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TDBGrid.h"
#include "receipt/ReceiptColumns.h"
#include "session/Consulta.h"

namespace {

// A text as an SQL literal.
std::string Literal(const std::string& Texto) {
    // Quotes inside the text are doubled so that they do not end the literal: D'Oeste becomes
    // 'D''Oeste'.
    std::string l = "'";
    for (char c : Texto) l += c == '\'' ? std::string("''") : std::string(1, c);
    return l + "'";
}

// The changes of the order and of its receipts, newest first, the columns of one change in the
// order the server recorded them, at the desk's local time. Each column is named as the item
// editor captions it and its values shown in the editor's formats (V: money, K: km, D: date, H:
// date and time, S: the state of a km approval); the server records numbers plainly and times in
// ISO 8601. An order's closing date set or cleared reads as its closing or its reopening.
std::vector<std::string> SqlHistorico() {
    // The seconds are truncated before the cast because timestamp(0) alone rounds: 10:00:00.7
    // would show as 10:00:01. The to_char masks write commas for thousands and a point for
    // decimals, and translate swaps the two: 1234.5 under 'V' goes from 1,234.50 to 1.234,50, and
    // 12.5 under 'K' becomes 12,500. A number with more integer digits than its mask, 12 for 'V'
    // and 9 for 'K', comes out as # signs. A null value stays null in each branch, and a column
    // absent from the joined list keeps its database name as caption.
    std::vector<std::string> l = {
        "select h.id_historico_frete,",
        "       date_trunc('second', h.data_alteracao)::timestamp(0) data_alteracao,",
        "       h.id_recebimento_gado,",
        "       case when h.coluna <> 'data_fechamento_frete' then coalesce(c.campo, h.coluna)",
        "            when h.valor_novo is null then 'Reabertura do Frete'",
        "            else 'Fechamento do Frete' end campo,",
        "       case c.formato",
        "            when 'V' then translate(to_char(h.valor_anterior::numeric, 'FM999,999,999,990.00'), ',.', '.,')",
        "            when 'K' then translate(to_char(h.valor_anterior::numeric, 'FM999,999,990.000'), ',.', '.,')",
        "            when 'D' then to_char(h.valor_anterior::timestamp, 'DD/MM/YYYY')",
        "            when 'H' then to_char(h.valor_anterior::timestamp, 'DD/MM/YYYY HH24:MI:SS')",
        "            when 'S' then case h.valor_anterior when 'P' then 'Pendente' when 'A' then 'Aprovada'",
        "                                           when 'R' then 'Rejeitada' end",
        "            else h.valor_anterior end valor_anterior,",
        "       case c.formato",
        "            when 'V' then translate(to_char(h.valor_novo::numeric, 'FM999,999,999,990.00'), ',.', '.,')",
        "            when 'K' then translate(to_char(h.valor_novo::numeric, 'FM999,999,990.000'), ',.', '.,')",
        "            when 'D' then to_char(h.valor_novo::timestamp, 'DD/MM/YYYY')",
        "            when 'H' then to_char(h.valor_novo::timestamp, 'DD/MM/YYYY HH24:MI:SS')",
        "            when 'S' then case h.valor_novo when 'P' then 'Pendente' when 'A' then 'Aprovada'",
        "                                           when 'R' then 'Rejeitada' end",
        "            else h.valor_novo end valor_novo,",
        "       coalesce(u.nome, h.usuario) nome_usuario,",
        "       coalesce(a.nome, h.usuario_autorizador) nome_autorizador",
        "  from talix_pec.historico_frete h",
    };
    // The receipt's columns as declared, beside the order's own: a receipt moved to another order,
    // its km approval's decisions, its CT-e, the order's closing.
    std::vector<std::string> valores = {"('id_ordem_compra_gado', 'Ordem de Compra', null)"};
    // Each name must occur once in the whole list, the fixed rows included: a second row with the
    // same coluna would make the join return every change of that column twice. A column without a
    // format gets SQL null, which matches no branch of the case, so its value is shown as
    // recorded.
    for (const receipt_columns::Coluna* c : receipt_columns::DoHistorico()) {
        const std::string formato = receipt_columns::FormatoHistorico(*c);
        valores.push_back(std::string("('") + c->Nome + "', " + Literal(c->Legenda) + ", " +
                          (formato.empty() ? "null" : Literal(formato)) + ")");
    }
    valores.push_back("('aprovacao_km_negociado', 'Aprovação KM Negociado', 'S')");
    valores.push_back("('chave_cte', 'Chave CT-e', null)");
    valores.push_back("('observacao_cte', 'Observação CT-e Divergente', null)");
    valores.push_back("('data_fechamento_frete', 'Fechamento do Frete', 'H')");
    // The first row opens the derived table and the last one closes it and names its columns. With
    // five rows, v = 0 writes "left join (values" and v = 4, where v + 1 is no longer below 5,
    // writes the closing part. The fixed rows mean the list is never empty.
    for (std::size_t v = 0; v < valores.size(); ++v) {
        l.push_back((v == 0 ? "  left join (values " : "                    ") + valores[v] +
                    (v + 1 < valores.size() ? "," : ") c (coluna, campo, formato)"));
    }
    // The joins to the employees are outer ones, so a change by a login with no employee record is
    // still listed, under the login itself. The order number is cast because the parameter is
    // bound as a float. Sorting uses the full recorded time, not the truncated column, so changes
    // within one second keep their order; the id settles equal times.
    l.insert(l.end(),
             {"         on c.coluna = h.coluna", "  left join talix_rh.funcionario u on u.username = h.usuario",
              "  left join talix_rh.funcionario a on a.username = h.usuario_autorizador",
              " where h.id_ordem_compra_gado::double precision = :id_ordem_compra_gado",
              " order by h.data_alteracao desc, h.id_historico_frete"});
    return l;
}

}  // namespace

TF_HistoricoFrete::TF_HistoricoFrete(QWidget* Owner) : TF_Single_Form5(Owner) {
    setObjectName(QStringLiteral("F_HistoricoFrete"));
    SetCaption(QString::fromUtf8("Histórico do Frete"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Lifts any size limits already set on the window, so that it can be resized and maximised to
    // show long histories.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(980, 420);

    Q_Historico = new TQuery(consulta::Banco(), this);
    Q_Historico->setObjectName(QStringLiteral("Q_Historico"));
    Q_Historico->SQL().AddStrings(SqlHistorico());
    Q_Historico->ParamByName("id_ordem_compra_gado").SetDataType(ftFloat);
    // Attached before any open, so the first reading is formatted like the later ones.
    Q_Historico->AfterOpen = [this](TDataSet* DataSet) { Q_HistoricoAfterOpen(DataSet); };
    DS_Historico = new TDataSource(this);
    DS_Historico->setObjectName(QStringLiteral("DS_Historico"));
    DS_Historico->SetDataSet(Q_Historico);

    Label1 = new TLabel(this, QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
    Label1->setContentsMargins(8, 4, 8, 4);
    // The two labels are docked at the top before the grid, which then fills the space left.
    SetAlign(Label1, alTop);
    LabelConsulta = consulta::CriaAviso(this);
    SetAlign(LabelConsulta, alTop);

    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS_Historico);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetTitleAlignment(Qt::AlignCenter);
    // The field names here must match the column aliases in SqlHistorico; renaming one means
    // changing both.
    DBGrid1->AddColumn(QStringLiteral("data_alteracao"), QStringLiteral("Data/Hora"), 120);
    DBGrid1->AddColumn(QStringLiteral("id_recebimento_gado"), QStringLiteral("Recebimento"), 75, Qt::AlignRight);
    DBGrid1->AddColumn(QStringLiteral("campo"), QStringLiteral("Campo"), 170);
    DBGrid1->AddColumn(QStringLiteral("valor_anterior"), QStringLiteral("Valor Anterior"), 130);
    DBGrid1->AddColumn(QStringLiteral("valor_novo"), QStringLiteral("Valor Novo"), 130);
    DBGrid1->AddColumn(QStringLiteral("nome_usuario"), QString::fromUtf8("Usuário"), 150);
    DBGrid1->AddColumn(QStringLiteral("nome_autorizador"), QStringLiteral("Autorizado por"), 150);
    SetAlign(DBGrid1, alClient);
}

void TF_HistoricoFrete::AbreHistorico(double OrdemCompra) {
    Label1->SetCaption(QStringLiteral("Ordem de Compra ") + Q(FormatFloat("0", OrdemCompra)));
    // Closing first lets the same window be used for another order: the new parameter takes effect
    // when the query is run again.
    Q_Historico->Close();
    Q_Historico->ParamByName("id_ordem_compra_gado").SetAsFloat(OrdemCompra);
    Q_Historico->Open();
    consulta::MostraAviso(LabelConsulta, Q_Historico->DatabaseName());
}

void TF_HistoricoFrete::Q_HistoricoAfterOpen(TDataSet* DataSet) {
    // Done after the open because the field is looked up in the opened data set. In this format nn
    // stands for the minutes and mm for the month.
    DataSet->FieldByName("data_alteracao")->SetDisplayFormat("dd/mm/yyyy hh:nn:ss");
}

/*
 * Checks carriers' CT-e files against a company's receipts, lists the outcome and stores the ones
 * chosen. The chosen paths stay in caminhos_, and each search reads them afresh into linhas_.
 * Mostra then sends linhas_ through a query that only turns arrays into rows, so the grid and the
 * report can work on a data set. The column linha carries each row's index in linhas_, which is
 * how painting and storing get back from a grid row to the full CT-e. Both storing buttons end in
 * Lanca and then search again, so the list shows the state after the change.
 */
#include "freight/U_ConferenciaCte.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "freight/RelatorioConferenciaCte.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TDBGrid.h"
#include "session/U_TALIX.h"

namespace {

// The rows of the matching as the grid shows them, in the order of the files.
const char* const kSqlConferencia[] = {
    "select x.linha, x.arquivo, x.chave, x.numero, nullif(x.emissao, '')::timestamp(0) emissao, x.transportadora,",
    "       x.recebimentos, nullif(x.valor_cte, '')::numeric valor_cte,",
    "       nullif(x.frete_recebimentos, '')::numeric frete_recebimentos, nullif(x.diferenca, '')::numeric diferenca,",
    "       x.situacao, x.detalhe",
    "  from unnest(:linhas::integer[], :arquivos::text[], :chaves::text[], :numeros::text[], :emissoes::text[],",
    "              :transportadoras::text[], :recebimentos::text[], :valores::text[], :fretes::text[],",
    "              :diferencas::text[], :situacoes::text[], :detalhes::text[])",
    "       x(linha, arquivo, chave, numero, emissao, transportadora, recebimentos, valor_cte, frete_recebimentos,",
    "         diferenca, situacao, detalhe)",
    " order by x.linha",
};

// The server stores the CT-e and links its receipts, with every check of its own.
const char* const kSqlLancaCte[] = {
    "CALL pkg_ordem_compra_gado.lanca_cte(:empresa, :chave, :serie, :numero, :emissao, :cnpj_emitente,",
    "     :nome_emitente, :cnpj_tomador, :valor, :componentes, :documentos, :placa, :recebimentos, :observacao)",
};

// The receipts' document fields from the CT-e stored: through the receipts' save rules on the
// server, which price nothing for them. The receipts are named, so each is found by its key.
const char* const kSqlDocumentoRecebimento[] = {
    "UPDATE talix_pec.recebimento_gado r",
    "   SET ctrc = c.numero, serie = c.serie, data_emissao_ctrc = c.data_emissao, data_entrada_ctrc = :data_entrada",
    "  FROM talix_pec.cte_frete c",
    " WHERE r.id_recebimento_gado = ANY (CAST(:recebimentos AS integer[]))",
    "   AND c.codigo_empresa = :empresa AND c.chave = :chave",
    "   AND EXISTS (SELECT 1 FROM talix_pec.recebimento_cte rc",
    "                WHERE rc.id_recebimento_gado = r.id_recebimento_gado AND rc.id_cte_frete = c.id_cte_frete)",
};

// Row colours by state: one for Diverge, one for Confere, and kRecusado for every other state
// except JaLancado, which keeps the grid's own background.
const QColor kDiverge(255, 235, 200);
const QColor kConfere(220, 245, 220);
const QColor kRecusado(245, 220, 220);

// An amount for the statement, whatever the desk's locale.
std::string Valor(double v) { return QString::number(v, 'f', 2).toStdString(); }

}  // namespace

// Cancel and closing the dialog both end as a rejection, which b_lancarClick takes as "do not
// store". The layout and controls are children of the dialog and go with it.
TF_ObservacaoCte::TF_ObservacaoCte(QWidget* Owner, const QString& Pergunta) : QDialog(Owner) {
    setObjectName(QStringLiteral("F_ObservacaoCte"));
    setWindowTitle(QString::fromUtf8("CT-e divergente"));
    auto* layout = new QVBoxLayout(this);
    auto* pergunta = new QLabel(Pergunta, this);
    pergunta->setWordWrap(true);
    layout->addWidget(pergunta);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Tab leaves the memo for the buttons instead of typing a tab into the note.
    Memo1->setTabChangesFocus(true);
    layout->addWidget(Memo1);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(botoes);
    resize(460, 220);
}

// A note of nothing but blanks comes back empty, and Lanca sends an empty note as null.
QString TF_ObservacaoCte::Observacao() const { return Memo1->toPlainText().trimmed(); }

// Only builds the window: no file is read and no query opened until paths are chosen. An order of
// 0 means no filter by order, both in the caption here and in B_LocalizaClick.
TF_ConferenciaCte::TF_ConferenciaCte(QWidget* Owner, double CodigoEmpresa, double OrdemCompra)
    : TF_Consult_Form5(Owner), empresa_(CodigoEmpresa), ordem_(OrdemCompra) {
    setObjectName(QStringLiteral("F_ConferenciaCte"));
    SetCaption(QString::fromUtf8("Conferência de CT-e"));
    resize(1180, 560);
    b_detalhe->setVisible(false);
    b_grafico->setVisible(false);
    B_Localiza->SetCaption(QStringLiteral("&Conferir"));
    b_arquivos = new TSpeedButton(ToolBar1, QStringLiteral("b_arquivos"), QStringLiteral("&Arquivos"),
                                  QStringLiteral("Escolher os arquivos XML dos CT-e"));
    b_pasta = new TSpeedButton(ToolBar1, QStringLiteral("b_pasta"), QStringLiteral("&Pasta"),
                               QStringLiteral("Conferir todos os arquivos XML de uma pasta"));
    b_lancar = new TSpeedButton(ToolBar1, QStringLiteral("b_lancar"), QString::fromUtf8("La&nçar"),
                                QString::fromUtf8("Lançar o CT-e da linha atual nos seus recebimentos"));
    b_conferidos = new TSpeedButton(ToolBar1, QStringLiteral("b_conferidos"), QString::fromUtf8("Lançar &Todos"),
                                    QString::fromUtf8("Lançar todos os CT-e que conferem"));
    // The width is measured on the caption without its ampersand, which marks the shortcut and is
    // not drawn, plus 16 pixels of margin.
    for (TSpeedButton* b : {b_conferidos})
        b->setFixedWidth(QFontMetrics(b->font()).horizontalAdvance(QString::fromUtf8("Lançar Todos")) + 16);

    Q_Conferencia = new TQuery("Data_Base", this);
    Q_Conferencia->setObjectName(QStringLiteral("Q_Conferencia"));
    Q_Conferencia->SQL().AddStrings(kSqlConferencia);
    // Runs after each Open, so the display formats and the buttons are set again for every new set
    // of rows.
    Q_Conferencia->AfterOpen = [this](TDataSet* DataSet) { Q_ConferenciaAfterOpen(DataSet); };
    DS_Conferencia = new TDataSource(this);
    DS_Conferencia->setObjectName(QStringLiteral("DS_Conferencia"));
    DS_Conferencia->SetDataSet(Q_Conferencia);

    Label1 = new TLabel(this, QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
    Label1->setContentsMargins(8, 4, 8, 4);
    // The text before the colon also serves as the report's company line, cut out by
    // b_imprimeClick, so nothing placed ahead of it may contain a colon.
    Label1->SetCaption(QStringLiteral("Empresa ") + Q(FormatFloat("0", empresa_)) +
                       (ordem_ ? QStringLiteral(", Ordem de Compra ") + Q(FormatFloat("0", ordem_)) : QString()) +
                       QString::fromUtf8(": escolha os arquivos (Alt+A) ou a pasta (Alt+P) dos CT-e"));
    SetAlign(Label1, alTop);

    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS_Conferencia);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetTitleAlignment(Qt::AlignCenter);
    DBGrid1->AddColumns({
        {"situacao", "Situação", 120, false},
        {"numero", "Número/Série", 80, false},
        {"emissao", "Emissão", 105, false},
        {"transportadora", "Transportadora", 170, false},
        {"recebimentos", "Recebimentos", 95, false},
        {"valor_cte", "Valor CT-e", 80, true},
        {"frete_recebimentos", "Frete Recebimentos", 95, true},
        {"diferenca", "Diferença", 75, true},
        {"detalhe", "Detalhe", 240, false},
        {"chave", "Chave", 300, false},
        {"arquivo", "Arquivo", 160, false},
    });
    DBGrid1->OnDrawColumnCell = [this](int Row, int Column, TCellStyle& Style) {
        DBGrid1DrawColumnCell(Row, Column, Style);
    };
    SetAlign(DBGrid1, alClient);

    // The report reads the grid's own query, so it prints the rows of the last check without
    // reading the files again.
    Relatorio = new TRelatorioConferenciaCte(this, QStringLiteral("Relatorio"));
    Relatorio->DataSet = Q_Conferencia;

    // Printing and storing wait until Q_ConferenciaAfterOpen finds at least one row.
    b_imprime->setEnabled(false);
    b_lancar->setEnabled(false);
    b_conferidos->setEnabled(false);
    Connect(b_arquivos, &QToolButton::clicked, this, &TF_ConferenciaCte::b_arquivosClick);
    Connect(b_pasta, &QToolButton::clicked, this, &TF_ConferenciaCte::b_pastaClick);
    Connect(b_lancar, &QToolButton::clicked, this, &TF_ConferenciaCte::b_lancarClick);
    Connect(b_conferidos, &QToolButton::clicked, this, &TF_ConferenciaCte::b_conferidosClick);
    Connect(b_imprime, &QToolButton::clicked, this, &TF_ConferenciaCte::b_imprimeClick);
}

// Choosing nothing leaves the earlier paths and rows as they are.
void TF_ConferenciaCte::b_arquivosClick(QObject*) {
    const QStringList arquivos = OpenFileNames(QStringLiteral("Arquivos de CT-e"), QStringLiteral("CT-e (*.xml *.XML)"),
                                               false);
    if (!arquivos.isEmpty()) Confere(arquivos);
}

// The same dialog function, with its last argument true to choose a folder. The folder's path goes
// on in the list just as file paths do.
void TF_ConferenciaCte::b_pastaClick(QObject*) {
    const QStringList pasta = OpenFileNames(QStringLiteral("Pasta dos CT-e"), {}, true);
    if (!pasta.isEmpty()) Confere(pasta);
}

// The paths are stored before the click because the search takes them from caminhos_, which also
// lets later clicks repeat the check on the same files.
void TF_ConferenciaCte::Confere(const QStringList& Caminhos) {
    caminhos_ = Caminhos;
    B_Localiza->Click();
}

// Reads the files again: what was applied meanwhile reads as "já lançado".
void TF_ConferenciaCte::B_LocalizaClick(QObject* Sender) {
    TF_Consult_Form5::B_LocalizaClick(Sender);
    // Nothing has been chosen yet, so there is nothing to check and the grid stays as it is.
    if (caminhos_.isEmpty()) return;
    TWaitCursor espera;
    std::vector<cte::LinhaConferencia> linhas = cte::ConfereArquivos(
        std::vector<QString>(caminhos_.begin(), caminhos_.end()), empresa_);
    // From here until Mostra reopens the query, the grid's rows may still be the old ones while
    // linhas_ is shorter. The range tests in DBGrid1DrawColumnCell and LinhaAtual cover that gap.
    // Pointers taken into linhas_ earlier are no longer valid.
    linhas_.clear();
    for (auto& l : linhas) {
        // for one order, the CT-es of its receipts and every file that matched nothing
        bool daOrdem = ordem_ == 0 || l.Recebimentos.empty();
        for (const auto& r : l.Recebimentos) daOrdem = daOrdem || r.Ordem == ordem_;
        // With order 120, a CT-e whose receipts belong to orders 118 and 120 is kept whole, one
        // with receipts of 118 alone is dropped, and one without receipts is kept. The line is
        // moved out, so the tests on it must come first.
        if (daOrdem) linhas_.push_back(std::move(l));
    }
    Mostra();
}

// Fills twelve lists in step, one entry in each for every line. The query pairs them by position,
// so a value that does not apply must still be pushed as empty text: skipping it would shift the
// later rows of that column.
void TF_ConferenciaCte::Mostra() {
    std::vector<std::string> linhas, arquivos, chaves, numeros, emissoes, transportadoras, recebimentos, valores,
        fretes, diferencas, situacoes, detalhes;
    for (size_t k = 0; k < linhas_.size(); ++k) {
        const cte::LinhaConferencia& l = linhas_[k];
        const cte::DocumentoCte& d = l.Leitura.Documento;
        // A file that did not read as a CT-e has no number, issue or value to show. They go as
        // empty text, and nullif in the query makes null of the issue and the value before the
        // cast.
        const bool documento = l.Leitura.Tipo == cte::Conteudo::Cte;
        // Freight and difference are shown for a state that may be stored or when some receipt was
        // matched. Otherwise the cells stay empty, as 0.00 would look like the result of a
        // comparison.
        const bool comparado = cte::PodeLancar(l.Situacao) || !l.Recebimentos.empty();
        std::string receb, nome = d.NomeEmitente;
        // Receipts 501 and 502 become "501, 502". The carrier shown starts as the issuer named in
        // the CT-e and gives way to the carrier of the last receipt that has one.
        for (const auto& r : l.Recebimentos) {
            receb += (receb.empty() ? "" : ", ") + std::to_string(r.Recebimento);
            if (!r.Transportadora.empty()) nome = r.Transportadora;
        }
        linhas.push_back(std::to_string(k));
        arquivos.push_back(QFileInfo(l.Arquivo).fileName().toStdString());
        chaves.push_back(d.Chave);
        numeros.push_back(documento ? d.Numero + "/" + d.Serie : "");
        // The issue moment is turned into the desk's local time and written year first, a form
        // PostgreSQL reads the same under any date style. Lanca sends the document's own Emissao
        // text instead.
        emissoes.push_back(documento ? QDateTime::fromMSecsSinceEpoch(d.EmissaoUtcMs)
                                           .toLocalTime()
                                           .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                           .toStdString()
                                     : "");
        transportadoras.push_back(nome);
        recebimentos.push_back(receb);
        valores.push_back(documento ? Valor(d.ValorPrestacao) : "");
        fretes.push_back(comparado ? Valor(l.FreteRecebimentos) : "");
        diferencas.push_back(comparado ? Valor(l.Diferenca) : "");
        situacoes.push_back(cte::TextoSituacao(l.Situacao));
        detalhes.push_back(l.Detalhe);
    }
    // Closed before the parameters change, then opened again to run with the new arrays.
    Q_Conferencia->Close();
    const std::pair<const char*, const std::vector<std::string>*> parametros[] = {
        {"linhas", &linhas},
        {"arquivos", &arquivos},
        {"chaves", &chaves},
        {"numeros", &numeros},
        {"emissoes", &emissoes},
        {"transportadoras", &transportadoras},
        {"recebimentos", &recebimentos},
        {"valores", &valores},
        {"fretes", &fretes},
        {"diferencas", &diferencas},
        {"situacoes", &situacoes},
        {"detalhes", &detalhes},
    };
    // Each list goes as the text of one array, which the query casts to integer[] or text[]. The
    // names in the table above must match the parameters in kSqlConferencia.
    for (const auto& [nome, itens] : parametros) Q_Conferencia->ParamByName(nome).SetAsString(cte::ArrayTexto(*itens));
    Q_Conferencia->Open();
}

void TF_ConferenciaCte::Q_ConferenciaAfterOpen(TDataSet* DataSet) {
    DataSet->FieldByName("emissao")->SetDisplayFormat("dd/mm/yyyy hh:nn");
    for (const char* valor : {"valor_cte", "frete_recebimentos", "diferenca"})
        DataSet->FieldByName(valor)->SetDisplayFormat("##,###,##0.00");
    // The buttons depend only on there being rows. Whether a CT-e may be stored is tested in the
    // click handlers, so a refused row can still be current while the button is enabled.
    const bool vazio = DataSet->IsEmpty();
    b_imprime->setEnabled(!vazio);
    b_lancar->setEnabled(!vazio);
    b_conferidos->setEnabled(!vazio);
}

// The focused selected cell gets white text and keeps its selection background, so the state
// colour is left out there.
void TF_ConferenciaCte::DBGrid1DrawColumnCell(int Row, int, TCellStyle& Style) {
    if (Style.Selected && Style.Focused) {
        Style.Text = Qt::white;
        return;
    }
    // Takes the index from the row being painted, not from the current record, which is usually
    // another row.
    const size_t linha = size_t(Q_Conferencia->FieldByName("linha")->ValueAt(Row).AsFloat());
    if (linha >= linhas_.size()) return;
    const cte::SituacaoCte s = linhas_[linha].Situacao;
    Style.Background = s == cte::SituacaoCte::Confere     ? kConfere
                       : s == cte::SituacaoCte::Diverge   ? kDiverge
                       : s == cte::SituacaoCte::JaLancado ? QColor()
                                                          : kRecusado;
}

// Null when the query is closed or empty, or when the index is out of range. The pointer goes into
// linhas_ and lasts only until the next search.
const cte::LinhaConferencia* TF_ConferenciaCte::LinhaAtual() const {
    if (!Q_Conferencia->Active() || Q_Conferencia->IsEmpty()) return nullptr;
    const size_t linha = size_t(Q_Conferencia->FieldByName("linha")->AsFloat());
    return linha < linhas_.size() ? &linhas_[linha] : nullptr;
}

void TF_ConferenciaCte::b_lancarClick(QObject*) {
    const cte::LinhaConferencia* l = LinhaAtual();
    if (!l) return;
    if (!cte::PodeLancar(l->Situacao)) {
        MessageDlg(QString::fromUtf8("Só é lançado um CT-e que confere ou diverge; este está \"") +
                       QString::fromUtf8(cte::TextoSituacao(l->Situacao)) + QStringLiteral("\"."),
                   mtWarning, mbOK);
        // The code below relies on Abort leaving the handler: a CT-e in any other state must not
        // reach Lanca.
        Abort();
    }
    // Stays empty for a CT-e that matches. Only a divergent one asks for a note, and cancelling
    // that question stores nothing.
    QString observacao;
    if (l->Situacao == cte::SituacaoCte::Diverge) {
        TF_ObservacaoCte pergunta(this, QString::fromUtf8("O valor do CT-e difere em ") +
                                            Q(FormatFloat("##,###,##0.00", l->Diferenca)) +
                                            QString::fromUtf8(" do frete dos recebimentos. Por que ele é aceito?"));
        if (RunModal(pergunta) != QDialog::Accepted) Abort();
        observacao = pergunta.Observacao();
    }
    // The line is used before the search below, which rebuilds linhas_ and would leave this
    // pointer dangling. A failure in Lanca leaves by exception and skips the success message.
    Lanca(*l, observacao);
    MessageDlg(QString::fromUtf8("CT-e lançado."), mtInformation, mbOK);
    B_Localiza->Click();
}

// Works on all of linhas_, whatever row is current. The pointers collected stay valid because
// linhas_ is not touched until the search at the end.
void TF_ConferenciaCte::b_conferidosClick(QObject*) {
    std::vector<const cte::LinhaConferencia*> conferem;
    for (const auto& l : linhas_)
        if (l.Situacao == cte::SituacaoCte::Confere) conferem.push_back(&l);
    if (conferem.empty()) {
        MessageDlg(QString::fromUtf8("Nenhum CT-e confere com os recebimentos."), mtInformation, mbOK);
        Abort();
    }
    if (MessageDlg(QString::fromUtf8("Lançar os %1 CT-e que conferem?").arg(conferem.size()), mtConfirmation,
                   mbYesNo) != mrYes)
        Abort();
    // Each CT-e is stored in a transaction of its own, unless one is already open. If the third of
    // five fails, the first two stay stored, the last two are not tried, and the exception skips
    // the message and the new search.
    for (const cte::LinhaConferencia* l : conferem) Lanca(*l, {});
    MessageDlg(QString::fromUtf8("%1 CT-e lançados.").arg(conferem.size()), mtInformation, mbOK);
    B_Localiza->Click();
}

void TF_ConferenciaCte::Lanca(const cte::LinhaConferencia& Linha, const QString& Observacao) {
    const cte::DocumentoCte& d = Linha.Leitura.Documento;
    QJsonArray componentes;
    for (const auto& c : d.Componentes)
        componentes.append(QJsonObject{{QStringLiteral("nome"), Q(c.Nome)}, {QStringLiteral("valor"), c.Valor}});
    // The NF-e keys come first and the other documents after them, in one array for the procedure.
    std::vector<std::string> documentos = d.ChavesNFe;
    documentos.insert(documentos.end(), d.OutrosDocumentos.begin(), d.OutrosDocumentos.end());
    std::vector<std::string> recebimentos;
    for (const auto& r : Linha.Recebimentos) recebimentos.push_back(std::to_string(r.Recebimento));

    TQuery lanca("Data_Base");
    lanca.SQL().AddStrings(kSqlLancaCte);
    lanca.ParamByName("empresa").SetAsFloat(empresa_);
    lanca.ParamByName("chave").SetAsString(d.Chave);
    lanca.ParamByName("serie").SetAsString(d.Serie);
    lanca.ParamByName("numero").SetAsString(d.Numero);
    lanca.ParamByName("emissao").SetAsString(d.Emissao);
    lanca.ParamByName("cnpj_emitente").SetAsString(d.CnpjEmitente);
    lanca.ParamByName("nome_emitente").SetAsString(d.NomeEmitente);
    lanca.ParamByName("cnpj_tomador").SetAsString(d.CnpjTomador);
    lanca.ParamByName("valor").SetAsFloat(d.ValorPrestacao);
    lanca.ParamByName("componentes")
        .SetAsString(QJsonDocument(componentes).toJson(QJsonDocument::Compact).toStdString());
    lanca.ParamByName("documentos").SetAsString(cte::ArrayTexto(documentos));
    lanca.ParamByName("placa").SetAsString(d.Placa);
    lanca.ParamByName("recebimentos").SetAsString(cte::ArrayTexto(recebimentos));
    // A missing note goes as null rather than as empty text.
    if (Observacao.isEmpty())
        lanca.ParamByName("observacao").Clear();
    else
        lanca.ParamByName("observacao").SetAsString(Observacao.toStdString());

    TQuery documento("Data_Base");
    documento.SQL().AddStrings(kSqlDocumentoRecebimento);
    documento.ParamByName("empresa").SetAsFloat(empresa_);
    documento.ParamByName("chave").SetAsString(d.Chave);
    documento.ParamByName("recebimentos").SetAsString(cte::ArrayTexto(recebimentos));
    // The entry date is the server's day without its time, so a wrong clock on the desk does not
    // affect it.
    documento.ParamByName("data_entrada").SetAsDateTime(DateOf(DataServidor()));

    TDatabase& db = lanca.Database();
    // Only the call that starts the transaction commits it or rolls it back. Inside a caller's
    // transaction the outcome is left to the caller.
    const bool propria = !db.InTransaction();
    if (propria) db.StartTransaction();
    try {
        // The procedure must run first: the update finds its receipts through the CT-e and the
        // links just stored, and in the other order it could match no row and raise no error.
        lanca.ExecSQL();
        documento.ExecSQL();
        if (propria) db.Commit();
    } catch (...) {
        // The transaction may already have ended when the error arrives, so it is tested before
        // the rollback. The error is then passed on, so no caller reports success.
        if (propria && db.InTransaction()) db.Rollback();
        throw;
    }
}

// From "Empresa 3, Ordem de Compra 120: escolha..." the report gets "Empresa 3, Ordem de Compra
// 120".
void TF_ConferenciaCte::b_imprimeClick(QObject*) {
    Relatorio->Empresa = Label1->Caption().section(QLatin1Char(':'), 0, 0);
    Relatorio->Print();
}

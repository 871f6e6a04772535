/*
 * Lets the user choose values for a report filter, either one row or any number of ticked rows.
 * The caller fills parametrosPesquisa and calls Open, which reads the result's columns, builds the
 * grid and shows the dialog. FormShow and each later search go through Pesquisa, which rebuilds
 * the statement and adds the active or inactive condition. Ticks are edits of the SEL column held
 * in Query's cache, and Open gathers them after OK. The parameters are reset after each lookup, so
 * they must be filled anew before the next one.
 */
#include "lookup/C_PesquisaGlobal5Report.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "platform/sys/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/KeyDownHook.h"
#include "platform/ui/QtText.h"

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// Result columns the table view takes: its nine data columns and the hidden active flag, and in
// multi-select mode the check-box column besides.
constexpr int kColunasUnica = 10;
constexpr int kColunasMultipla = 11;
const QColor kFundoSelecionado(10, 36, 106);

// Draws the selection column as a check box ("1" checked) and ticks a row on click or Space.
class TCheckColumnDelegate : public QStyledItemDelegate {
public:
    // Toggle receives the row from 0; the delegate itself writes nothing to the model.
    TCheckColumnDelegate(QObject* Parent, std::function<void(int Row)> Toggle)
        : QStyledItemDelegate(Parent), toggle_(std::move(Toggle)) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        QStyleOptionViewItem background = Option;
        initStyleOption(&background, Index);
        // The cell's text is "1" or another value, which would otherwise be painted under the box.
        // The item is still drawn for its background and selection.
        background.text.clear();
        const QWidget* view = Option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, Painter, view);
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled |
                    (Index.data(Qt::DisplayRole).toString() == "1" ? QStyle::State_On : QStyle::State_Off);
        const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, view);
        // Centres a rectangle of the style's own indicator size in the cell, since a check box is
        // otherwise drawn at the edge of its rectangle.
        box.rect = QStyle::alignedRect(Option.direction, Qt::AlignCenter, indicator.size(), Option.rect);
        style->drawControl(QStyle::CE_CheckBox, &box, Painter, view);
    }

    bool editorEvent(QEvent* Event, QAbstractItemModel*, const QStyleOptionViewItem&,
                     const QModelIndex& Index) override {
        const bool click = Event->type() == QEvent::MouseButtonRelease &&
                           static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton;
        const bool space = Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Space;
        // Returning false leaves other events, such as the mouse press that selects the row, to
        // the view. Acting on the release alone gives one toggle per click, not one for the press
        // and another for the release.
        if (!click && !space) return false;
        toggle_(Index.row());
        return true;
    }

private:
    std::function<void(int Row)> toggle_;
};

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* Owner)
    : TF_PesquisaColuna(Owner, "F_PesquisaGlobal5Report", 526, 380, "&Localizar", kOperadoresPesquisa5) {
    AdicionaLocaliza(ToolButton1, B_Localiza);
    Panel1->setFixedHeight(62);
    pnlAtivo = new TPanel(Panel1, "pnlAtivo");
    chkAtivos = new TCheckBox(pnlAtivo, "chkAtivos", "Ativos");
    chkAtivos->SetChecked(true);
    chkInativos = new TCheckBox(pnlAtivo, "chkInativos", "Inativos");
    // The situation boxes come between the typed value and the case buttons.
    setTabOrder(Word_Search, chkAtivos);
    setTabOrder(chkAtivos, chkInativos);
    auto* ativoRow = new QHBoxLayout(pnlAtivo);
    ativoRow->setContentsMargins(0, 0, 0, 0);
    ativoRow->addWidget(chkAtivos);
    ativoRow->addWidget(chkInativos);
    ativoRow->addStretch();
    auto* left = new QVBoxLayout;
    auto* firstRow = new QHBoxLayout;
    firstRow->addWidget(ComboBox1, 2);
    firstRow->addWidget(ComboBox2, 1);
    firstRow->addWidget(Word_Search, 3);
    left->addLayout(firstRow);
    left->addWidget(pnlAtivo);
    auto* radios = new QVBoxLayout;
    radios->setSpacing(0);
    radios->addWidget(RadioMaiuscula);
    radios->addWidget(RadioMinuscula);
    radios->addWidget(RadioIdentico);
    auto* panelRow = new QHBoxLayout(Panel1);
    panelRow->addLayout(left, 1);
    panelRow->addLayout(radios);

    pnlMultiplasSelecao = new TPanel(this, "pnlMultiplasSelecao");
    pnlMultiplasSelecao->setFixedHeight(30);
    SetAlign(pnlMultiplasSelecao, alBottom);
    b_SelecionarTodos = new TSpeedButton(pnlMultiplasSelecao, "b_SelecionarTodos", {}, "Selecionar Todos");
    b_DesmarcarTodos = new TSpeedButton(pnlMultiplasSelecao, "b_DesmarcarTodos", {}, "Desmarcar Todos");
    b_InverterSelecao = new TSpeedButton(pnlMultiplasSelecao, "b_InverterSelecao", {}, "Inverter Seleção");
    b_SelecionarTodos->setIcon(StandardIcon(this, QStyle::SP_DialogYesButton));
    b_DesmarcarTodos->setIcon(StandardIcon(this, QStyle::SP_DialogNoButton));
    b_InverterSelecao->setIcon(StandardIcon(this, QStyle::SP_BrowserReload));
    auto* tickRow = new QHBoxLayout(pnlMultiplasSelecao);
    tickRow->setContentsMargins(2, 2, 2, 2);
    tickRow->addWidget(b_SelecionarTodos);
    tickRow->addWidget(b_DesmarcarTodos);
    tickRow->addWidget(b_InverterSelecao);
    tickRow->addStretch();

    UPD_Query = new TUpdateSQL(this);
    UPD_Query->setObjectName("UPD_Query");
    // With cached updates, Edit and Post on the SEL column change only the rows held in memory.
    // Closing the query drops them, so a new search starts from the SEL values the statement
    // yields.
    Query->SetCachedUpdates(true);
    Query->SetUpdateObject(UPD_Query);
    cxGrid1 = CriaGrade<TcxGrid>("cxGrid1");
    cxGrid1->OnDrawColumnCell = [this](int Row, int Column, TCellStyle& Style) {
        cxGrid1DBTableView1CustomDrawCell(Row, Column, Style);
    };

    PopupMenu1->AttachTo(this);
    Localizar1 = PopupMenu2->Add("Localizar1", "Localizar", QKeySequence(Qt::Key_Return));
    PopupMenu2->AttachTo(Word_Search);

    Connect(B_Localiza, &TSpeedButton::clicked, this, &TF_PesquisaGlobal5Report::B_LocalizaClick);
    Connect(chkAtivos, &QCheckBox::clicked, this, &TF_PesquisaGlobal5Report::chkAtivosClick);
    Connect(chkInativos, &QCheckBox::clicked, this, &TF_PesquisaGlobal5Report::chkInativosClick);
    Connect(Word_Search, &QLineEdit::textChanged, this, &TF_PesquisaGlobal5Report::Word_SearchChange);
    Connect(cxGrid1, &TDBGrid::dblClick, this, &TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick);
    Connect(b_SelecionarTodos, &TSpeedButton::clicked, this, &TF_PesquisaGlobal5Report::b_SelecionarTodosClick);
    Connect(b_DesmarcarTodos, &TSpeedButton::clicked, this, &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick);
    Connect(b_InverterSelecao, &TSpeedButton::clicked, this, &TF_PesquisaGlobal5Report::b_InverterSelecaoClick);
    Connect(Pesquisar1, &QAction::triggered, this, &TF_PesquisaGlobal5Report::Pesquisar1Click);
    Connect(Localizar1, &QAction::triggered, this, &TF_PesquisaGlobal5Report::Localizar1Click);
    new TKeyDownHook(Word_Search, [this](QObject* s, int& k, Qt::KeyboardModifiers m) { Word_SearchKeyDown(s, k, m); });
    // Each search brings other texts, so the widths are worked out again after every opening.
    Query->AfterOpen = [this](TDataSet*) { AjustaColunas(); };
}

// Assigning a fresh structure restores every default at once, including those of fields added
// later.
void TF_PesquisaGlobal5Report::ReiniciaParametros() { parametrosPesquisa = TParametrosPesquisa(); }

void TF_PesquisaGlobal5Report::PreparaConsulta() {
    Query->Close();
    lookup::EnvolveConsultaReport(Query->SQL(), parametrosPesquisa.Sql);
    Query->Open();
}

std::unique_ptr<TStringList> TF_PesquisaGlobal5Report::Open() {
    std::unique_ptr<TStringList> lista;
    TParametrosPesquisa& p = parametrosPesquisa;
    try {
        const bool multi = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multi);

        // When the caller names no flag column, a statement containing the text ATIVO in any
        // letter case gets ATIVO as its flag column.
        if (p.nomeCampoAtivo.empty() && UpperCase(p.Sql).find("ATIVO") != std::string::npos) p.nomeCampoAtivo = "ATIVO";
        // This visibility is also the switch that AtivoVisivel reads for the filter condition and
        // the row colours. It tests isHidden, which does not depend on the dialog itself being on
        // screen yet.
        pnlAtivo->setVisible(!p.nomeCampoAtivo.empty());
        // Hides only the boxes, not pnlAtivo. The condition therefore stays in force, and as
        // FormShow ticks chkAtivos alone, the user gets just the active rows.
        chkAtivos->setVisible(!p.EscondeCheckAtivoInativo);
        chkInativos->setVisible(!p.EscondeCheckAtivoInativo);

        Word_Search->clear();  // a search of another field's values starts afresh
        cxGrid1->SetSortIndicator(-1, false);
        // Cleared before PreparaConsulta, whose opening already triggers AjustaColunas: the names
        // and count of the previous lookup must not shape the new grid.
        campoAtivo_.clear();
        campoSel_.clear();
        colunasN_ = 0;
        cxGrid1->ClearColumns();
        PreparaConsulta();

        B_Localiza->show();
        Panel1->show();
        Pesquisar1->SetEnabled(true);

        // The column list: every result column but the active flag and the selection column.
        ComboBox1->clear();
        for (int i = 0; i < Query->FieldCount(); ++i) {
            const std::string nome = Query->Fields(i)->FieldName();
            // Only the result's name is put in upper case here, so nomeCampoAtivo has to arrive in
            // upper case to match.
            if (!p.nomeCampoAtivo.empty() && UpperCase(nome) == p.nomeCampoAtivo) campoAtivo_ = nome;
            if (multi && UpperCase(nome) == "SEL") campoSel_ = nome;
        }
        // A flag column absent from the result keeps the caller's name, which Pesquisa then uses
        // in its condition.
        if (!p.nomeCampoAtivo.empty() && campoAtivo_.empty()) campoAtivo_ = p.nomeCampoAtivo;
        // This and the next exception do not leave Open: the catch below resets the parameters,
        // and the caller receives a null pointer.
        if (multi && campoSel_.empty()) throw Exception("A consulta não traz a coluna SEL.");

        if (Query->FieldCount() > (multi ? kColunasMultipla : kColunasUnica))
            throw Exception("A consulta traz mais colunas do que a pesquisa mostra.");
        std::vector<std::string> dados;
        bool temAtivo = false;
        for (int i = 0; i < Query->FieldCount(); ++i) {
            const std::string nome = Query->Fields(i)->FieldName();
            // Records whether the flag is really among the columns, because campoAtivo_ may hold
            // only the caller's name for it.
            temAtivo = temAtivo || nome == campoAtivo_;
            if (nome == campoAtivo_ || nome == campoSel_) continue;
            dados.push_back(nome);
        }
        // Every column but the active flag counts for the sizing, the selection column included.
        colunasN_ = Query->FieldCount() - (temAtivo ? 1 : 0);
        // Added first so that the ticks are always grid column 0, where the delegate and the fixed
        // width are set, wherever SEL stands in the result.
        if (multi) cxGrid1->AddColumn(Q(campoSel_), QString(), 41, Qt::AlignCenter);
        for (const std::string& nome : dados) cxGrid1->AddColumn(Q(nome), Q(nome), 64, Qt::AlignLeft);
        // The dialog can be opened again in the other mode, and a delegate left from a
        // multi-select lookup would draw the first data column as check boxes.
        cxGrid1->setItemDelegateForColumn(0, nullptr);
        if (multi) {
            // The view does not take ownership of a delegate, so cxGrid1 is passed as its parent
            // and deletes it.
            cxGrid1->setItemDelegateForColumn(
                0, new TCheckColumnDelegate(cxGrid1, [this](int Row) { Guard(cxGrid1, [&] { MarcaLinha(Row); }); }));
        }
        AjustaColunas();
        for (const std::string& nome : dados) ComboBox1->addItem(Q(nome));

        // Counts from 1 over the data columns only. For SEL, CODIGO, NOME, ATIVO the list holds
        // CODIGO and NOME, and the default 2 gives index 1, NOME.
        ComboBox1->setCurrentIndex(static_cast<int>(p.DefaultField.AsInteger()) - 1);
        ComboBox2->setCurrentIndex(static_cast<int>(p.DefaultOperator.AsInteger()) - 1);
        modoPesquisa_ = 1;

        // Showing the dialog runs FormShow, so the rows opened above for their column names are
        // replaced by filtered ones.
        if (ShowModal() == mrOk) {
            // Made only on OK: a null pointer means cancelled or failed, while an empty list means
            // OK with no row ticked among several.
            lista = std::make_unique<TStringList>();
            // Ends an edit still under way, so that the reading below works on settled rows.
            Query->CheckBrowseMode();
            if (!multi) {
                // Single choice returns every column of the current row, one text each. An empty
                // result gives the same number of empty texts.
                for (int i = 0; i < Query->FieldCount(); ++i)
                    lista->Add(Query->IsEmpty() ? std::string() : Query->Fields(i)->AsString());
            } else if (Query->RecordCount() == 1) {
                // A lone row needs no tick and comes back whole, with one text per column, SEL
                // included. Four columns give four texts, whereas several rows give one text for
                // each ticked row.
                Query->First();
                for (int i = 0; i < Query->FieldCount(); ++i) lista->Add(Query->Fields(i)->AsString());
            } else {
                // Counts from 0 over all result columns, unlike DefaultField. With SEL, CODIGO,
                // NOME the default 1 returns CODIGO.
                const int coluna = static_cast<int>(p.ResultField.AsInteger());
                TField* sel = Query->FieldByName(campoSel_);
                Query->First();
                while (!Query->Eof()) {
                    // A null SEL counts as unticked.
                    if (!sel->IsNull() && sel->AsFloat() == 1) lista->Add(Query->Fields(coluna)->AsString());
                    Query->Next();
                }
            }
            // Done only after ResultField has been read; on a cancel FormClose has already reset
            // the parameters.
            ReiniciaParametros();
        }
        Query->Close();
    } catch (...) {
        // A lookup that cannot run shows nothing: the caller receives what was gathered, if anything.
        ReiniciaParametros();
        Query->Close();
    }
    return lista;
}

void TF_PesquisaGlobal5Report::FormCreate(QObject* Sender) {
    TForm::FormCreate(Sender);
    ReiniciaParametros();
}

void TF_PesquisaGlobal5Report::FormShow(QObject* Sender) {
    TForm::FormShow(Sender);
    SetActiveControl(Word_Search);
    Word_Search->selectAll();
    {
        // Every showing starts with active rows only, whatever the last lookup left. The boxes
        // must be set before Pesquisa reads them.
        const QSignalBlocker a(chkAtivos), b(chkInativos);
        chkInativos->SetChecked(false);
        chkAtivos->SetChecked(true);
    }
    // Passes false so that a lone row is not accepted before the user has seen the list.
    Pesquisa(false);
}

void TF_PesquisaGlobal5Report::FormClose(QObject* Sender, TCloseAction& Action) {
    TForm::FormClose(Sender, Action);
    // After OK the parameters are kept, because Open still needs ResultField to gather the ticked
    // rows.
    if (ModalResult() != mrOk) ReiniciaParametros();
}

// Lists the rows that meet the typed filter and the chosen situation. With umRegistroFinaliza a
// single remaining row is accepted as well.
void TF_PesquisaGlobal5Report::Pesquisa(bool umRegistroFinaliza) {
    // Asked only when the flag is in use; otherwise the boxes have no bearing on the statement.
    // Returning here leaves the present rows listed.
    if (AtivoVisivel() && !chkAtivos->Checked() && !chkInativos->Checked()) {
        MessageDlg("Informe uma das situações, \"Ativo\" ou \"Inativo\" !", mtInformation, mbOK);
        return;
    }
    {
        TWaitCursor wait;
        Query->Close();
        // Starts again from the caller's statement, so the situation condition of the previous
        // search does not pile up under the new one.
        lookup::EnvolveConsultaReport(Query->SQL(), parametrosPesquisa.Sql);
        Filtra([this] {
            if (!AtivoVisivel()) return;
            // Follows the ordering marker, a comment, and so extends the filter line's condition.
            const std::string coluna = lookup::QuoteIdentifier(campoAtivo_);
            // One box alone adds a condition: Ativos gives flag = 1, Inativos gives flag = 0, and
            // a row with a null flag meets neither. With both ticked no condition is added, so
            // such rows appear too.
            if (chkAtivos->Checked() && !chkInativos->Checked())
                Query->SQL().Add(" AND " + coluna + " = 1 ");
            else if (!chkAtivos->Checked() && chkInativos->Checked())
                Query->SQL().Add(" AND " + coluna + " = 0 ");
            else
                Query->SQL().Add("");
        });
    }
    if (umRegistroFinaliza) AceitaUnicoRegistro();
}

// The button, Enter and both menu actions come through here, so each of them can accept a lone
// row, unlike the situation boxes.
void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject*) { Pesquisa(true); }

// Changing a filter lists again and never chooses a row, even when one is left.
void TF_PesquisaGlobal5Report::chkAtivosClick(QObject*) { Pesquisa(false); }

void TF_PesquisaGlobal5Report::chkInativosClick(QObject*) { Pesquisa(false); }

void TF_PesquisaGlobal5Report::Word_SearchChange(QObject*) { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

void TF_PesquisaGlobal5Report::Word_SearchKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_Return) B_LocalizaClick(B_Localiza);
}

void TF_PesquisaGlobal5Report::Localizar1Click(QObject* Sender) {
    B_LocalizaClick(Sender);
    if (!Query->IsEmpty()) SetActiveControl(cxGrid1);  // nothing found: the user types again
}

void TF_PesquisaGlobal5Report::Pesquisar1Click(QObject* Sender) { B_LocalizaClick(Sender); }

// Sets the tick rather than toggling it, so the double-clicked row is among the results even if it
// was ticked before. Rows already ticked are returned with it.
void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(QObject* Sender) {
    if (!Query->IsEmpty() && parametrosPesquisa.utilizaMultiplasSelecao) {
        Query->Edit();
        Query->FieldByName(campoSel_)->SetAsInteger(1);
        Query->Post();
    }
    B_OKClick(Sender);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(int Row, int, TCellStyle& Style) {
    if (!Query->Active()) return;
    // Row counts from 0 and RecNo from 1, so record 1 is grid row 0. The current row returns early
    // and keeps white text whatever its flag.
    if (Row == Query->RecNo() - 1) {
        Style.Text = Qt::white;
        Style.Background = kFundoSelecionado;
        return;
    }
    TField* ativo = AtivoVisivel() ? Query->FindField(campoAtivo_) : nullptr;
    // Black when no flag is in use or the flag reads "1"; inactive rows turn red. The text is
    // asked for by row, so painting does not have to move the current record.
    const bool preto = !AtivoVisivel() || (ativo && ativo->DisplayTextAt(Row) == "1");
    Style.Text = preto ? QColor(Qt::black) : QColor(Qt::red);
}

void TF_PesquisaGlobal5Report::MarcaLinha(int Row) {
    if (!parametrosPesquisa.utilizaMultiplasSelecao || Query->IsEmpty()) return;
    // Makes the clicked row current first, as Edit works on the current record: grid row 0 is
    // record 1.
    Query->SetRecNo(Row + 1);
    TField* sel = Query->FieldByName(campoSel_);
    // A null counts as unticked, so the first click on such a row writes 1.
    const bool marcado = !sel->IsNull() && sel->AsFloat() == 1;
    Query->Edit();
    sel->SetAsInteger(marcado ? 0 : 1);
    Query->Post();
}

// Walks the rows of the present search only; rows that the filter leaves out are not touched.
void TF_PesquisaGlobal5Report::MarcaTodos(Marca marca) {
    if (Query->IsEmpty()) return;
    // The grid redraws once, not at every row: thousands of rows tick at once.
    const TControlsDisabled quieto(*Query);
    // The walk ends past the last row, so the user's place is kept here and restored at the end.
    TBookmark atual = Query->GetBookmark();
    TField* sel = Query->FieldByName(campoSel_);
    Query->First();
    while (!Query->Eof()) {
        // Each row needs its own Edit and Post, since both act on the current record alone.
        Query->Edit();
        switch (marca) {
            case Marca::Todos: sel->SetAsInteger(1); break;
            case Marca::Nenhum: sel->SetAsInteger(0); break;
            case Marca::Inverte: sel->SetAsInteger(!sel->IsNull() && sel->AsFloat() == 0 ? 1 : 0); break;
        }
        Query->Post();
        Query->Next();
    }
    Query->GotoBookmark(atual);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject*) { MarcaTodos(Marca::Todos); }

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject*) { MarcaTodos(Marca::Nenhum); }

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject*) { MarcaTodos(Marca::Inverte); }

void TF_PesquisaGlobal5Report::AjustaColunas() {
    QHeaderView* header = cxGrid1->horizontalHeader();
    const bool multi = parametrosPesquisa.utilizaMultiplasSelecao && !campoSel_.empty();
    // SEL counts but the flag does not: SEL, CODIGO, NOME, ATIVO makes 3, and the columns share
    // the grid's width. One more data column makes 4, and each is sized to its content.
    if (colunasN_ > 3) {
        header->setSectionResizeMode(QHeaderView::Interactive);
        cxGrid1->resizeColumnsToContents();
    } else {
        header->setSectionResizeMode(QHeaderView::Stretch);
    }
    // Comes after the general mode, which sets all sections and would undo the fixed width of the
    // check-box column. The count is tested because a header without sections has no section 0 to
    // set.
    if (multi && header->count() > 0) {
        header->setSectionResizeMode(0, QHeaderView::Fixed);
        cxGrid1->setColumnWidth(0, 41);
    }
}

/*
 * Keeps a receipt's freight fields consistent while they are edited: leaving a field checks the
 * value, fills what depends on it and prices the record again if needed. PrecificaSeMudou compares
 * the record with the snapshot in precificado_ and calls Reprecifica on a difference; steps that
 * change values outside the snapshot call Reprecifica directly. Reprecifica calculates, adapts the
 * record to the resulting mode, writes the parts, then stores snapshot and mode. The carrier step
 * has to come first, because it sets calculoLido_, which TemTabelas demands. A refused value ends
 * its step through Abort, so the pricing behind it does not run.
 */
#include "freight_item/U_FechamentoFreteDetalheItem.h"

#include <initializer_list>

#include <QSignalBlocker>

#include "freight_item/U_MemoriaCalculoFrete.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/KeyDownHook.h"
#include "receipt/ReceiptLimits.h"
#include "session/U_TALIX.h"

// ---- record access --------------------------------------------------------------------------

double TF_FechamentoFreteDetalheItem::Valor(const char* Nome) const { return Campo(Nome)->AsFloat(); }

// Compares with the field's old value, not with what it held on entry, so a number changed and
// then typed back counts as unchanged.
bool TF_FechamentoFreteDetalheItem::Inalterado(const char* Nome) const {
    const TField* f = Campo(Nome);
    return SameValue(f->AsVariant(), f->OldValue());
}

// Leaves an insert in progress alone. Code that writes through Campo(...) directly has to call
// this first; Escreve does it by itself.
void TF_FechamentoFreteDetalheItem::Edita() {
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert) MainTable->Edit();
}

// Writes even when the value is equal or the field is null, so a 0 passed here replaces a null.
// Use EscreveValor where a blank should survive.
void TF_FechamentoFreteDetalheItem::Escreve(const char* Nome, double Valor) {
    Edita();
    Campo(Nome)->SetAsFloat(Valor);
}

// Keeps a null field null when the new value is 0, and does not even enter edit state for it. Null
// with 0 stays null, 50 with 0 becomes 0, null with 50 becomes 50.
void TF_FechamentoFreteDetalheItem::EscreveValor(const char* Nome, double Valor) {
    if (Campo(Nome)->IsNull() && Valor == 0) return;
    Escreve(Nome, Valor);
}

// ---- pricing of the record ------------------------------------------------------------------

bool TF_FechamentoFreteDetalheItem::Entradas::operator==(const Entradas& Outra) const {
    // Carrier and fleet type are compared as variants because either may be null; the quantities
    // are compared exactly, so the smallest change in km or head prices again.
    return SameValue(transportadora, Outra.transportadora) && SameValue(frota, Outra.frota) && km == Outra.km &&
           kmTerra == Outra.kmTerra && cabecas == Outra.cabecas && vinculado == Outra.vinculado;
}

// Toll, additional value and discount are left out, so a change in them is invisible to
// PrecificaSeMudou. A field that should trigger pricing on exit has to be added both here and in
// operator==.
TF_FechamentoFreteDetalheItem::Entradas TF_FechamentoFreteDetalheItem::EntradasAtuais() const {
    Entradas e;
    e.transportadora = Campo("sequencial_transportadora")->AsVariant();
    e.frota = Campo("codigo_tipo_frota")->AsVariant();
    e.km = Valor("km_negociado");
    e.kmTerra = Valor("km_negociado_terra");
    e.cabecas = Valor("cabecas_negociada");
    // Records whether a principal receipt is set, not which one.
    e.vinculado = !Campo("id_recebimento_gado_principal")->IsNull();
    return e;
}

bool TF_FechamentoFreteDetalheItem::TemTabelas() const {
    // before the carrier's calculation was read there are no tables yet; a save without a fleet
    // type is refused
    return calculoLido_ && !Campo("sequencial_transportadora")->IsNull() && !Campo("codigo_tipo_frota")->IsNull();
}

// Leaving a field without changing anything prices nothing, so the missing-price message is not
// repeated at every exit.
void TF_FechamentoFreteDetalheItem::PrecificaSeMudou() {
    if (TemTabelas() && !(EntradasAtuais() == precificado_)) Reprecifica();
}

// The order matters: AjustaAoModo needs the previous modo_ and precificado_ and the old
// Valor_Frete, so it runs before EscreveMemoria and before both members are replaced. They are
// stored before AvisaSemPreco, which may abort; the same inputs then count as priced and the next
// exit stays quiet.
void TF_FechamentoFreteDetalheItem::Reprecifica(bool Avisa, std::optional<Calculo> Pronto) {
    Edita();
    // A working handed in by the caller is used only if the record would still send the same
    // inputs. If the carrier step has given back km since, the inputs differ and the price is
    // calculated anew.
    Calculo c = Pronto && Pronto->Enviado == memoria_calculo::DoRegistro(*MainTable, OrdemCompra()) ? std::move(*Pronto)
                                                                                                    : Calcula();
    // A changed toll makes the first working stale, so it is calculated once more from the
    // corrected record.
    if (AjustaAoModo(c.Memoria)) c = Calcula();
    EscreveMemoria(c.Memoria);
    precificado_ = EntradasAtuais();
    modo_ = c.Memoria.ModoCalculo;
    if (Avisa) AvisaSemPreco(c.Memoria);
}

// Brings the record in line with the mode just calculated and returns true if the toll changed. At
// this point modo_ and precificado_ still describe the previous pricing, which is what the
// comparisons below rely on.
bool TF_FechamentoFreteDetalheItem::AjustaAoModo(const preco_frete::Memoria& M) {
    using preco_frete::Modo;
    // On leaving the combined mode the agreed value is put aside, because EscreveMemoria is about
    // to overwrite Valor_Frete with a calculated total. PassoTransportadora gives it back when the
    // combined mode returns.
    if (modo_ == Modo::Combinado && M.ModoCalculo != Modo::Combinado) acordado_ = Campo("Valor_Frete")->AsVariant();
    double pedagio = Valor("Valor_Pedagio");
    if (M.ModoCalculo == Modo::Setor) {
        // a sector price ignores distance and head, so they are cleared
        ZeraKmCabecas();
        // a toll typed by hand stays while the carrier and fleet type are those it was typed for
        const Entradas agora = EntradasAtuais();
        // A null carrier or fleet type never counts as the same, even if both sides are null.
        const bool mesmos = modo_ == Modo::Setor && !agora.transportadora.IsNull() && !agora.frota.IsNull() &&
                            SameValue(precificado_.transportadora, agora.transportadora) &&
                            SameValue(precificado_.frota, agora.frota);
        // The toll is dropped only if no table supplies it, the receipt has no principal and the
        // carrier or fleet type changed. A typed 35 thus survives a new pricing for the same pair
        // but becomes 0 for another carrier.
        if (!M.PedagioDaTabela && !M.Entradas.Principal && !mesmos) pedagio = 0;
    } else if (modo_ == Modo::Setor) {
        pedagio = 0;  // a sector table's toll is no toll of a per-km route
    }
    if (pedagio == Valor("Valor_Pedagio")) return false;
    EscreveValor("Valor_Pedagio", pedagio);
    return true;
}

// Fills in defaults without overwriting: km only while the total is 0, head only while it is 0,
// each independently of the other.
void TF_FechamentoFreteDetalheItem::PadroesKmCabecas() {
    if (Valor("km_Negociado_Total") == 0) {
        Edita();
        // The receipt's own distance wins and counts wholly as asphalt: 140 gives 140 + 0 = 140.
        // Without it the two registered distances are used: 120 and 30 give a total of 150.
        if (Valor("Km_Recebimento") > 0) {
            Escreve("Km_Negociado", Valor("Km_Recebimento"));
            Escreve("Km_Negociado_terra", 0);
            Escreve("km_Negociado_Total", Valor("Km_Recebimento"));
        } else {
            Escreve("Km_Negociado", Valor("distancia_asfalto"));
            Escreve("Km_Negociado_Terra", Valor("distancia_terra"));
            Escreve("km_Negociado_Total", Valor("distancia_asfalto") + Valor("distancia_terra"));
        }
    }
    if (Valor("cabecas_negociada") == 0 && Valor("quantidade_bovino") > 0) {
        Escreve("cabecas_negociada", Valor("quantidade_bovino"));
    }
}

void TF_FechamentoFreteDetalheItem::ZeraKmCabecas() {
    // Remembers only a set with something in it. Sector pricing calls this repeatedly; after
    // 120/30/18 has been saved, the next call finds 0/0/0 and must not replace the saved set with
    // zeros.
    if (Valor("km_negociado") != 0 || Valor("km_negociado_terra") != 0 || Valor("cabecas_negociada") != 0) {
        antesDoSetor_ = KmCabecas{Valor("km_negociado"), Valor("km_negociado_terra"), Valor("cabecas_negociada")};
    }
    // The total is not cleared here, so KmCabecasDeVolta has to set it again when the km return.
    Escreve("cabecas_negociada", 0);
    Escreve("km_negociado", 0);
    Escreve("km_negociado_terra", 0);
}

// Counterpart of ZeraKmCabecas, for a return to a mode that uses distance. Km already present in
// either part wins, and then the head count is left alone too.
void TF_FechamentoFreteDetalheItem::KmCabecasDeVolta() {
    if (Valor("km_negociado") != 0 || Valor("km_negociado_terra") != 0) return;
    if (antesDoSetor_) {
        Escreve("km_negociado", antesDoSetor_->km);
        Escreve("km_negociado_terra", antesDoSetor_->kmTerra);
        Escreve("km_negociado_total", antesDoSetor_->km + antesDoSetor_->kmTerra);
        // A head count entered in the meantime is kept.
        if (Valor("cabecas_negociada") == 0) Escreve("cabecas_negociada", antesDoSetor_->cabecas);
        // The saved set is used once; a later return needs a new save by ZeraKmCabecas.
        antesDoSetor_.reset();
    } else {
        // PadroesKmCabecas fills km only when the total is 0, and the old total may still stand
        // from before the km were cleared.
        Escreve("km_negociado_total", 0);
        PadroesKmCabecas();
    }
}

// ---- carrier, fleet type and document -------------------------------------------------------

namespace {

// The left join keeps a carrier that has no freight calculation, so an empty result means that the
// carrier itself does not exist.
const char* const kSqlTransportadora[] = {
    "select /*PRG# 6795*/ t.razao_social, t.id_entidade, c.combinado, coalesce(c.id_preco_frete_km,0) id_preco_frete_km, "
    "t.gera_ctrc,",
    "       t.serie, c.tipo_tabela_preco_gado, c.id_preco_frete_coleta",
    "  from talix_ven.transportadora t left join talix_ven.calculo_frete c on t.id_calculo_frete_compra = c.id_calculo_frete ",
    " where t.sequencial_transportadora = :transportadora",
};

// A fleet type not visible to purchasing yields no row, so typing its code is refused just like an
// unknown one. kPesquisaFrota filters the same way.
const char* const kSqlTipoFrota[] = {
    "select /*PRG# 6795*/ f.codigo_tipo, f.descricao, coalesce(f.capacidade_un,0) capacidade_un",
    "  from talix_fro.tipo_frota f ",
    " where f.codigo_tipo = :codigo_tipo and f.visibilidade_compras = 1",
};

// A sector has to contain the city and also have a price in the carrier's table. Only the first
// row is read, so with several matches the lowest id is shown.
const char* const kSqlSetorColeta[] = {
    "SELECT /*PRG# 6795*/ sc.id_setor_coleta ||' - '|| sc.descricao setor_coleta",
    "  FROM talix_pec.setor_coleta sc,",
    "       talix_pec.setor_coleta_cidade scc,",
    "       talix_pec.preco_frete_coleta_setor ps",
    " WHERE sc.id_setor_coleta       = scc.id_setor_coleta",
    "   AND scc.id_cidade            = :cidade",
    "   AND ps.id_preco_frete_coleta = :preco_frete_coleta",
    "   AND ps.id_setor_coleta       = sc.id_setor_coleta",
    " ORDER BY sc.id_setor_coleta",
};

const char* const kPesquisaTransportadora =
    "SELECT /*PRG# 6795*/ T.sequencial_transportadora \"Código\", T.razao_social \"Transportadora\" "
    "FROM talix_ven.transportadora T, talix_ven.v_entidade e WHERE t.id_entidade = e.id_entidade";

const char* const kPesquisaFrota =
    "SELECT /*PRG# 6795*/ codigo_tipo \"Código\", descricao \"Descrição\" FROM talix_fro.tipo_frota "
    "WHERE visibilidade_compras = 1";

const QString kSemTabela = QString::fromUtf8("Não está configurado a tabela de frete para esta transportadora!");

}  // namespace

// Passing false means that the price is redone only if an input differs from the last pricing.
void TF_FechamentoFreteDetalheItem::DBEdit1Exit(QObject*) { PassoTransportadora(false); }

// Reads the carrier, copies its calculation into members and record, opens the controls for the
// mode and then prices. Precifica forces the pricing even when the snapshot matches, for callers
// that changed values outside it.
void TF_FechamentoFreteDetalheItem::PassoTransportadora(bool Precifica) {
    if (!Campo("sequencial_transportadora")->AsString().empty()) {
        {
            TQuery q("Data_Base");
            q.SQL().AddStrings(kSqlTransportadora);
            q.ParamByName("transportadora").SetAsFloat(Valor("sequencial_transportadora"));
            q.Open();
            if (q.IsEmpty()) {
                MessageDlg(QString::fromUtf8("Transportadora não cadastrada!"), mtError, mbOK);
                // The unknown code is removed before focus returns, so it does not stay in the
                // record.
                Edita();
                Campo("sequencial_transportadora")->Clear();
                DBEdit1->setFocus(Qt::OtherFocusReason);
                Abort();
            }
            Edita();
            Campo("razao_social_transportadora")->SetAsString(q.FieldByName("razao_social")->AsString());
            // Checked before the calculation is copied: for an inactive carrier the name is
            // already shown, but the step ends without taking its tables.
            if (EntidadeAtiva(q.FieldByName("id_entidade")->AsFloat()) == 0) {
                MessageDlg(QString::fromUtf8("Atenção! Essa Transportadora encontra-se inativada no Sistema. "
                                             "Verificar o Cadastro de Entidades! "),
                           mtError, mbOK);
                Abort();
            }
            // A series already in the record is kept; the carrier's is only a default.
            if (Campo("serie")->IsNull()) Campo("serie")->SetAsVariant(q.FieldByName("serie")->AsVariant());
            nTipo_Tabela_Preco_Gado = q.FieldByName("tipo_tabela_preco_gado")->AsInteger();
            nCombinado = q.FieldByName("combinado")->AsInteger();
            nId_Preco_Frete_Km = q.FieldByName("id_preco_frete_km")->AsFloat();
            nId_Preco_Frete_Coleta = q.FieldByName("id_preco_frete_coleta")->AsFloat();
            nGera_CTRC = q.FieldByName("gera_ctrc")->AsInteger();
            // From here on TemTabelas can be true, so the exits of the other fields start to
            // price.
            calculoLido_ = true;
            Escreve("id_preco_frete_km", nId_Preco_Frete_Km);
            Escreve("tipo_tabela_preco_gado", nTipo_Tabela_Preco_Gado);
            Escreve("id_preco_frete_coleta", nId_Preco_Frete_Coleta);
            Escreve("combinado", nCombinado);
            Escreve("gera_ctrc", nGera_CTRC);
        }

        Ctl::Open(DBEdit4);
        Ctl::Open(DBEdit8);
        for (QWidget* c : std::initializer_list<QWidget*>{AdrockDBDateTimeEdit1, cxDBDateEdit1}) {
            nGera_CTRC == 1 ? Ctl::Open(c) : Ctl::Close(c);
        }
        // as the opening does for a receipt that has a carrier
        Ctl::Open(AdrockDBDateTimeEdit2);

        // the mode and the tables as the pricing reads the carrier's calculation
        const Calculo calculo = Calcula();
        const preco_frete::Memoria& m = calculo.Memoria;
        if (m.ModoCalculo == preco_frete::Modo::Combinado) {
            MostraPainel(PnlKM);
            AbreCamposDoModo(m.ModoCalculo);
            KmCabecasDeVolta();
            // modo_ is still the mode of the last pricing, so this holds only on changing into the
            // combined mode. An agreed value typed while already combined is not replaced.
            if (modo_ != preco_frete::Modo::Combinado && acordado_) {
                Edita();
                Campo("Valor_Frete")->SetAsVariant(*acordado_);
            }
        } else if (m.ModoCalculo == preco_frete::Modo::Setor) {
            if (m.Entradas.TabelaColeta != 0) {
                {
                    TQuery q("Data_Base");
                    q.SQL().AddStrings(kSqlSetorColeta);
                    q.ParamByName("cidade").SetAsFloat(Valor("id_cidade"));
                    q.ParamByName("preco_frete_coleta").SetAsFloat(m.Entradas.TabelaColeta);
                    q.Open();
                    if (!q.IsEmpty()) Campo("setor_coleta")->SetAsString(q.FieldByName("setor_coleta")->AsString());
                }
                MostraPainel(PnlSetor);
                AbreCamposDoModo(m.ModoCalculo);
            } else {
                MessageDlg(kSemTabela, mtWarning, mbOK);
            }
        } else if (m.Entradas.TabelaKm != 0) {
            MostraPainel(PnlKM);
            AbreCamposDoModo(m.ModoCalculo);
            KmCabecasDeVolta();
        } else {
            MessageDlg(kSemTabela, mtWarning, mbOK);
        }
        AjustaTela();
        // from the same working, unless the mode gave back km
        if (Precifica || !(EntradasAtuais() == precificado_)) Reprecifica(true, calculo);
    } else {
        // Remembers the km and head before clearing them, so that choosing a per-km or combined
        // carrier later gives them back. It also enters edit state, which the Clear below needs.
        ZeraKmCabecas();
        Campo("razao_social_transportadora")->Clear();
        // without a carrier no table prices any part: the additional value less the discount
        Reprecifica();
        AjustaTela();
    }
}

// Sets both groups of controls on every call, so it is correct whatever mode was shown before.
void TF_FechamentoFreteDetalheItem::AbreCamposDoModo(preco_frete::Modo Modo) {
    const std::initializer_list<QWidget*> setor{edtValorPedagioSetor, DBEdit11, DBEdit12};
    if (Modo == preco_frete::Modo::Setor) {
        for (QWidget* c : std::initializer_list<QWidget*>{EdtKM_NEGOCIADO, DBEdit3, EdtKM_NEGOCIADO_TERRA, DBEdit7,
                                                          DBEdit9, DBEdit10, edtValorPedagioKM}) {
            Ctl::Disable(c);
        }
        for (QWidget* c : setor) Ctl::Open(c);
        return;
    }
    for (QWidget* c : setor) Ctl::Disable(c);
    Ctl::Open(EdtKM_NEGOCIADO);
    Ctl::Open(EdtKM_NEGOCIADO_TERRA);
    // a combined receipt types its agreed value; a per-km one its head, toll, additional value and discount
    const bool combinado = Modo == preco_frete::Modo::Combinado;
    combinado ? Ctl::Open(DBEdit3) : Ctl::Close(DBEdit3);
    for (QWidget* c : std::initializer_list<QWidget*>{DBEdit9, DBEdit7, DBEdit10, edtValorPedagioKM}) {
        combinado ? Ctl::Close(c) : Ctl::Open(c);
    }
}

void TF_FechamentoFreteDetalheItem::DBEdit1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_F3) b_transportadoraClick(b_transportadora);
}

void TF_FechamentoFreteDetalheItem::b_transportadoraClick(QObject*) {
    Pesquisa(DBEdit1, kPesquisaTransportadora, "Sequencial_Transportadora",
             &TF_FechamentoFreteDetalheItem::DBEdit1Exit);
}

// The chosen code replaces what was typed, as if typed.
void TF_FechamentoFreteDetalheItem::Pesquisa(TDBEdit* Codigo, const char* Sql, const char* Nome,
                                             void (TF_FechamentoFreteDetalheItem::*Passo)(QObject*)) {
    Codigo->setFocus(Qt::OtherFocusReason);
    const Variant codigo = F_PesquisaGlobal5->Open(Sql, 1, 2, 3, pgWordSearch, "");
    // A search closed without a choice leaves both the field and the typed text as they were.
    if (codigo.IsNull()) return;
    Codigo->Reset();
    // The field is written before the step runs, because the step validates what the record holds,
    // exactly as after typing.
    Escreve(Nome, codigo.AsFloat());
    (this->*Passo)(Codigo);
}

// Checks the fleet type and brings its description and capacity into the record. Without a type
// only the description is cleared, and the pricing at the end does nothing because TemTabelas is
// false.
void TF_FechamentoFreteDetalheItem::DBEdit6Exit(QObject*) {
    if (Campo("CODIGO_TIPO_FROTA")->IsNull()) {
        Edita();
        Campo("Descricao_Frota")->Clear();
    } else {
        TQuery q("Data_Base");
        q.SQL().AddStrings(kSqlTipoFrota);
        q.ParamByName("codigo_tipo").SetAsFloat(Valor("CODIGO_TIPO_FROTA"));
        q.Open();
        if (q.IsEmpty()) {
            MessageDlg(QString::fromUtf8("Tipo de Frota não cadastrado!"), mtWarning, mbOK);
            DBEdit6->setFocus(Qt::OtherFocusReason);
            Abort();
        }
        Edita();
        Campo("Descricao_Frota")->SetAsString(q.FieldByName("descricao")->AsString());
        // DBEdit9Exit measures the head count against this. A type registered without a capacity
        // comes back as 0, which refuses every head count above 0.
        Escreve("CAPACIDADE_FROTA", q.FieldByName("capacidade_un")->AsFloat());
    }

    PrecificaSeMudou();
}

void TF_FechamentoFreteDetalheItem::DBEdit6KeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_F3) b_frotaClick(b_frota);
}

void TF_FechamentoFreteDetalheItem::b_frotaClick(QObject*) {
    Pesquisa(DBEdit6, kPesquisaFrota, "codigo_tipo_frota", &TF_FechamentoFreteDetalheItem::DBEdit6Exit);
}

void TF_FechamentoFreteDetalheItem::DBEdit4Exit(QObject*) {
    // The document number is mandatory only for a carrier with gera_ctrc equal to 1.
    if (nGera_CTRC == 1 && Campo("CTRC")->AsString().empty()) {
        MessageDlg(QString::fromUtf8("Obrigatório informar o número do CTe."), mtInformation, mbOK);
        DBEdit4->setFocus(Qt::OtherFocusReason);
        Abort();
    }
}

// For a combined carrier, moves on to the agreed value, or to the km if that control is disabled.
void TF_FechamentoFreteDetalheItem::AdrockDBDateTimeEdit2Exit(QObject*) {
    if (nCombinado != 1) return;
    if (DBEdit3->isEnabled()) {
        DBEdit3->setFocus(Qt::OtherFocusReason);
    } else if (EdtKM_NEGOCIADO->isEnabled()) {
        EdtKM_NEGOCIADO->setFocus(Qt::OtherFocusReason);
    }
}

// ---- negotiated km, head count and totals ---------------------------------------------------

void TF_FechamentoFreteDetalheItem::EdtKM_NEGOCIADOEnter(QObject*) { VerificaKM_NEGOCIADO = Valor("KM_NEGOCIADO"); }

// The value on entry is what the exit checks compare with and restore when they refuse the new
// one.
void TF_FechamentoFreteDetalheItem::EdtKM_NEGOCIADO_TERRAEnter(QObject*) {
    VerificaKM_NEGOCIADO_TERRA = Valor("KM_NEGOCIADO_TERRA");
}

// Restoring the stored value needs no permission. Both numbers are rounded alike before the
// comparison, so a difference that rounding removes is not treated as a change.
void TF_FechamentoFreteDetalheItem::VerificaPermissaoKm(const char* Nome, double Anterior) {
    if (Inalterado(Nome)) return;
    const double a = ArredondaValor(-2, Valor(Nome));
    const double b = ArredondaValor(-2, Anterior);
    // any permission but 0 allows: the save asks the justification of every one of them
    if (a != b && PERMITE_ALTERAR_KM_NEGOCIADO == 0) {
        ShowMessage(
            QString::fromUtf8("Usuário sem permissão para alterar o KM Negociado! "
                              "Verifique as permissões no cadastro de Funcionário!"));
        Escreve(Nome, Anterior);
        Abort();
    }
}

// The parameter Campo is the control to focus and hides the method of the same name, so the field
// is reached through Valor and Escreve. Km equal to the limit is still accepted.
void TF_FechamentoFreteDetalheItem::VerificaKmViagem(const char* Nome, double Anterior, double Abertura,
                                                     QWidget* Campo) {
    // only km typed now: a value the field held on entering, or the opening's, was not typed here
    if (Valor(Nome) <= receipt_limits::kKmPorViagem || Valor(Nome) == Anterior || Valor(Nome) == Abertura) return;
    MessageDlg(QString::fromStdString(receipt_limits::MensagemKm(Nome)), mtWarning, mbOK);
    // With the entry value back in the field, the next exit passes this check instead of refusing
    // again.
    Escreve(Nome, Anterior);
    Campo->setFocus(Qt::OtherFocusReason);
    Abort();
}

void TF_FechamentoFreteDetalheItem::EdtKM_NEGOCIADOExit(QObject*) {
    // Permission is checked first, so a user who may not change the km gets that message and not
    // the one about the limit.
    VerificaPermissaoKm("km_negociado", VerificaKM_NEGOCIADO);
    VerificaKmViagem("KM_NEGOCIADO", VerificaKM_NEGOCIADO, kmNegociado, EdtKM_NEGOCIADO);
    // An untouched blank or negative value is left alone: no total is written and nothing is
    // priced.
    if (Inalterado("km_negociado") && (Campo("km_negociado")->IsNull() || Valor("km_negociado") < 0)) return;
    Escreve("Km_Negociado_Total", Valor("Km_Negociado") + Valor("Km_Negociado_Terra"));
    // the band of the total distance prices both parts and the exit value
    PrecificaSeMudou();
}

void TF_FechamentoFreteDetalheItem::EdtKM_NEGOCIADO_TERRAExit(QObject*) {
    VerificaPermissaoKm("km_negociado_terra", VerificaKM_NEGOCIADO_TERRA);
    VerificaKmViagem("KM_NEGOCIADO_TERRA", VerificaKM_NEGOCIADO_TERRA, KmNegociadoTerra, EdtKM_NEGOCIADO_TERRA);
    if (Inalterado("km_negociado_terra") &&
        (Campo("km_negociado_terra")->IsNull() || Valor("km_negociado_terra") < 0)) {
        return;
    }
    // The total is always rebuilt from both parts, whichever was edited: 120 asphalt and 30 earth
    // give 150.
    Escreve("Km_Negociado_Total", Valor("Km_Negociado") + Valor("Km_Negociado_Terra"));
    PrecificaSeMudou();
}

void TF_FechamentoFreteDetalheItem::DBEdit9Exit(QObject*) {
    // A full load is allowed: with capacity 18, 18 head pass and 19 are refused. The typed number
    // stays in the field for correction.
    if (Valor("CAPACIDADE_FROTA") < Valor("CABECAS_NEGOCIADA")) {
        MessageDlg(QString::fromUtf8("A quantidade de cabeças negociadas não pode ser maior que a capacidade da "
                                     "frota. Verifique!"),
                   mtWarning, mbOK);
        DBEdit9->setFocus(Qt::OtherFocusReason);
        Abort();
    }
    Escreve("Km_Negociado_Total", Valor("Km_Negociado") + Valor("Km_Negociado_Terra"));
    PrecificaSeMudou();
}

void TF_FechamentoFreteDetalheItem::DBEdit7Exit(QObject*) {
    // A combined receipt's freight is its agreed value, so these amounts do not change it.
    // Otherwise Reprecifica is called directly, as the snapshot does not hold them.
    if (nCombinado != 0) return;
    // the total only: a missing price was told when the parts were priced
    Reprecifica(false);
}

void TF_FechamentoFreteDetalheItem::DBEdit10Exit(QObject* Sender) { DBEdit7Exit(Sender); }

void TF_FechamentoFreteDetalheItem::edtValorPedagioKMExit(QObject* Sender) { DBEdit7Exit(Sender); }

// The sector controls' counterpart of DBEdit7Exit, with no test of nCombinado.
void TF_FechamentoFreteDetalheItem::DBEdit11Exit(QObject*) { Reprecifica(false); }

void TF_FechamentoFreteDetalheItem::DBEdit12Exit(QObject* Sender) { DBEdit11Exit(Sender); }

void TF_FechamentoFreteDetalheItem::edtValorPedagioSetorExit(QObject* Sender) { DBEdit11Exit(Sender); }

// The breakdown of the receipt as the editor holds it now, saved or not.
void TF_FechamentoFreteDetalheItem::b_memoriaClick(QObject*) { MostraMemoriaCalculo(this, *MainTable, OrdemCompra()); }

// ---- principal receipt ----------------------------------------------------------------------

void TF_FechamentoFreteDetalheItem::MarcaVinculo(bool Marcado) {
    if (check_recebimento->isChecked() == Marcado) return;
    {
        // The blocker keeps setChecked from starting connected slots, so the click step runs once,
        // by the call below. Its scope ends first, so the box signals normally during that step.
        const QSignalBlocker bloqueio(check_recebimento);
        check_recebimento->setChecked(Marcado);
    }
    check_recebimentoClick(check_recebimento);
}

void TF_FechamentoFreteDetalheItem::FechaValoresDoVinculado() {
    for (QWidget* c :
         std::initializer_list<QWidget*>{AdrockDBDateTimeEdit1, cxDBDateEdit1, AdrockDBDateTimeEdit2, EdtKM_NEGOCIADO,
                                         DBEdit3, EdtKM_NEGOCIADO_TERRA, DBEdit7, DBEdit9, DBEdit10, edtValorPedagioKM,
                                         DBEdit11, DBEdit12, edtValorPedagioSetor}) {
        Ctl::Close(c);
    }
}

void TF_FechamentoFreteDetalheItem::check_recebimentoClick(QObject*) {
    if (check_recebimento->isChecked()) {
        Ctl::Enable(DBLookupComboBox1);
        Ctl::Disable(b_transportadora);
        Ctl::Disable(b_frota);
        Ctl::Close(DBEdit1);
        Ctl::Close(DBEdit6);
        Ctl::Open(DBEdit4);
        Ctl::Open(DBEdit8);
        FechaValoresDoVinculado();
        // Saved only once per link, before the zeros are written. Running this branch again would
        // otherwise save the zeros and lose the real values. Nulls are saved as nulls.
        if (!antesDoVinculo_) {
            antesDoVinculo_.emplace(Campo("VALOR_ADICIONAL_FRETE")->AsVariant(),
                                    Campo("VALOR_DESCONTO_FRETE")->AsVariant());
        }
        EscreveValor("VALOR_ADICIONAL_FRETE", 0);
        EscreveValor("VALOR_DESCONTO_FRETE", 0);
        EscreveValor("VALOR_FRETE_SETOR", 0);
        // a combined receipt keeps its agreed value until it is saved linked (the save rules store 0)
        if (modo_ != preco_frete::Modo::Combinado) EscreveValor("VALOR_FRETE", 0);
        // priced again without the cleared values (before the opening's carrier step there are no
        // tables yet; the opening prices after it); a per-km receipt's missing price was told already
        if (TemTabelas()) Reprecifica(modo_ == preco_frete::Modo::Setor);
    } else {
        Ctl::Disable(DBLookupComboBox1);
        Edita();
        Campo("id_recebimento_gado_principal")->Clear();
        // undoing the link gives back what linking cleared
        if (antesDoVinculo_) {
            Campo("VALOR_ADICIONAL_FRETE")->SetAsVariant(antesDoVinculo_->first);
            Campo("VALOR_DESCONTO_FRETE")->SetAsVariant(antesDoVinculo_->second);
            antesDoVinculo_.reset();
        }
        // A new parameter value takes effect only when the query is opened again, hence the close,
        // set, open order.
        Q_DescRecebimento->Close();
        Q_DescRecebimento->ParamByName("id_recebimento_gado").SetAsFloat(0);
        Q_DescRecebimento->Open();
        Ctl::Enable(b_transportadora);
        Ctl::Enable(b_frota);
        // Opens the controls of both modes; the carrier step that follows narrows them to the
        // current mode through AbreCamposDoModo. In the opposite order, controls closed for the
        // mode would be open again.
        for (QWidget* c : std::initializer_list<QWidget*>{
                 DBEdit1, DBEdit4, DBEdit6, DBEdit8, AdrockDBDateTimeEdit1, cxDBDateEdit1, AdrockDBDateTimeEdit2,
                 EdtKM_NEGOCIADO, DBEdit3, EdtKM_NEGOCIADO_TERRA, DBEdit7, DBEdit9, DBEdit10, edtValorPedagioKM,
                 DBEdit11, DBEdit12, edtValorPedagioSetor}) {
            Ctl::Open(c);
        }
        // the carrier step, which prices again with what the link had cleared
        PassoTransportadora(true);
    }
}

// Choosing the first principal turns vinculado from false to true, so the record is priced again,
// now as linked. Exchanging one principal for another refreshes the description but leaves the
// snapshot equal.
void TF_FechamentoFreteDetalheItem::DBLookupComboBox1CloseUp(QObject*) {
    Q_DescRecebimento->Close();
    Q_DescRecebimento->ParamByName("id_recebimento_gado").SetAsFloat(Valor("id_recebimento_gado_principal"));
    Q_DescRecebimento->Open();
    PrecificaSeMudou();
}

// The rules a receipt's save keeps, without windows: given the record's values, the item editor's
// state and the answers the clerk gave so far, they say go on, ask (a confirmation, or the
// justification of a km change), or refuse with the message and the fields to focus. What the
// server knows of the carrier is asked through callbacks, only when a rule reaches it.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace save_rules {

// A number of the record as it is now and as it was read; empty for null.
struct Numero {
    std::optional<double> Agora, Lido;
    double Valor() const { return Agora.value_or(0); }  // null reads as 0
    bool Alterado() const { return Agora != Lido; }
};

// The record's values the rules read.
struct Recebimento {
    std::optional<double> Principal, TipoFrota, Transportadora;
    double Empresa = 0;
    Numero KmAsfalto, KmTerra, Cabecas, Pedagio, Adicional, Desconto, Frete;
    std::string Placa, Ctrc, Serie;
};

// The item editor's state, when the save comes from it.
struct Editor {
    double PermiteAlterarKm = 0;                   // the employee's km permission; 0: none
    bool Inserindo = false;                        // the receipt had no carrier when the editor opened
    double KmNegociado = 0, KmNegociadoTerra = 0;  // the km after the opening's defaults
};

// What the server says of a carrier.
struct Consultas {
    std::function<bool(double Transportadora)> Cadastrada;
    std::function<bool(double Transportadora)> Ativa;  // its entity is active; none counts as inactive
    std::function<bool(double Transportadora, double Empresa)> Terceiro;  // neither the company nor a branch
};

// What the clerk answered in this save.
struct Respostas {
    std::set<std::string> Confirmados;         // the adjustments confirmed beyond the limit, by column
    std::optional<std::string> Justificativa;  // the justification typed, once asked
};

// The editor's fields a refusal gives the focus to (the first that can take it).
enum class Campo {
    TipoFrota,
    Transportadora,
    Cte,
    Serie,
    KmAsfalto,
    KmTerra,
    Cabecas,
    PedagioKm,
    PedagioSetor,
    AdicionalKm,
    AdicionalSetor,
    DescontoKm,
    DescontoSetor,
    Frete,
};

struct Decisao {
    enum class Tipo { Segue, Confirma, Justifica, Recusa };
    Tipo Acao = Tipo::Segue;
    std::string Mensagem;     // the question or the refusal
    std::string Coluna;       // a confirmation: the column it is for
    std::vector<Campo> Foco;  // a refusal, or a confirmation answered no
    bool Erro = false;        // a refusal shown as an error, not a warning
    bool RestauraKm = false;  // both km go back to their values as read
};

// The principal receipt carries a linked receipt's freight: it is saved as 0.
bool FreteDoPrincipal(const Recebimento& R);

// The next step of the save of R. Limite: the additional value or discount beyond which the clerk
// confirms it.
Decisao Avalia(const Recebimento& R, const std::optional<Editor>& E, const Consultas& C, const Respostas& Ditas,
               double Limite);

}  // namespace save_rules

// The carrier's electronic freight document (CT-e, model 57) read from its XML: the authorised
// document (cteProc with protCTe), the bare CTe, layouts 3.00 and 4.00, and a cancellation event
// (procEventoCTe). Qt's stream reader only: no DTD, no entity is ever expanded, no file beyond
// kTamanhoMaximo is read, and a file that is no CT-e is a result with its reason, never an exception.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QByteArray;
class QString;

namespace cte {

// A CT-e is a few kilobytes; the limit keeps a stray file from filling the desk's memory.
inline constexpr int64_t kTamanhoMaximo = 2 * 1024 * 1024;

// What a file held.
enum class Conteudo {
    Cte,       // a CT-e, authorised or bare
    Evento,    // an event on a CT-e (its key and type)
    Invalido,  // none of those: Falha says why
};

struct ComponenteCte {
    std::string Nome;  // xNome
    double Valor = 0;  // vComp
};

struct DocumentoCte {
    std::string Versao;        // layout: "3.00" or "4.00"
    std::string Chave;         // 44 digits, infCte/@Id without "CTe"
    bool ChaveValida = false;  // 44 digits whose check digit is right
    std::string Modelo, Serie, Numero;
    std::string Emissao;                     // dhEmi as written, with its offset (ISO 8601)
    int64_t EmissaoUtcMs = 0;                // the same instant
    std::string CnpjEmitente, NomeEmitente;  // the carrier
    std::string CnpjTomador, NomeTomador;    // the payer, by toma3 or toma4 (a CPF when a person)
    std::string Placa;                       // road modal's vehicle where the layout has it
    double ValorPrestacao = 0;               // vPrest/vTPrest
    std::vector<ComponenteCte> Componentes;
    std::vector<std::string> ChavesNFe;         // infDoc/infNFe/chave
    std::vector<std::string> OutrosDocumentos;  // infDoc/infNF and infOutros numbers, "NF 123"
    std::string Status, Motivo;                 // protCTe/infProt cStat and xMotivo; empty for a bare CTe
    bool Cancelado = false;                     // a cancellation event came with it
};

struct EventoCte {
    std::string Chave;   // chCTe
    std::string Tipo;    // tpEvento: 110111 is the cancellation
    std::string Status;  // retEventoCTe's cStat: 135 and 136 are registered events
};

struct LeituraCte {
    Conteudo Tipo = Conteudo::Invalido;
    DocumentoCte Documento;
    EventoCte Evento;
    std::string Falha;  // why the file is no CT-e, in the clerk's words
};

// The check digit of a 44-digit key from its first 43: modulus 11, weights 2 to 9 from the right,
// a remainder of 0 or 1 gives 0. An argument that is not 43 digits gives -1.
int DigitoVerificador(std::string_view Primeiros43);
bool ChaveValida(std::string_view Chave);
// The invoice number a 44-digit NF-e key carries (positions 26 to 34), or -1.
int64_t NumeroDaChave(std::string_view Chave);

LeituraCte LeCte(const QByteArray& Xml);
// Reads at most kTamanhoMaximo bytes of the file; a larger file is refused before it is read.
LeituraCte LeArquivoCte(const QString& Caminho);

// A cancellation event registered for the key.
inline bool Cancela(const EventoCte& e) { return e.Tipo == "110111" && (e.Status == "135" || e.Status == "136"); }
// An authorised CT-e (cStat 100); a bare CTe carries no authorisation.
inline bool Autorizado(const DocumentoCte& d) { return d.Status == "100"; }

}  // namespace cte

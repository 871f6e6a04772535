/*
 * Matches CT-e files against the company's cattle receipts and gives each CT-e a row with one
 * state, the receipts it pays for and the difference in value. Paths are read first, then
 * cancellation events are gathered, then each row gets the state its file alone decides. Rows
 * still marked SemRecebimento go on to two database queries, one for keys already stored and one
 * for candidate receipts. A row's position in the result list ties the query's answers back to it,
 * so the list must not be reordered between the two passes.
 */
#include "cte/ConferenciaCte.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "platform/db/TQuery.h"

namespace cte {

namespace {

// The company's registry number and its tolerance for a CT-e's value.
const char* const kSqlEmpresa[] = {
    "select talix.so_alfanumerico(e.cgc) cnpj, coalesce(p.tolerancia_cte, 0.01) tolerancia",
    "  from talix_fis.empresa e",
    "  left join talix_pec.parametro_ordem_compra_gado p on p.codigo_empresa = e.codigo_empresa",
    " where e.codigo_empresa = :empresa",
};

// The keys of the selection already stored in the company.
const char* const kSqlLancados[] = {
    "select c.chave from talix_pec.cte_frete c",
    " where c.codigo_empresa = :empresa and c.chave = any (:chaves::text[])",
};

// Every receipt of the company's issuing carrier that an invoice number (the digits of the
// farmer's invoice, without leading zeros) or, without invoices, the truck's plate names; with
// what tells candidates apart: the same plate, an arrival from the day before the issue to three
// days after it.
const char* const kSqlCandidatos[] = {
    "with x as (select d.i, d.cnpj, d.numero, d.placa, d.emissao",
    "             from unnest(:indices::integer[], :cnpjs::text[], :numeros::text[], :placas::text[],",
    "                         :emissoes::timestamp[]) d(i, cnpj, numero, placa, emissao)),",
    "     achado as (select x.*, g.id_recebimento_gado",
    "                  from x",
    "                  join talix_pec.nota_fiscal_produtor n",
    "                    on ltrim(regexp_replace(n.numero_nota_fiscal_produtor, '[^0-9]', '', 'g'), '0') =",
    "                       ltrim(x.numero, '0')",
    "                  join talix_pec.gta g on g.id_nota_fiscal_produtor = n.id_nota_fiscal_produtor",
    "                 where x.numero <> ''",
    "                union",
    "                select x.*, r.id_recebimento_gado",
    "                  from x",
    "                  join talix_pec.pesagem_gado p on upper(talix.so_alfanumerico(p.placa_caminhao)) = x.placa",
    "                  join talix_pec.recebimento_gado r on r.id_pesagem_gado = p.id_pesagem_gado",
    "                 where x.numero = '' and x.placa <> '')",
    "select a.i, a.numero, r.id_recebimento_gado, r.id_ordem_compra_gado,",
    "       round(coalesce(r.valor_frete, 0), 2) valor_frete, t.razao_social,",
    "       (oc.data_fechamento_frete is not null)::integer fechado, c.chave chave_lancada,",
    "       (a.placa <> '' and upper(talix.so_alfanumerico(coalesce(p.placa_caminhao, ''))) = a.placa)::integer",
    "           placa_confere,",
    "       (coalesce(p.data_chegada, r.data_chegada, oc.data_abate)",
    "            between a.emissao - interval '1 day' and a.emissao + interval '3 days')::integer data_confere",
    "  from achado a",
    "  join talix_pec.recebimento_gado r on r.id_recebimento_gado = a.id_recebimento_gado",
    "  join talix_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = r.id_ordem_compra_gado",
    "  join talix_ven.transportadora t on t.sequencial_transportadora = r.sequencial_transportadora",
    "  left join talix_pec.pesagem_gado p on p.id_pesagem_gado = r.id_pesagem_gado",
    "  left join talix_pec.recebimento_cte rc on rc.id_recebimento_gado = r.id_recebimento_gado",
    "  left join talix_pec.cte_frete c on c.id_cte_frete = rc.id_cte_frete",
    " where oc.codigo_empresa = :empresa",
    "   and talix.so_alfanumerico(t.cgc) = a.cnpj",
    " order by a.i, a.numero, r.id_recebimento_gado",
};

// Taking the array by reference lets N be deduced, so a statement can gain or lose lines without a
// count to maintain.
template <size_t N>
void Statement(TQuery& q, const char* const (&linhas)[N]) {
    for (const char* linha : linhas) q.SQL().Add(linha);
}

// Registry numbers come with or without punctuation; "12.345/0001-95" becomes "12345000195", so
// both spellings compare equal.
std::string SoDigitos(const std::string& s) {
    std::string d;
    for (char c : s)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

// Gives the form the candidate query compares with, upper case letters and digits only: "abc-1d23"
// becomes "ABC1D23". The casts are needed because the character functions are undefined for
// negative values.
std::string PlacaNormal(const std::string& s) {
    std::string d;
    for (char c : s)
        if (std::isalnum(static_cast<unsigned char>(c)))
            d += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return d;
}

// One row of the candidate query: a receipt that may belong to the CT-e, with the facts used to
// choose it or to refuse it afterwards.
struct Candidato {
    // The invoice number as it was sent to the query, leading zeros included; empty when the
    // search went by plate.
    std::string Numero;
    RecebimentoCte Recebimento;
    bool Fechado = false, PlacaConfere = false, DataConfere = false;
    // Key of the CT-e the receipt is already tied to.
    std::string ChaveLancada;
};

// Candidates of one invoice told apart by plate, then by date, while more than one is left.
std::vector<Candidato> Separa(std::vector<Candidato> c) {
    // With three candidates, two of the right plate and one of those in the date range, the plate
    // leaves two and the date leaves one.
    for (bool Candidato::*criterio : {&Candidato::PlacaConfere, &Candidato::DataConfere}) {
        if (c.size() < 2) break;
        std::vector<Candidato> ficam;
        for (const auto& x : c)
            if (x.*criterio) ficam.push_back(x);
        // A criterion that no candidate meets is ignored instead of emptying the list, so a
        // wrongly typed plate still lets the date decide.
        if (!ficam.empty()) c = ficam;
    }
    return c;
}

// The states the files give alone, before any receipt is looked at.
void SituacaoDoArquivo(LinhaConferencia& l, const std::string& cnpjEmpresa, std::set<std::string>& chaves) {
    // The order of the tests decides which state wins when several apply. The key is checked
    // before it enters the set, so an invalid one is not also reported as a duplicate.
    const DocumentoCte& d = l.Leitura.Documento;
    if (l.Leitura.Tipo != Conteudo::Cte) {
        l.Situacao = SituacaoCte::ArquivoInvalido;
        l.Detalhe = l.Leitura.Falha;
    } else if (!d.ChaveValida) {
        l.Situacao = SituacaoCte::ChaveInvalida;
        l.Detalhe = "O dígito verificador da chave não confere.";
    } else if (!chaves.insert(d.Chave).second) {
        // The first file with a key keeps its place and goes on through the tests below; later
        // copies stop here, even if the first turns out cancelled or not authorized.
        l.Situacao = SituacaoCte::Duplicado;
        l.Detalhe = "A mesma chave está em outro arquivo da seleção.";
    } else if (d.Cancelado) {
        l.Situacao = SituacaoCte::Cancelado;
    } else if (!Autorizado(d)) {
        // An empty status means the file carries no authorization at all; otherwise the status and
        // its reason are shown.
        l.Situacao = SituacaoCte::NaoAutorizado;
        l.Detalhe = d.Status.empty() ? "O arquivo não traz a autorização do CT-e."
                                     : "Situação " + d.Status + ": " + d.Motivo;
    } else if (SoDigitos(d.CnpjTomador) != cnpjEmpresa) {
        // Only the document's number is reduced to digits here; cnpjEmpresa arrives already
        // stripped of punctuation by the query.
        l.Situacao = SituacaoCte::TomadorDiferente;
        l.Detalhe = "Tomador " + d.CnpjTomador + (d.NomeTomador.empty() ? "" : " " + d.NomeTomador);
    } else {
        // Also serves as the mark of a row still to be checked: both later passes in
        // ConfereLeituras select rows by it.
        l.Situacao = SituacaoCte::SemRecebimento;  // until the receipts say otherwise
    }
}

}  // namespace

// Writes a PostgreSQL array literal to be bound as a single text parameter and cast in the
// statement. The items a and b"c give {"a","b\"c"}, and an empty list gives {}.
std::string ArrayTexto(const std::vector<std::string>& itens) {
    std::string s = "{";
    for (size_t k = 0; k < itens.size(); ++k) {
        if (k) s += ',';
        // Every item is quoted, so an empty string, a comma or the word NULL stays plain text to
        // the server. Empty items do occur: a CT-e without invoices sends an empty number.
        s += '"';
        for (char c : itens[k]) {
            // Inside the quotes only these two characters are special in an array literal.
            if (c == '"' || c == '\\') s += '\\';
            s += c;
        }
        s += '"';
    }
    return s + "}";
}

const char* TextoSituacao(SituacaoCte s) {
    // There is no default branch, so a compiler can warn when a new state has no text here.
    switch (s) {
        case SituacaoCte::Confere: return "confere";
        case SituacaoCte::Diverge: return "diverge";
        case SituacaoCte::SemRecebimento: return "sem recebimento";
        case SituacaoCte::Ambiguo: return "ambíguo";
        case SituacaoCte::OutroCte: return "recebimento com outro CT-e";
        case SituacaoCte::FreteFechado: return "frete fechado";
        case SituacaoCte::JaLancado: return "já lançado";
        case SituacaoCte::Cancelado: return "cancelado";
        case SituacaoCte::NaoAutorizado: return "não autorizado";
        case SituacaoCte::TomadorDiferente: return "tomador diferente";
        case SituacaoCte::ChaveInvalida: return "chave inválida";
        case SituacaoCte::Duplicado: return "arquivo duplicado";
        case SituacaoCte::ArquivoInvalido: return "arquivo inválido";
    }
    return "";
}

// Accepts files and folders mixed. A folder contributes the XML files directly inside it, not
// those of its subfolders.
std::vector<LinhaConferencia> ConfereArquivos(const std::vector<QString>& caminhos, double codigoEmpresa) {
    std::vector<std::pair<QString, LeituraCte>> lidos;
    for (const QString& caminho : caminhos) {
        if (QFileInfo(caminho).isDir()) {
            const QDir pasta(caminho);
            // Sorting by name makes the result repeatable: among files with the same key, the
            // first one read is the one that is kept.
            for (const QString& nome : pasta.entryList({"*.xml", "*.XML"}, QDir::Files, QDir::Name))
                lidos.emplace_back(pasta.filePath(nome), LeArquivoCte(pasta.filePath(nome)));
        } else {
            lidos.emplace_back(caminho, LeArquivoCte(caminho));
        }
    }
    return ConfereLeituras(lidos, codigoEmpresa);
}

// Works on documents already read, so it can be called without files. It needs the Data_Base
// connection even for an empty list, because the company is looked up first.
std::vector<LinhaConferencia> ConfereLeituras(const std::vector<std::pair<QString, LeituraCte>>& lidos,
                                              double codigoEmpresa) {
    TQuery empresa("Data_Base");
    Statement(empresa, kSqlEmpresa);
    empresa.ParamByName("empresa").SetAsFloat(codigoEmpresa);
    empresa.Open();
    const std::string cnpjEmpresa = empresa.FieldByName("cnpj")->AsString();
    // The query supplies 0.01 when the company has no parameter row or no tolerance in it.
    const double tolerancia = empresa.FieldByName("tolerancia")->AsFloat();

    // Cancellation events apply to their CT-e wherever it stands in the selection.
    std::set<std::string> cancelados;
    // A pass of its own, because an event may come after its CT-e in the selection. An event whose
    // CT-e is not selected has no effect and gives no row.
    for (const auto& [arquivo, leitura] : lidos)
        if (leitura.Tipo == Conteudo::Evento && Cancela(leitura.Evento)) cancelados.insert(leitura.Evento.Chave);

    std::vector<LinhaConferencia> linhas;
    // Shared by all the calls below, which is how a repeated key is noticed.
    std::set<std::string> chaves;
    for (const auto& [arquivo, leitura] : lidos) {
        if (leitura.Tipo == Conteudo::Evento) continue;  // told on its CT-e's row
        LinhaConferencia l;
        l.Arquivo = arquivo;
        l.Leitura = leitura;
        // The row holds its own copy of the reading, so the caller's list is left unchanged. The
        // mark must be set before the state is worked out.
        if (cancelados.count(l.Leitura.Documento.Chave)) l.Leitura.Documento.Cancelado = true;
        SituacaoDoArquivo(l, cnpjEmpresa, chaves);
        linhas.push_back(std::move(l));
    }

    // One statement for the stored keys, one for every candidate receipt of the selection.
    std::vector<std::string> aConferir;
    // Five parallel arrays with one entry for each pair of CT-e and invoice. The query's unnest
    // joins them by position, so they must grow together. A CT-e in row 3 with two invoices adds
    // index 3 twice.
    std::vector<std::string> indices, cnpjs, numeros, placas, emissoes;
    for (size_t k = 0; k < linhas.size(); ++k) {
        if (linhas[k].Situacao != SituacaoCte::SemRecebimento) continue;
        const DocumentoCte& d = linhas[k].Leitura.Documento;
        aConferir.push_back(d.Chave);
        std::vector<std::string> notas;
        // The invoice number is the nine digits from offset 25 of a 44-digit NF-e key, such as
        // "000001234". Keys of another length are left out.
        for (const std::string& chave : d.ChavesNFe)
            if (chave.size() == 44) notas.push_back(chave.substr(25, 9));
        // The empty entry keeps the CT-e in the arrays; an empty number is what makes the query
        // search by plate.
        if (notas.empty()) notas.emplace_back();  // by the truck's plate alone
        // The query casts this to a timestamp without time zone, so the UTC instant is first
        // turned into local clock time to be comparable with the arrival dates.
        const std::string emissao =
            QDateTime::fromMSecsSinceEpoch(d.EmissaoUtcMs).toLocalTime().toString("yyyy-MM-ddTHH:mm:ss").toStdString();
        for (const std::string& nota : notas) {
            indices.push_back(std::to_string(k));
            cnpjs.push_back(SoDigitos(d.CnpjEmitente));
            numeros.push_back(nota);
            placas.push_back(PlacaNormal(d.Placa));
            emissoes.push_back(emissao);
        }
    }
    // With nothing left to match, both queries are spared and the states decided by the files
    // stand.
    if (aConferir.empty()) return linhas;

    TQuery lancados("Data_Base");
    Statement(lancados, kSqlLancados);
    lancados.ParamByName("empresa").SetAsFloat(codigoEmpresa);
    lancados.ParamByName("chaves").SetAsString(ArrayTexto(aConferir));
    lancados.Open();
    // Keys stored for this company only; the same key under another company does not count here.
    std::set<std::string> jaLancados;
    for (; !lancados.Eof(); lancados.Next()) jaLancados.insert(lancados.FieldByName("chave")->AsString());

    TQuery q("Data_Base");
    Statement(q, kSqlCandidatos);
    q.ParamByName("empresa").SetAsFloat(codigoEmpresa);
    q.ParamByName("indices").SetAsString(ArrayTexto(indices));
    q.ParamByName("cnpjs").SetAsString(ArrayTexto(cnpjs));
    q.ParamByName("numeros").SetAsString(ArrayTexto(numeros));
    q.ParamByName("placas").SetAsString(ArrayTexto(placas));
    q.ParamByName("emissoes").SetAsString(ArrayTexto(emissoes));
    q.SetPlanEachRun(true);
    q.Open();
    // The outer key is the row index that travelled through the query as column i. The inner key
    // is the invoice number as sent, so "000001234" is found again only with its zeros.
    std::map<size_t, std::map<std::string, std::vector<Candidato>>> porCte;  // CT-e, invoice: candidates
    for (; !q.Eof(); q.Next()) {
        Candidato c;
        c.Numero = q.FieldByName("numero")->AsString();
        c.Recebimento.Recebimento = static_cast<int>(q.FieldByName("id_recebimento_gado")->AsFloat());
        c.Recebimento.Ordem = static_cast<int>(q.FieldByName("id_ordem_compra_gado")->AsFloat());
        c.Recebimento.Frete = q.FieldByName("valor_frete")->AsFloat();
        c.Recebimento.Transportadora = q.FieldByName("razao_social")->AsString();
        c.Fechado = q.FieldByName("fechado")->AsFloat() != 0;
        c.PlacaConfere = q.FieldByName("placa_confere")->AsFloat() != 0;
        c.DataConfere = q.FieldByName("data_confere")->AsFloat() != 0;
        c.ChaveLancada = q.FieldByName("chave_lancada")->AsString();
        // A receipt found under two invoices of one CT-e is listed under both; the repetition is
        // removed after the choice is made.
        porCte[static_cast<size_t>(q.FieldByName("i")->AsFloat())][c.Numero].push_back(c);
    }

    for (size_t k = 0; k < linhas.size(); ++k) {
        LinhaConferencia& l = linhas[k];
        if (l.Situacao != SituacaoCte::SemRecebimento) continue;
        const DocumentoCte& d = l.Leitura.Documento;
        // Settled before any candidate is looked at, so such a row keeps no receipts and no
        // difference.
        if (jaLancados.count(d.Chave)) {
            l.Situacao = SituacaoCte::JaLancado;
            continue;
        }
        std::vector<Candidato> escolhidos;
        std::string faltam, ambiguos;
        // Must pick the numbers by the same rule as the loop that filled the query's arrays;
        // otherwise the lookups in porCte would find nothing.
        std::vector<std::string> notas;
        for (const std::string& chave : d.ChavesNFe)
            if (chave.size() == 44) notas.push_back(chave.substr(25, 9));
        if (notas.empty()) {  // the truck alone: every receipt it brought about the issue date
            // The query has already matched the plate, so only the date is left to test. Several
            // receipts are welcome here, unlike with an invoice, because one trip may serve more
            // than one. A missing entry in the map reads as an empty list.
            for (const auto& c : porCte[k][""])
                if (c.DataConfere) escolhidos.push_back(c);
            if (escolhidos.empty()) faltam = "placa " + (d.Placa.empty() ? std::string("não informada") : d.Placa);
        } else {
            for (const std::string& nota : notas) {
                const std::vector<Candidato> c = Separa(porCte[k][nota]);
                // Only for the message: "000001234" is shown as 1234.
                const std::string numero = std::to_string(std::stoll(nota));
                // An invoice needs exactly one receipt. None puts its number in faltam and more
                // than one in ambiguos, as in "NF 12, 15"; the loop goes on so that the message
                // names each of them.
                if (c.empty())
                    faltam += (faltam.empty() ? "NF " : ", ") + numero;
                else if (c.size() > 1)
                    ambiguos += (ambiguos.empty() ? "NF " : ", ") + numero;
                else
                    escolhidos.push_back(c.front());
            }
        }
        // Sorting brings equal receipts side by side, which std::unique needs because it drops
        // only neighbours.
        std::sort(escolhidos.begin(), escolhidos.end(), [](const Candidato& a, const Candidato& b) {
            return a.Recebimento.Recebimento < b.Recebimento.Recebimento;
        });
        // Two invoices may lead to the same receipt, whose freight must count once: receipt 7 at
        // 500.00 adds 500.00, not 1000.00.
        escolhidos.erase(std::unique(escolhidos.begin(), escolhidos.end(),
                                     [](const Candidato& a, const Candidato& b) {
                                         return a.Recebimento.Recebimento == b.Recebimento.Recebimento;
                                     }),
                         escolhidos.end());
        for (const auto& c : escolhidos) {
            l.Recebimentos.push_back(c.Recebimento);
            l.FreteRecebimentos += c.Recebimento.Frete;
        }
        // Positive when the CT-e charges more than the receipts. Rounding to cents removes the
        // binary residue of the sum. When invoices are missing or ambiguous, only the receipts
        // found so far are in it.
        l.Diferenca = std::round((d.ValorPrestacao - l.FreteRecebimentos) * 100) / 100;
        // Doubts about which receipts belong to the CT-e come first, since the later tests and the
        // comparison of values mean little on an incomplete list.
        if (!ambiguos.empty()) {
            l.Situacao = SituacaoCte::Ambiguo;
            l.Detalhe = ambiguos + ": mais de um recebimento";
        } else if (!faltam.empty()) {
            l.Situacao = SituacaoCte::SemRecebimento;
            l.Detalhe = faltam + ": nenhum recebimento da transportadora";
        } else if (auto c = std::find_if(escolhidos.begin(), escolhidos.end(),
                                         [](const Candidato& x) { return !x.ChaveLancada.empty(); });
                   c != escolhidos.end()) {
            // One receipt already tied to a CT-e is enough to stop the row; the first in receipt
            // order is named, with the key it has.
            l.Situacao = SituacaoCte::OutroCte;
            l.Detalhe = "Recebimento " + std::to_string(c->Recebimento.Recebimento) + ": CT-e " + c->ChaveLancada;
        } else if (auto f = std::find_if(escolhidos.begin(), escolhidos.end(),
                                         [](const Candidato& x) { return x.Fechado; });
                   f != escolhidos.end()) {
            // A purchase order whose freight is closed takes precedence over the value, so such a
            // row is not reported as matching even when the amounts agree.
            l.Situacao = SituacaoCte::FreteFechado;
            l.Detalhe = "Ordem de compra " + std::to_string(f->Recebimento.Ordem);
        } else {
            // The tiny margin lets a difference equal to the tolerance pass despite binary
            // fractions. With 0.01 allowed and 1500.00 of freight, a CT-e of 1500.01 matches and
            // one of 1500.02 diverges.
            l.Situacao = std::fabs(l.Diferenca) <= tolerancia + 1e-9 ? SituacaoCte::Confere : SituacaoCte::Diverge;
        }
    }
    return linhas;
}

}  // namespace cte

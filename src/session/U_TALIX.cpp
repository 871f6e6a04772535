#include "session/U_TALIX.h"

#include <cmath>
#include <cstdlib>

#include "platform/db/EDatabaseError.h"
#include "platform/db/TQuery.h"

namespace {

bool IsPlainIdentifier(const std::string& name) {
    if (name.empty()) return false;
    bool start = true;
    int dots = 0;
    for (char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = (c >= '0' && c <= '9') || c == '$';
        if (c == '.') {
            if (start || ++dots > 1) return false;
            start = true;
        } else if (letter || (digit && !start)) {
            start = false;
        } else {
            return false;
        }
    }
    return !start;
}

}  // namespace

std::string NomeEmpresa(double codigo_empresa) {
    if (codigo_empresa <= 0) return "<Todas>";
    TQuery q("Data_Base");
    // The server's upper knows every letter, accented ones included.
    q.SQL().Add("select upper(RAZAO_SOCIAL) NOME from TALIX_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    q.ParamByName("empresa").SetAsFloat(codigo_empresa);
    q.Open();
    return q.FieldByName("NOME")->AsString();
}

std::string UsuarioBanco() {
    TQuery q("Data_Base");
    // The login role, as the original's user: a SET ROLE to the application role leaves it.
    q.SQL().Add("select session_user as \"USER\"");
    q.Open();
    return q.FieldByName("USER")->AsString();
}

Variant BuscaValor(const std::string& tabela, const std::string& coluna, const std::string& coluna_chave,
                   const std::string& condicao, const Variant& valor_chave) {
    // The names are pasted into the statement: only plain identifiers may get there.
    for (const std::string* name : {&tabela, &coluna, &coluna_chave})
        if (!IsPlainIdentifier(*name)) throw EDatabaseError("Invalid name in a value lookup: '" + *name + "'");
    if (condicao.find(';') != std::string::npos || condicao.find("--") != std::string::npos ||
        condicao.find("/*") != std::string::npos)
        throw EDatabaseError("Invalid condition in a value lookup: '" + condicao + "'");
    TQuery q("Data_Base");
    q.SQL().Add("SELECT " + coluna + " FROM " + tabela + " WHERE " + coluna_chave + " = :1");
    if (!condicao.empty()) q.SQL().Add("AND (" + condicao + ")");
    // The key goes as text in the server's notation, which converts it to the key's type.
    std::string key = valor_chave.AsString();
    if (valor_chave.VarType() == Variant::Type::Float)
        for (char& c : key)
            if (c == kDecimalSeparator) c = '.';
    TParam& param = q.ParamByName("1");
    param.SetAsString(key);
    if (key.empty()) param.Clear();  // an empty text was a null to the original server
    q.Open();
    if (q.IsEmpty()) return Variant();
    return q.Fields(0)->AsVariant();
}

Variant EmpresaAtual() {
    TQuery q("Data_Base");
    q.SQL().Add("select pkg_talix.get_empresa() EMPRESA");
    q.Open();
    return Variant(q.FieldByName("EMPRESA")->AsInteger());
}

TDateTime DataServidor() {
    TQuery q("Data_Base");
    q.SQL().Add("select localtimestamp(0) \"Data\"");
    q.Open();
    const TDateTime value = q.FieldByName("Data")->AsDateTime();
    q.Close();
    return value;
}

bool RegistroAlterado(const TDataSet* DataSet) {
    if (!DataSet || !DataSet->Active() || DataSet->IsEmpty()) return false;
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        const TField* field = DataSet->Fields(i);
        if (field->IsBlob()) {
            if (field->Modified()) return true;
        } else if (DataSet->State() == dsEdit) {
            if (field->NewValue().AsString() != field->OldValue().AsString()) return true;
        } else if (DataSet->State() == dsInsert) {
            if (!field->IsNull()) return true;
        }
    }
    return false;
}

int EntidadeAtiva(double id_entidade) {
    TQuery q("Data_Base");
    q.SQL().Add(" select ativa ");
    q.SQL().Add("   from talix_ven.entidade ");
    q.SQL().Add("  where id_entidade = :id_entidade ");
    q.ParamByName("id_entidade").SetAsFloat(id_entidade);
    q.Open();
    return q.FieldByName("ativa")->AsInteger();
}

std::string LeParametrosSessao() {
    TQuery q("data_base");
    // Only this session's rows, also for a role that row security does not bind (superuser, BYPASSRLS).
    q.SQL().Add(
        "select * from talix.talix_session where name like '*BDE*%' and sessao = talix.sessao_atual()"
        " order by n_value");
    q.Open();
    std::string lines;
    for (; !q.Eof(); q.Next()) {
        std::string name = q.FieldByName("name")->AsString();
        for (size_t at; (at = name.find("*BDE*")) != std::string::npos;) name.erase(at, 5);
        lines += name + "=" + q.FieldByName("c_value")->AsString() + "\n";
    }
    q.SQL().Clear();
    // the server deletes this session's rows: a user may not hold the table's DELETE, which locks it whole
    q.SQL().Add("CALL talix.apaga_parametros_sessao()");
    q.ExecSQL();
    return lines;
}

double ArredondaValor(std::int8_t potencia, double valor) {
    long double f = 1;
    for (int i = 0; i < std::abs(static_cast<int>(potencia)); ++i) f *= 10;
    if (potencia < 0) f = 1 / f;
    const long double x = valor;
    const long double r = x < 0 ? std::trunc(x / f - 0.5L) * f : std::trunc(x / f + 0.5L) * f;
    return static_cast<double>(r);
}

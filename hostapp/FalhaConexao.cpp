#include "FalhaConexao.h"

namespace host {

namespace {

bool Contem(const std::string& texto, const char* trecho) { return texto.find(trecho) != std::string::npos; }

std::string SemEspacosNoFim(std::string texto) {
    while (!texto.empty() && (texto.back() == '\n' || texto.back() == ' ')) texto.pop_back();
    return texto;
}

}  // namespace

FalhaConexao ClassificaFalha(const std::string& erroLibpq, bool pediuSenha, const std::string& servidor) {
    const std::string detalhes = SemEspacosNoFim(erroLibpq);
    if (pediuSenha) return {MotivoFalha::SemSenha, "Informe o usuário e a senha.", detalhes};
    // An unknown user gets the same answer as a wrong password: the server does not tell them apart.
    if (Contem(detalhes, "password authentication failed") || Contem(detalhes, "authentication failed for user"))
        return {MotivoFalha::SenhaIncorreta, "Usuário ou senha incorretos.", detalhes};
    // Messages of the server itself carry their severity; libpq's own (no server reached) do not.
    if (Contem(detalhes, "FATAL:"))
        return {MotivoFalha::Recusada, "O servidor de banco de dados recusou a conexão.", detalhes};
    if (Contem(detalhes, "SSL negotiation"))
        return {MotivoFalha::NaoEServidor,
                "O endereço " + servidor + " não respondeu como um servidor de banco de dados.", detalhes};
    if (Contem(detalhes, "SSL") || Contem(detalhes, "certificate"))
        return {MotivoFalha::Recusada, "A conexão segura com o servidor de banco de dados em " + servidor + " falhou.",
                detalhes};
    return {MotivoFalha::ServidorNaoEncontrado, "Servidor de banco de dados não encontrado em " + servidor + ".",
            detalhes};
}

}  // namespace host

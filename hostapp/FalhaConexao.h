// Why a login failed, said to the clerk in Portuguese, with libpq's own text kept as the
// technical details. Reads only what libpq reports; never sees a password.
#pragma once

#include <string>

namespace host {

enum class MotivoFalha {
    SemSenha,               // the server asks for a password and none was given
    SenhaIncorreta,         // the server refused the user or the password
    ServidorNaoEncontrado,  // nothing answered where the connection looked
    NaoEServidor,           // something answered, but not a database server (TLS negotiation)
    Recusada,               // the server answered and refused for another reason
};

struct FalhaConexao {
    MotivoFalha motivo;
    std::string mensagem;  // the sentence the clerk reads
    std::string detalhes;  // libpq's text, for whoever looks after the installation
};

// `servidor` names where the connection looked ("host:port" or the socket folder and port).
FalhaConexao ClassificaFalha(const std::string& erroLibpq, bool pediuSenha, const std::string& servidor);

}  // namespace host

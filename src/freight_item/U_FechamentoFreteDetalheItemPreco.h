// The statements of the freight item editor's pricing operations, as they run, so that their
// plans can be checked: each one reaches every table through an index.
#pragma once

#include <string>
#include <vector>

namespace preco_frete {

struct Instrucao {
    const char* Nome;
    std::vector<std::string> Linhas;
};
std::vector<Instrucao> Instrucoes();

}  // namespace preco_frete
